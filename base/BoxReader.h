// Box headers (ISO/IEC 14496-12 4.2) decoded one way for every reader. What a size field of 0
// or 1 means differs between the forms the project reads, so each reader names its rule once;
// the header bytes are always decoded by DecodeBoxHeader, whether they come from memory or
// from a data handler.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/ByteCursor.h"

namespace lv {

constexpr uint32_t kBoxHeaderSize = 8;
constexpr uint32_t kLargeBoxHeaderSize = 16;  // with a 64-bit size after the type
constexpr uint32_t kLargeSizeFollows = 1;     // the size field of a box with a 64-bit size

// What a declared size of 0 means.
enum class SizeZero : uint8_t {
  kMalformed,
  kToEnd,       // the box runs to the end of its parent
  kHeaderOnly,  // an empty box of just its header
};

struct BoxSizeRule {
  SizeZero zero;
  bool largeSizes;    // size 1 means a 64-bit size follows; otherwise 1 is below any header
  uint64_t smallest;  // a box declared smaller is malformed (never less than its header)

  constexpr BoxSizeRule WithSmallest(uint64_t size) const { return {zero, largeSizes, size}; }
};

// The host's movie resource: 32-bit sizes only.
constexpr BoxSizeRule kCompactBoxes{SizeZero::kMalformed, false, kBoxHeaderSize};
// A file's boxes as 14496-12 has them.
constexpr BoxSizeRule kIsoBoxes{SizeZero::kToEnd, true, kBoxHeaderSize};

struct BoxHeader {
  uint32_t type = 0;
  uint32_t headerSize = 0;  // 8, or 16 with a 64-bit size
  uint64_t size = 0;        // header included; 0 for a box that runs to its parent's end
  bool toEnd = false;

  uint64_t PayloadSize() const { return size - headerSize; }
};

// How many header bytes a box takes whose first bytes these are: 16 when its size field says
// a 64-bit size follows, else 8.
inline uint32_t BoxHeaderLength(std::span<const uint8_t> start, const BoxSizeRule& rule) {
  uint32_t sizeField = 0;
  ByteCursor cursor(start);
  return rule.largeSizes && cursor.Read32(sizeField) && sizeField == kLargeSizeFollows
             ? kLargeBoxHeaderSize
             : kBoxHeaderSize;
}

// The header at the front of bytes; false when it does not fit in them or its size is
// malformed under the rule.
[[nodiscard]] inline bool DecodeBoxHeader(std::span<const uint8_t> bytes, const BoxSizeRule& rule,
                                          BoxHeader& header) {
  ByteCursor cursor(bytes);
  uint32_t size32 = 0, type = 0;
  if (!cursor.Read32(size32) || !cursor.Read32(type)) return false;
  BoxHeader decoded;
  decoded.type = type;
  decoded.headerSize = kBoxHeaderSize;
  decoded.size = size32;
  if (rule.largeSizes && size32 == kLargeSizeFollows) {
    decoded.headerSize = kLargeBoxHeaderSize;
    if (!cursor.Read64(decoded.size)) return false;
  }
  if (decoded.size == 0) {
    if (rule.zero == SizeZero::kMalformed) return false;
    if (rule.zero == SizeZero::kToEnd) decoded.toEnd = true;
    if (rule.zero == SizeZero::kHeaderOnly) decoded.size = decoded.headerSize;
  }
  if (!decoded.toEnd && decoded.size < std::max<uint64_t>(rule.smallest, decoded.headerSize))
    return false;
  header = decoded;
  return true;
}

struct Box {
  uint32_t type = 0;
  uint32_t headerSize = 0;
  uint64_t size = 0;   // header included, as it lies in the parent
  ByteCursor payload;  // cut to the box, so no reader of it passes the box's end
};

// The box at the front of parent, which then steps past it; false, with parent where it was,
// when the header is malformed or the box runs past the parent's end.
[[nodiscard]] inline bool NextBox(ByteCursor& parent, const BoxSizeRule& rule, Box& box) {
  BoxHeader header;
  if (!DecodeBoxHeader({parent.Current(), parent.Remaining()}, rule, header)) return false;
  uint64_t size = header.toEnd ? parent.Remaining() : header.size;
  if (size < header.headerSize || size > parent.Remaining()) return false;
  ByteCursor rest = parent;
  ByteCursor payload;
  if (!rest.Skip(header.headerSize) || !rest.Sub(size_t(size - header.headerSize), payload))
    return false;
  parent = rest;
  box = {header.type, header.headerSize, size, payload};
  return true;
}

// Version and flags of a full box.
[[nodiscard]] inline bool ReadFullBoxHeader(ByteCursor& payload, uint8_t& version,
                                            uint32_t& flags) {
  uint32_t word = 0;
  if (!payload.Read32(word)) return false;
  version = uint8_t(word >> 24);
  flags = word & 0x00FFFFFF;
  return true;
}

// A big-endian field of 1 to 8 bytes at an offset of a fixed layout.
[[nodiscard]] inline bool ReadFieldAt(ByteCursor bytes, size_t offset, size_t width,
                                      uint64_t& value) {
  return bytes.Seek(offset) && bytes.ReadBig(width, value);
}

}  // namespace lv
