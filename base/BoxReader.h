// Box headers (ISO/IEC 14496-12 4.2) decoded one way for every reader, and the one iterator
// over a box's children. What a size field of 0 or 1 means differs between the forms the
// project reads, so each reader names its rule once; the header bytes are always decoded by
// DecodeBoxHeader, whether they come from memory or from a source that reads (a data handler),
// and a malformed box always comes with its reason.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "base/ByteCursor.h"
#include "base/ParseFailure.h"

namespace lv {

constexpr uint32_t kBoxHeaderSize = 8;
constexpr uint32_t kLargeBoxHeaderSize = 16;  // with a 64-bit size after the type
constexpr uint32_t kLargeSizeFollows = 1;     // the size field of a box with a 64-bit size
constexpr uint32_t kFullBoxHeaderSize = 4;    // version and flags after the box header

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
  uint64_t largestPayload = std::numeric_limits<uint64_t>::max();

  constexpr BoxSizeRule WithSmallest(uint64_t size) const {
    return {zero, largeSizes, size, largestPayload};
  }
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

// The header at the front of bytes, or why it is malformed under the rule.
[[nodiscard]] inline ParseReason DecodeBoxHeader(std::span<const uint8_t> bytes,
                                                 const BoxSizeRule& rule, BoxHeader& header) {
  ByteCursor cursor(bytes);
  uint32_t size32 = 0, type = 0;
  if (!cursor.Read32(size32) || !cursor.Read32(type)) return ParseReason::kHeaderTruncated;
  BoxHeader decoded;
  decoded.type = type;
  decoded.headerSize = kBoxHeaderSize;
  decoded.size = size32;
  if (size32 == kLargeSizeFollows && rule.largeSizes) {
    decoded.headerSize = kLargeBoxHeaderSize;
    if (!cursor.Read64(decoded.size)) return ParseReason::kHeaderTruncated;
  }
  if (decoded.size == 0) {
    if (rule.zero == SizeZero::kMalformed) return ParseReason::kSizeZero;
    if (rule.zero == SizeZero::kToEnd) decoded.toEnd = true;
    if (rule.zero == SizeZero::kHeaderOnly) decoded.size = decoded.headerSize;
  }
  if (!decoded.toEnd && decoded.size < std::max<uint64_t>(rule.smallest, decoded.headerSize))
    return size32 == kLargeSizeFollows && !rule.largeSizes ? ParseReason::kLargeSize
                                                           : ParseReason::kSizeBelowHeader;
  if (!decoded.toEnd && decoded.PayloadSize() > rule.largestPayload)
    return ParseReason::kPayloadTooLarge;
  header = decoded;
  return ParseReason::kNone;
}

struct Box {
  uint32_t type = 0;
  uint32_t headerSize = 0;
  uint64_t size = 0;   // header included, as it lies in the parent
  ByteCursor payload;  // cut to the box, so no reader of it passes the box's end
  size_t offset = 0;   // of its first byte in the parent
};

// A malformed box as the iterator met it.
struct BoxFault {
  ParseReason reason = ParseReason::kNone;
  size_t offset = 0;      // of the box in the parent
  uint32_t type = 0;      // when its header could be read
  uint64_t declared = 0;  // its declared size
  uint64_t room = 0;      // the bytes from its start to the parent's end
};

// The failure a malformed child makes, at its offset in the parent: the size its header declares
// (none for a header cut off) and the bytes from its start to the parent's end. The caller adds
// the path.
inline ParseFailure FailureOf(const BoxFault& fault) {
  ParseFailure failure;
  failure.reason = fault.reason;
  failure.offset = fault.offset;
  if (fault.reason != ParseReason::kHeaderTruncated) failure.needed = fault.declared;
  failure.held = fault.room;
  return failure;
}

// The children of a box in memory, one by one. Next gives each child whole, cut to its bytes;
// it answers false at the end (Fault() empty) or at a malformed child (Fault() says why), and
// then stays where it is.
class BoxIterator {
 public:
  BoxIterator(ByteCursor parent, const BoxSizeRule& rule) : parent_(parent), rule_(rule) {}

  [[nodiscard]] bool Next(Box& box) {
    fault_ = {};
    if (parent_.AtEnd()) return false;
    fault_.offset = parent_.Position();
    fault_.room = parent_.Remaining();
    ByteCursor start(parent_.Current(), parent_.Remaining());
    uint32_t size32 = 0;
    if (start.Read32(size32) && start.Read32(fault_.type)) fault_.declared = size32;
    BoxHeader header;
    fault_.reason = DecodeBoxHeader({parent_.Current(), parent_.Remaining()}, rule_, header);
    if (fault_.reason != ParseReason::kNone) return false;
    fault_.declared = header.size;
    uint64_t size = header.toEnd ? parent_.Remaining() : header.size;
    ByteCursor rest = parent_;
    ByteCursor payload;
    if (size > parent_.Remaining() || !rest.Skip(header.headerSize) ||
        !rest.Sub(size_t(size - header.headerSize), payload)) {
      fault_.reason = ParseReason::kPastParent;
      return false;
    }
    box = {header.type, header.headerSize, size, payload, parent_.Position()};
    parent_ = rest;
    fault_ = {};
    return true;
  }

  const BoxFault& Fault() const { return fault_; }
  bool AtEnd() const { return parent_.AtEnd(); }
  // The bytes not yet walked.
  const ByteCursor& Rest() const { return parent_; }

 private:
  ByteCursor parent_;
  BoxSizeRule rule_;
  BoxFault fault_;
};

// The box at the front of parent, which then steps past it; false, with parent where it was,
// when the header is malformed or the box runs past the parent's end.
[[nodiscard]] inline bool NextBox(ByteCursor& parent, const BoxSizeRule& rule, Box& box) {
  BoxIterator children(parent, rule);
  if (!children.Next(box)) return false;
  parent = children.Rest();
  return true;
}

// Bytes that are read rather than held: a data handler. Read answers the layer's own error
// code, 0 when every byte was read.
class BoxSource {
 public:
  virtual int Read(uint64_t offset, void* into, size_t size) = 0;

 protected:
  ~BoxSource() = default;
};

// A box header read from a source: 8 bytes, then 8 more where a 64-bit size follows. The box
// must end at or before limit (the largest signed 64-bit offset unless the caller knows an
// end). readError is the source's code when a read failed (the reason is then kReadFailed).
[[nodiscard]] inline ParseReason ReadBoxHeaderAt(
    BoxSource& source, uint64_t offset, const BoxSizeRule& rule, BoxHeader& header, int& readError,
    uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max())) {
  readError = 0;
  uint8_t bytes[kLargeBoxHeaderSize] = {};
  if ((readError = source.Read(offset, bytes, kBoxHeaderSize))) return ParseReason::kReadFailed;
  uint32_t length = BoxHeaderLength(bytes, rule);
  if (length > kBoxHeaderSize &&
      (readError =
           source.Read(offset + kBoxHeaderSize, bytes + kBoxHeaderSize, length - kBoxHeaderSize)))
    return ParseReason::kReadFailed;
  BoxHeader decoded;
  if (ParseReason reason = DecodeBoxHeader({bytes, length}, rule, decoded);
      reason != ParseReason::kNone)
    return reason;
  uint64_t room = offset > limit ? 0 : limit - offset;
  if (!decoded.toEnd && decoded.size > room) return ParseReason::kPastParent;
  header = decoded;
  return ParseReason::kNone;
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
