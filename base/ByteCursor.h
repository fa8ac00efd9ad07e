// The one reader of outside bytes: a bounds-checked cursor over a span, big-endian reads that
// must be checked, and sub-cursors cut to a box so that no parser reads past its box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace lv {

class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  explicit ByteCursor(std::span<const uint8_t> bytes) : ByteCursor(bytes.data(), bytes.size()) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  bool HasBytes(size_t n) const { return n <= Remaining(); }
  bool AtEnd() const { return pos_ == size_; }
  const uint8_t* Current() const { return data_ + pos_; }

  [[nodiscard]] bool Seek(size_t position) {
    if (position > size_) return false;
    pos_ = position;
    return true;
  }
  [[nodiscard]] bool Skip(size_t n) {
    if (!HasBytes(n)) return false;
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool Read8(uint8_t& v) { return ReadBig(v); }
  [[nodiscard]] bool Read16(uint16_t& v) { return ReadBig(v); }
  [[nodiscard]] bool Read24(uint32_t& v) {
    if (!HasBytes(3)) return false;
    v = uint32_t(data_[pos_]) << 16 | uint32_t(data_[pos_ + 1]) << 8 | data_[pos_ + 2];
    pos_ += 3;
    return true;
  }
  [[nodiscard]] bool Read32(uint32_t& v) { return ReadBig(v); }
  [[nodiscard]] bool Read64(uint64_t& v) { return ReadBig(v); }
  [[nodiscard]] bool ReadBytes(void* out, size_t n) {
    if (!HasBytes(n)) return false;
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool Peek8(uint8_t& v) const {
    if (!HasBytes(1)) return false;
    v = data_[pos_];
    return true;
  }
  // A big-endian value of 1 to 8 bytes.
  [[nodiscard]] bool ReadBig(size_t width, uint64_t& v) {
    if (width < 1 || width > 8 || !HasBytes(width)) return false;
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | data_[pos_ + i];
    v = value;
    pos_ += width;
    return true;
  }
  // A cursor over the next n bytes, which this cursor then steps past.
  [[nodiscard]] bool Sub(size_t n, ByteCursor& out) {
    if (!HasBytes(n)) return false;
    out = ByteCursor(data_ + pos_, n);
    pos_ += n;
    return true;
  }

 private:
  template <class T>
  bool ReadBig(T& v) {
    if (!HasBytes(sizeof(T))) return false;
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value = T(value << 8) | T(data_[pos_ + i]);
    v = value;
    pos_ += sizeof(T);
    return true;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

}  // namespace lv
