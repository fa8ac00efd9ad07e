// One definition reads and writes a box's fields. A box struct names its fields once, in file
// order, in a static Fields(io, box); FieldReader reads them from a payload, FieldWriter writes
// them, and FieldLocator finds where one of them lies, so that a reader, a writer and a patcher
// of the same box cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "base/ByteCursor.h"
#include "base/ByteWriter.h"
#include "base/ParseFailure.h"

namespace lv {

// Reads fields in order. A field that does not fit fails the read and every field after it is
// left as it was, but the widths are still counted, so that the failure can tell how many bytes
// the fields need.
class FieldReader {
 public:
  explicit FieldReader(ByteCursor payload) : bytes_(payload) {}

  template <class T>
  requires std::is_integral_v<T>
  void operator()(T& value) {
    uint64_t read = 0;
    if (Take(sizeof(T), read)) value = T(read);
  }
  template <class T, size_t N>
  void operator()(std::array<T, N>& values) {
    for (T& value : values) (*this)(value);
  }
  // 32 bits, or 64 when wide; a signed value keeps its sign from 32 bits.
  template <class T>
  void Time(bool wide, T& value) {
    uint64_t read = 0;
    if (!Take(wide ? 8 : 4, read)) return;
    if constexpr (std::is_signed_v<T>)
      value = wide ? T(int64_t(read)) : T(int32_t(uint32_t(read)));
    else
      value = T(read);
  }
  void Full(uint8_t& version, uint32_t& flags) {
    uint32_t word = 0;
    (*this)(word);
    if (!ok_) return;
    version = uint8_t(word >> 24);
    flags = word & 0x00FFFFFF;
  }
  // The bytes left after the fields before it: a name, say.
  void Rest(std::vector<uint8_t>& bytes) {
    if (!ok_) return;
    bytes.assign(bytes_.Current(), bytes_.Current() + bytes_.Remaining());
    (void)bytes_.Skip(bytes_.Remaining());
  }
  // A count of entries of entrySize bytes each, which must fit in the bytes left.
  void Count(uint32_t& count, size_t entrySize) {
    (*this)(count);
    if (!ok_ || uint64_t(count) * entrySize <= bytes_.Remaining()) return;
    ok_ = false;
    failure_ = ParseReason::kEntriesBeyondBox;
    entries_ = count;
    needed_ = bytes_.Position() + uint64_t(count) * entrySize;
  }

  bool Ok() const { return ok_; }
  // Why the fields could not be read, with the sizes: how many bytes they need and the payload
  // holds. kNone when every field was read.
  ParseFailure Failure() const {
    ParseFailure failure;
    if (ok_) return failure;
    failure.reason = failure_;
    failure.needed = needed_;
    failure.held = bytes_.Size();
    failure.entries = entries_;
    return failure;
  }
  // The bytes after the fields.
  size_t Left() const { return bytes_.Remaining(); }

 private:
  bool Take(size_t width, uint64_t& value) {
    if (ok_ && bytes_.ReadBig(width, value)) return true;
    if (ok_) {
      ok_ = false;
      failure_ = ParseReason::kTooShort;
      needed_ = bytes_.Position();
    }
    if (failure_ == ParseReason::kTooShort) needed_ += width;
    return false;
  }

  ByteCursor bytes_;
  bool ok_ = true;
  ParseReason failure_ = ParseReason::kNone;
  uint64_t needed_ = 0;
  uint64_t entries_ = 0;
};

// Writes fields in order, big-endian.
template <class Writer = ByteWriter>
class FieldWriter {
 public:
  explicit FieldWriter(Writer& out) : out_(out) {}

  template <class T>
  requires std::is_integral_v<T>
  void operator()(const T& value) { out_.PutBig(uint64_t(value), sizeof(T)); }
  template <class T, size_t N>
  void operator()(const std::array<T, N>& values) {
    for (const T& value : values) (*this)(value);
  }
  template <class T>
  void Time(bool wide, const T& value) {
    out_.PutBig(uint64_t(value), wide ? 8 : 4);
  }
  void Full(const uint8_t& version, const uint32_t& flags) {
    out_.PutFullBoxHeader(version, flags);
  }
  void Rest(const std::vector<uint8_t>& bytes) { out_.PutBytes(bytes); }
  void Count(const uint32_t& count, size_t) { (*this)(count); }

  bool Ok() const { return true; }

 private:
  Writer& out_;
};

// Counts the widths of the fields up to a given one: where it lies in the payload.
class FieldLocator {
 public:
  explicit FieldLocator(const void* field) : field_(field) {}

  template <class T>
  requires std::is_integral_v<T>
  void operator()(const T& value) { Step(&value, sizeof(T)); }
  template <class T, size_t N>
  void operator()(const std::array<T, N>& values) {
    for (const T& value : values) (*this)(value);
  }
  template <class T>
  void Time(bool wide, const T& value) {
    Step(&value, wide ? 8 : 4);
  }
  void Full(const uint8_t& version, const uint32_t& flags) {
    Step(&version, 1);
    Step(&flags, 3);
  }
  void Rest(const std::vector<uint8_t>& bytes) { Step(&bytes, 0); }
  void Count(const uint32_t& count, size_t) { (*this)(count); }

  bool Ok() const { return true; }
  bool Found() const { return found_; }
  size_t Offset() const { return offset_; }  // of the field in the payload
  size_t Width() const { return width_; }

 private:
  void Step(const void* at, size_t width) {
    if (found_) return;
    if (at == field_) {
      found_ = true;
      width_ = width;
      return;
    }
    offset_ += width;
  }

  const void* field_;
  size_t offset_ = 0;
  size_t width_ = 0;
  bool found_ = false;
};

// Reads a box's fields from its payload (after the box header); false with the failure's
// reason and sizes when they do not fit.
template <class BoxFields>
[[nodiscard]] bool ReadFields(ByteCursor payload, BoxFields& box, ParseFailure& failure) {
  FieldReader io(payload);
  BoxFields::Fields(io, box);
  failure = io.Failure();
  return io.Ok();
}

// Writes a box's fields, without the box header.
template <class BoxFields, class Writer>
void WriteFields(Writer& out, const BoxFields& box) {
  FieldWriter<Writer> io(out);
  BoxFields::Fields(io, box);
}

// Writes the whole box: its header (of BoxFields::kType), then its fields.
template <class BoxFields, class Writer>
void WriteBox(Writer& out, const BoxFields& box) {
  OpenBox open = out.Open(BoxFields::kType);
  WriteFields(out, box);
  out.Close(open);
}

struct FieldPlace {
  size_t offset = 0;  // in the payload
  size_t width = 0;
};

// Where a field of this box lies in its payload, in the layout its version gives (a version the
// box does not know takes the layout the fields give it).
template <class BoxFields, class T>
FieldPlace PlaceOf(const BoxFields& box, const T& field) {
  FieldLocator io(&field);
  BoxFields::Fields(io, box);
  return {io.Offset(), io.Width()};
}

}  // namespace lv
