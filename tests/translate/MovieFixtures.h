// Movie atoms for the rewriter's tests, the translation run in-process against the host, and a
// reader of the rewritten resource.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/HostOperations.h"
#include "tests/support/BoxBuilder.h"
#include "tests/support/ComponentHarness.h"
#include "translate/MovieRewriter.h"

namespace lvtest {

using namespace lv::fourcc_literals;

inline uint32_t Big32(const Bytes& bytes, size_t at) {
  return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 |
         uint32_t(bytes.at(at + 2)) << 8 | uint32_t(bytes.at(at + 3));
}
inline uint64_t Big64(const Bytes& bytes, size_t at) {
  return uint64_t(Big32(bytes, at)) << 32 | Big32(bytes, at + 4);
}
inline lv::FourCC CodeOf(const std::string& s) {
  return lv::FourCC(uint8_t(s.at(0))) << 24 | lv::FourCC(uint8_t(s.at(1))) << 16 |
         lv::FourCC(uint8_t(s.at(2))) << 8 | lv::FourCC(uint8_t(s.at(3)));
}
inline std::string NameOf(lv::FourCC code) {
  return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}
inline uint16_t Big16(const Bytes& bytes, size_t at) {
  return uint16_t(bytes.at(at) << 8 | bytes.at(at + 1));
}

// ---- atoms with the fields the rewriter reads; everything else zero or typical

inline Box Mvhd(uint32_t timeScale = 600, uint8_t version = 0) {
  Box box("mvhd");
  box.Full(version, 0);
  if (version == 1) {
    box.U64(0).U64(0).U32(timeScale).U64(0);
  } else {
    box.U32(0).U32(0).U32(timeScale).U32(0);
  }
  return box.U32(0x00010000).U16(0x0100).Zeros(10).Zeros(36).Zeros(24).U32(2);
}

struct TrackHeader {
  uint32_t flags = 1;
  uint64_t duration = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t version = 0;
  uint32_t id = 1;
};

inline Box Tkhd(const TrackHeader& h = {}) {
  Box box("tkhd");
  box.Full(h.version, h.flags);
  if (h.version == 1) {
    box.U64(0).U64(0).U32(h.id).U32(0).U64(h.duration);
  } else {
    box.U32(0).U32(0).U32(h.id).U32(0).U32(uint32_t(h.duration));
  }
  box.Zeros(8).U16(0).U16(0).U16(0x0100).U16(0);
  // a matrix with recognisable words, so that a patch at the wrong place shows
  for (uint32_t word = 0; word < 9; ++word) box.U32(0x11111111u * (word + 1));
  return box.U32(h.width).U32(h.height);
}

struct MediaHeader {
  uint32_t timeScale = 1000;
  uint64_t duration = 0;
  uint16_t language = 0;  // a host code: left alone
  uint8_t version = 0;
};

inline Box Mdhd(const MediaHeader& h = {}) {
  Box box("mdhd");
  box.Full(h.version, 0);
  if (h.version == 1) {
    box.U64(0).U64(0).U32(h.timeScale).U64(h.duration);
  } else {
    box.U32(0).U32(0).U32(h.timeScale).U32(uint32_t(h.duration));
  }
  return box.U16(h.language).U16(0);
}

// A handler reference with the name's bytes as given (add the terminating zero yourself).
inline Box Hdlr(const std::string& handler, const Bytes& name, uint32_t flags = 0) {
  return Box("hdlr")
      .Full(0, 0)
      .U32(0)
      .Text(handler.substr(0, 4))
      .U32(0)
      .U32(flags)
      .U32(0)
      .Raw(name);
}
inline Box Hdlr(const std::string& handler, const std::string& name = "") {
  Bytes bytes(name.begin(), name.end());
  bytes.push_back(0);
  return Hdlr(handler, bytes);
}

inline Box Vmhd(uint32_t flags = 0) {
  return Box("vmhd").Full(0, flags).U16(0).U16(0).U16(0).U16(0);
}
inline Box Smhd() {
  return Box("smhd").Full(0, 0).U16(0).U16(0);
}
inline Box Hmhd() {
  return Box("hmhd").Full(0, 0).U16(0).U16(0).U32(0).U32(0).U32(0);
}
inline Box Nmhd() {
  return Box("nmhd").Full(0, 0);
}

inline Box Stss(const std::vector<uint32_t>& numbers) {
  Box box("stss");
  box.Full(0, 0).U32(uint32_t(numbers.size()));
  for (uint32_t n : numbers) box.U32(n);
  return box;
}
inline Box Ctts() {
  return Box("ctts").Full(0, 0).U32(1).U32(3).U32(512);
}
inline Box Stts() {
  return Box("stts").Full(0, 0).U32(1).U32(3).U32(100);
}

inline Box Container(const char (&type)[5], std::initializer_list<Box> children) {
  return Box(type).Children(children);
}

// A media of this handler type with a sample table of these children.
inline Box Mdia(const std::string& handler, std::initializer_list<Box> sampleTable,
                const MediaHeader& header = {}) {
  return Container("mdia", {Mdhd(header), Hdlr(handler, "Handler"),
                            Container("minf", {Container("stbl", sampleTable)})});
}
inline Box Trak(std::initializer_list<Box> children) {
  return Container("trak", children);
}
inline Bytes Moov(std::initializer_list<Box> children) {
  return Container("moov", children).Build();
}

// ---- the translation

struct Translation {
  lv::OSErr error = 0;
  Bytes output;
};

// Translates the bytes as the importer would, checking the handle contract: on success the
// caller's handle is replaced by one of exactly the bytes written, on failure it is untouched.
inline Translation Translate(const Bytes& source, lv::FourCC brand = "3gp6"_4cc) {
  RegisterPlugin();
  Translation result;
  lv::Handle original = HandleOf(source);
  lv::Handle h = original;
  result.error = lv::TranslateMovieResource(&h, nullptr, brand);
  if (result.error) {
    EXPECT_EQ(h, original) << "a failed translation keeps the caller's handle";
    EXPECT_EQ(lv::HostHandleLength(h), int32_t(source.size()));
    if (!source.empty()) {
      EXPECT_EQ(std::memcmp(*h, source.data(), source.size()), 0);
    }
  } else {
    EXPECT_NE(h, original);
    const auto* data = reinterpret_cast<const uint8_t*>(*h);
    result.output.assign(data, data + lv::HostHandleLength(h));
  }
  lv::HostReleaseHandle(h);
  return result;
}

// An output that holds these bytes already, with room for capacity bytes (at least as many).
inline lv::HandleWriter OutputHolding(const Bytes& written, uint32_t capacity = 0) {
  lv::Handle h = nullptr;
  capacity = std::max(capacity, uint32_t(written.size()));
  EXPECT_EQ(lv::HostAllocHandle(int32_t(capacity), &h), 0);
  lv::HandleWriter output(std::in_place, h, capacity);
  output.PutBytes(written);
  return output;
}

inline Bytes WrittenBy(const lv::MovieRewriter& rewriter) {
  std::span<const uint8_t> bytes = rewriter.output.Bytes();
  return Bytes(bytes.begin(), bytes.end());
}

// ---- reading the rewritten resource

struct AtomView {
  std::string type;
  size_t offset = 0;
  uint32_t size = 0;
};

// The atoms from offset to end, which must hold whole atoms only.
inline std::vector<AtomView> AtomsIn(const Bytes& bytes, size_t offset, size_t end) {
  std::vector<AtomView> atoms;
  while (offset < end) {
    if (end - offset < 8) {
      ADD_FAILURE() << "stray bytes at " << offset;
      break;
    }
    AtomView atom{std::string(bytes.begin() + long(offset) + 4, bytes.begin() + long(offset) + 8),
                  offset, Big32(bytes, offset)};
    if (atom.size < 8 || atom.size > end - offset) {
      ADD_FAILURE() << "atom " << atom.type << " at " << offset << " has size " << atom.size;
      break;
    }
    atoms.push_back(atom);
    offset += atom.size;
  }
  return atoms;
}
inline std::vector<AtomView> ChildrenOf(const Bytes& bytes, const AtomView& parent) {
  return AtomsIn(bytes, parent.offset + 8, parent.offset + parent.size);
}
inline std::vector<std::string> TypesOf(const std::vector<AtomView>& atoms) {
  std::vector<std::string> types;
  for (const AtomView& a : atoms) types.push_back(a.type);
  return types;
}

// The first atom along the path of types from the top level; index picks among equals at the
// last step.
inline std::optional<AtomView> Find(const Bytes& bytes, std::initializer_list<std::string> path,
                                    size_t index = 0) {
  std::optional<AtomView> at;
  std::vector<AtomView> level = AtomsIn(bytes, 0, bytes.size());
  size_t step = 0;
  for (const std::string& type : path) {
    bool last = ++step == path.size();
    size_t seen = 0;
    at.reset();
    for (const AtomView& a : level) {
      if (a.type == type && (!last || seen++ == index)) {
        at = a;
        break;
      }
    }
    if (!at) return std::nullopt;
    if (!last) level = ChildrenOf(bytes, *at);
  }
  return at;
}

inline Bytes BytesOf(const Bytes& bytes, const AtomView& atom) {
  return Bytes(bytes.begin() + long(atom.offset), bytes.begin() + long(atom.offset + atom.size));
}

// Whether every container of the resource counts exactly its children.
inline void ExpectConsistentSizes(const Bytes& bytes) {
  static const std::vector<std::string> kContainers = {"moov", "trak", "truk", "mdia", "minf",
                                                       "stbl", "edts", "gmhd", "dinf"};
  std::vector<AtomView> pending = AtomsIn(bytes, 0, bytes.size());
  while (!pending.empty()) {
    AtomView atom = pending.back();
    pending.pop_back();
    if (std::find(kContainers.begin(), kContainers.end(), atom.type) == kContainers.end()) continue;
    std::vector<AtomView> children = ChildrenOf(bytes, atom);
    size_t sum = 8;
    for (const AtomView& c : children) sum += c.size;
    EXPECT_EQ(sum, atom.size) << atom.type << " at " << atom.offset;
    pending.insert(pending.end(), children.begin(), children.end());
  }
}

}  // namespace lvtest
