// Movie resources in the host's form for the builder's tests, made of counted boxes, and a
// reader over a byte vector that answers as the importer's reader does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostTypes.h"
#include "platform/PlatformOps.h"
#include "platform/movie/Movie.h"
#include "tests/support/BoxBuilder.h"
#include "tests/support/OwnedHandle.h"

namespace restest {

using lvtest::Box;
using lvtest::Bytes;
using namespace lv::fourcc_literals;

// Composes movie resources from the bottom up and feeds them to the builder under test. A box is
// serialised when it is added to its parent, so a child has to be complete before it is attached;
// later changes to it do not reach the parent. Moov turns the finished tree into bytes, ByteSource
// serves them through a callback, and BuildInto passes that callback, with an alias handle, to the
// build call. ExpectSamples then compares the resulting media with a list the test worked out
// separately.
constexpr uint32_t kIdentity[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
constexpr char kMoviePath[] = "/media/clips/phone.3gp";

inline Box& Matrix(Box& box, const uint32_t (&m)[9]) {
  for (uint32_t v : m) box.U32(v);
  return box;
}

// Version 1 widens the two times and the duration to 64 bits, while the scale stays at 32. The
// fields after them are the same in both versions.
inline Box Mvhd(uint32_t scale, uint8_t version = 0, const uint32_t (&m)[9] = kIdentity) {
  Box b("mvhd");
  b.Full(version, 0);
  if (version == 1) {
    b.U64(0).U64(0).U32(scale).U64(0);
  } else {
    b.U32(0).U32(0).U32(scale).U32(0);
  }
  b.U32(0x10000).U16(0x100).Zeros(10);
  Matrix(b, m).Zeros(24).U32(7);
  return b;
}

struct TrackHeaderSpec {
  uint32_t id = 1;
  uint32_t flags = 0xF;
  uint32_t width = 0;  // 16.16
  uint32_t height = 0;
  int16_t layer = 0;
  int16_t volume = 0;
  uint8_t version = 0;
  std::array<uint32_t, 9> matrix = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
};

inline Box Tkhd(const TrackHeaderSpec& s) {
  Box b("tkhd");
  b.Full(s.version, s.flags);
  if (s.version == 1) {
    b.U64(0).U64(0).U32(s.id).U32(0).U64(1000);
  } else {
    b.U32(0).U32(0).U32(s.id).U32(0).U32(1000);
  }
  b.Zeros(8).U16(uint16_t(s.layer)).U16(0).U16(uint16_t(s.volume)).U16(0);
  for (uint32_t v : s.matrix) b.U32(v);
  // The chain yields a reference to the local box, and returning by value copies it before the
  // local goes away.
  return b.U32(s.width).U32(s.height);
}
// Takes whole pixels and shifts them to 16.16, so 176 becomes 0xB00000; values must stay below
// 65536.
inline Box Tkhd(uint32_t id, uint32_t width = 0, uint32_t height = 0) {
  TrackHeaderSpec s;
  s.id = id;
  s.width = width << 16;
  s.height = height << 16;
  return Tkhd(s);
}

inline Box Mdhd(uint32_t scale, uint64_t duration = 0, uint16_t language = 0, uint8_t version = 0) {
  Box b("mdhd");
  b.Full(version, 0);
  if (version == 1) {
    b.U64(0).U64(0).U32(scale).U64(duration);
  } else {
    // Version 0 keeps the low 32 bits of the duration; a longer one needs version 1.
    b.U32(0).U32(0).U32(scale).U32(uint32_t(duration));
  }
  return b.U16(language).U16(0);
}

// A handler reference as the translation writes it: a length-prefixed name.
inline Box Hdlr(const char (&component)[5], const char (&handler)[5]) {
  return Box("hdlr").Full(0, 0).Code(component).Code(handler).Zeros(12).U8(4).Text("Test");
}

inline Box SelfReference() {
  // Flag 1 says the media data is in the same file as the movie, so no location string follows.
  return Box("url ").Full(0, 1);
}
inline Box Dinf(std::initializer_list<Box> entries = {SelfReference()}) {
  Box dref("dref");
  dref.Full(0, 0).U32(uint32_t(entries.size()));
  for (const Box& e : entries) dref.Child(e);
  return Box("dinf").Child(dref);
}

// A video sample entry in file order: the 86-byte fixed part, then `extensions`.
inline Box VideoEntry(const char (&format)[5], uint16_t width, uint16_t height,
                      const Bytes& extensions = {}) {
  Box b(format);
  // The 1 after the six reserved bytes is the data reference index, which selects the first entry
  // of 'dref'.
  b.Zeros(6).U16(1).U16(0).U16(0).U32(0).U32(0x200).U32(0x200);
  b.U16(width).U16(height).U32(0x480000).U32(0x480000).U32(0).U16(1);
  // The compressor name fills exactly 32 bytes: a length byte, four characters and 27 zeros.
  // Another name must change the padding with it, or the depth and all extensions shift.
  b.U8(4).Text("test").Zeros(27).U16(24).U16(0xFFFF);
  return b.Raw(extensions);
}

// A version-0 sound entry in file order, then `extensions`.
inline Box SoundEntry(const char (&format)[5], uint16_t channels, uint32_t rate,
                      const Bytes& extensions = {}) {
  Box b(format);
  b.Zeros(6).U16(1).U16(0).U16(0).Code("POPW");
  // The rate is 16.16, so 8000 is stored as 0x1F400000; a rate of 65536 or more would lose its
  // high bits.
  b.U16(channels).U16(16).U16(0xFFFE).U16(0).U32(rate << 16);
  return b.Raw(extensions);
}

inline Box Stsd(std::initializer_list<Box> entries) {
  Box b("stsd");
  b.Full(0, 0).U32(uint32_t(entries.size()));
  for (const Box& e : entries) b.Child(e);
  return b;
}

// The sample tables of one media, as lists; each becomes its box.
struct Tables {
  std::vector<std::pair<uint32_t, uint32_t>> stts;  // count, duration
  // An unset optional leaves its box out, while an empty list still writes a box with a count of
  // 0. For 'stss' that matters: no box means all samples are sync samples, an empty one means none
  // are.
  std::optional<std::vector<std::pair<uint32_t, uint32_t>>> ctts;
  // With version 1 the offsets are signed; the list holds their bit pattern, so -1 is given as
  // 0xFFFFFFFF.
  uint8_t cttsVersion = 0;
  std::optional<std::vector<uint32_t>> stss;
  uint32_t constantSize = 0;
  std::vector<uint32_t> sizes;                // with constantSize 0
  uint32_t constantCount = 0;                 // the sample count with a constant size
  uint8_t compactBits = 0;                    // 4, 8 or 16: an 'stz2' instead of 'stsz'
  std::vector<std::array<uint32_t, 3>> stsc;  // first chunk, samples per chunk, description
  std::vector<uint64_t> chunkOffsets;
  bool co64 = false;
  std::optional<Bytes> sdtp;
};

inline Box TimeTable(const char (&type)[5], const std::vector<std::pair<uint32_t, uint32_t>>& e,
                     uint8_t version = 0) {
  Box b(type);
  b.Full(version, 0).U32(uint32_t(e.size()));
  for (auto [count, value] : e) b.U32(count).U32(value);
  return b;
}

inline Box SizeTable(const Tables& t) {
  // Compact sizes take precedence: constantSize and constantCount are ignored when compactBits is
  // set.
  if (t.compactBits) {
    Box b("stz2");
    b.Full(0, 0).U24(0).U8(t.compactBits).U32(uint32_t(t.sizes.size()));
    for (size_t i = 0; i < t.sizes.size(); ++i) {
      if (t.compactBits == 16) b.U16(uint16_t(t.sizes[i]));
      if (t.compactBits == 8) b.U8(uint8_t(t.sizes[i]));
      // Two 4-bit sizes share a byte, the earlier one in the high half, and an odd last one is
      // padded with 0: sizes 1, 2, 3 give 0x12, 0x30. Sizes must be below 16, since a larger
      // second one would spill into its neighbour's bits.
      if (t.compactBits == 4 && i % 2 == 0) {
        uint8_t low = i + 1 < t.sizes.size() ? uint8_t(t.sizes[i + 1]) : 0;
        b.U8(uint8_t(t.sizes[i] << 4 | low));
      }
    }
    return b;
  }
  Box b("stsz");
  uint32_t count = t.constantSize ? t.constantCount : uint32_t(t.sizes.size());
  b.Full(0, 0).U32(t.constantSize).U32(count);
  if (!t.constantSize)
    for (uint32_t s : t.sizes) b.U32(s);
  return b;
}

inline Box Stbl(const Box& stsd, const Tables& t) {
  Box b("stbl");
  b.Child(stsd).Child(TimeTable("stts", t.stts));
  if (t.ctts) b.Child(TimeTable("ctts", *t.ctts, t.cttsVersion));
  if (t.stss) {
    Box stss("stss");
    stss.Full(0, 0).U32(uint32_t(t.stss->size()));
    for (uint32_t n : *t.stss) stss.U32(n);
    b.Child(stss);
  }
  b.Child(SizeTable(t));
  Box stsc("stsc");
  stsc.Full(0, 0).U32(uint32_t(t.stsc.size()));
  for (const auto& e : t.stsc) stsc.U32(e[0]).U32(e[1]).U32(e[2]);
  b.Child(stsc);
  Box offsets(t.co64 ? "co64" : "stco");
  offsets.Full(0, 0).U32(uint32_t(t.chunkOffsets.size()));
  // Without co64 the offset is cut to 32 bits, so offsets from 4 GB up need co64.
  for (uint64_t o : t.chunkOffsets) t.co64 ? offsets.U64(o) : offsets.U32(uint32_t(o));
  b.Child(offsets);
  // This box carries no count of its own; its length has to match the number of samples.
  if (t.sdtp) b.Child(Box("sdtp").Full(0, 0).Raw(*t.sdtp));
  return b;
}

// Three samples of 100, 200 and 300 bytes in two chunks, at 1000 and 5000.
inline Tables SmallTables() {
  Tables t;
  t.stts = {{3, 512}};
  t.sizes = {100, 200, 300};
  // Chunk 1 holds two samples and chunk 2 holds one, so the samples start at 1000, 1100 and 5000.
  t.stsc = {{1, 2, 1}, {2, 1, 1}};
  t.chunkOffsets = {1000, 5000};
  return t;
}

inline Box Media(const char (&handler)[5], uint32_t scale, const Box& stbl,
                 const Box& dinf = Dinf()) {
  Box minf("minf");
  minf.Child(dinf).Child(stbl);
  return Box("mdia").Children({Mdhd(scale), Hdlr("mhlr", handler), minf});
}

inline Box SoundMedia(const Tables& t = SmallTables()) {
  return Media("soun", 8000, Stbl(Stsd({SoundEntry("samr", 1, 8000)}), t));
}

inline Box Trak(const Box& tkhd, const Box& mdia, std::initializer_list<Box> more = {}) {
  Box b("trak");
  b.Child(tkhd).Child(mdia);
  for (const Box& m : more) b.Child(m);
  return b;
}

// An entry is segment duration, media time and 16.16 rate. The signed input lets a media time of
// -1, an empty edit, be written as all ones in either width.
inline Box Elst(const std::vector<std::array<int64_t, 3>>& entries, uint8_t version = 0) {
  Box elst("elst");
  elst.Full(version, 0).U32(uint32_t(entries.size()));
  for (const auto& e : entries) {
    if (version == 1)
      elst.U64(uint64_t(e[0])).U64(uint64_t(e[1]));
    else
      elst.U32(uint32_t(e[0])).U32(uint32_t(e[1]));
    // The rate takes 32 bits in both versions.
    elst.U32(uint32_t(e[2]));
  }
  return Box("edts").Child(elst);
}

inline Bytes Moov(const Box& mvhd, std::initializer_list<Box> children) {
  Box moov("moov");
  moov.Child(mvhd);
  for (const Box& c : children) moov.Child(c);
  return moov.Build();
}

// A sample as the tables describe it; it is a sync sample when its flags say so.
struct ExpectedSample {
  uint64_t offset;
  uint32_t size;
  int64_t decodeTime, duration, composition;
  uint32_t flags;
  // Counted from 1, like the description in 'stsc'.
  uint32_t description;
};

inline void ExpectSamples(const lv::MediaRecord& media, const std::vector<ExpectedSample>& want) {
  // A failed ASSERT leaves this function but not the calling test. Checking the count first guards
  // the indexing into the list below.
  ASSERT_EQ(media.Samples().Count(), want.size());
  size_t i = 0;
  for (const lvp::Sample& s : media.AllSamples()) {
    // Records the zero-based index before it is advanced, so a failure names its sample.
    SCOPED_TRACE(i);
    const ExpectedSample& w = want[i++];
    ASSERT_EQ(s.dataOffset, w.offset);
    ASSERT_EQ(s.size, w.size);
    ASSERT_EQ(s.decodeTime, w.decodeTime);
    ASSERT_EQ(s.duration, w.duration);
    ASSERT_EQ(s.compositionOffset, w.composition);
    ASSERT_EQ(s.flags, w.flags);
    ASSERT_EQ(s.sync, (w.flags & lvp::kSampleNotSync) == 0);
    ASSERT_EQ(s.descriptionIndex, w.description);
  }
  // Catches an iteration that ends before the count it reported.
  EXPECT_EQ(i, want.size());
}

// The reader a caller gives the build, over bytes it owns; it notes every read.
struct ByteSource {
  explicit ByteSource(Bytes resource) : bytes(std::move(resource)) {}
  Bytes bytes;
  std::vector<std::pair<uint32_t, uint32_t>> reads;  // offset, length
  lv::OSErr failWith = 0;                            // answered from read number failFrom on
  // Counted from 1; by default the first read succeeds and later ones fail, provided failWith is
  // not 0.
  size_t failFrom = 2;

  static lv::OSErr Read(uint32_t offset, uint32_t length, void* destination, void* self) {
    auto* s = static_cast<ByteSource*>(self);
    // Logged before any failure is answered, so failed reads count towards failFrom too.
    s->reads.push_back({offset, length});
    if (s->failWith && s->reads.size() >= s->failFrom) return s->failWith;
    // Signed 64-bit arithmetic makes an offset past the end negative instead of wrapping to a huge
    // remainder.
    int64_t remaining = int64_t(s->bytes.size()) - int64_t(offset);
    if (remaining < 0) return lv::kParamErr;
    // A read across the end delivers what there is and still reports the end: with 100 bytes, 8
    // asked at offset 96 copies 4 and returns kEofErr.
    size_t n = size_t(std::min<int64_t>(remaining, length));
    if (n) std::memcpy(destination, s->bytes.data() + offset, n);
    return n < length ? lv::kEofErr : lv::kNoErr;
  }
};

inline lvtest::OwnedHandle AliasOf(const std::string& path) {
  // The handle holds the plain path including its terminating zero, hence the extra byte.
  return lvtest::OwnedHandle(lvp::NewHandleFromBytes(path.c_str(), int32_t(path.size() + 1)));
}

// Builds into an existing movie, the way the importer asks for it.
struct Build {
  lv::OSErr error = 0;
  // Starts as neither 0 nor 1, so a test can tell whether the build wrote to it.
  lv::Boolean note = 0xEE;
};
inline Build BuildInto(lv::Movie movie, ByteSource& source, int32_t flags = 0x40,
                       const std::string& path = kMoviePath) {
  // Held in a local so that the handle outlives the build call, which gets it unowned.
  auto alias = AliasOf(path);
  Build result;
  result.error = lvp::HostBuildMovieFromResource(&movie, flags, &result.note, &ByteSource::Read,
                                                 &source, alias.get(), "alis"_4cc);
  return result;
}
// The source and its log of reads end with this call; to inspect reads or inject an error, pass a
// ByteSource to the other overload.
inline Build BuildInto(lv::Movie movie, const Bytes& resource, int32_t flags = 0x40,
                       const std::string& path = kMoviePath) {
  ByteSource source{resource};
  return BuildInto(movie, source, flags, path);
}

}  // namespace restest
