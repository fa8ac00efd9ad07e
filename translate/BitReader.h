// Bits most significant first over checked bytes. A read past the end yields zeros and leaves
// the reader failed for good, so a header parser can read a run of fields and test once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ByteCursor.h"

namespace lv {

class BitReader {
 public:
  explicit BitReader(ByteCursor bytes) : bytes_(bytes), bitCount_(bytes.Size() * 8) {}

  // 1 to 32 bits.
  uint32_t Read(int count) {
    uint32_t value = 0;
    if (!Peek(count, value)) {
      failed_ = true;
      position_ = bitCount_;
      return 0;
    }
    position_ += size_t(count);
    return value;
  }
  // The next bits without taking them; false, marking nothing, when fewer remain.
  [[nodiscard]] bool Peek(int count, uint32_t& value) const {
    if (count < 1 || count > 32 || size_t(count) > BitsLeft()) return false;
    value = 0;
    for (size_t bit = position_; bit < position_ + size_t(count); ++bit) {
      ByteCursor at = bytes_;
      uint8_t byte = 0;
      if (!at.Seek(bit / 8) || !at.Peek8(byte)) return false;
      value = value << 1 | ((byte >> (7 - bit % 8)) & 1u);
    }
    return true;
  }
  void SkipToByteBoundary() {
    if (position_ % 8) Read(int(8 - position_ % 8));
  }
  size_t BitsLeft() const { return bitCount_ - position_; }
  bool Failed() const { return failed_; }

 private:
  ByteCursor bytes_;
  size_t bitCount_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace lv
