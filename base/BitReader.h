// A bit reader over checked bytes, most significant bit first, for the library's and the host's
// header parsers. A read past the end makes the reader fail for good and yields zeros, so that a
// parser can read a run of fields and test once; the bytes are only ever read through the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/ByteCursor.h"

namespace lv {

class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : cursor_(bytes) {}
  explicit BitReader(ByteCursor bytes) : cursor_(bytes) {}

  bool Failed() const { return failed_; }
  // A parser marks a value out of range the same way as missing bits.
  void Fail() { failed_ = true; }

  // Bits read since the start.
  size_t Position() const { return cursor_.Position() * 8 - bitsLeft_; }
  size_t BitsLeft() const { return failed_ ? 0 : cursor_.Remaining() * 8 + bitsLeft_; }

  // n from 0 to 32.
  uint32_t Bits(int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = (value << 1) | Bit();
    return value;
  }
  // The next 1 to 32 bits without taking them; false, failing nothing, when fewer remain.
  [[nodiscard]] bool Peek(int n, uint32_t& value) const {
    if (n < 1 || n > 32 || size_t(n) > BitsLeft()) return false;
    BitReader ahead = *this;
    value = ahead.Bits(n);
    return !ahead.failed_;
  }
  bool Flag() { return Bit() != 0; }
  void Skip(size_t n) {
    for (size_t i = 0; i < n && !failed_; ++i) Bit();
  }
  void SkipToByte() { Skip(bitsLeft_ % 8); }

  // Exp-Golomb codes (ITU-T H.264 9.1): at most 31 leading zeros, so values up to 2^32 - 2.
  uint32_t UnsignedExpGolomb() {
    int leadingZeros = 0;
    while (!Flag()) {
      if (failed_ || ++leadingZeros > 31) {
        failed_ = true;
        return 0;
      }
    }
    return uint32_t((uint64_t(1) << leadingZeros) - 1 + Bits(leadingZeros));
  }
  int32_t SignedExpGolomb() {
    uint32_t k = UnsignedExpGolomb();
    return k & 1 ? int32_t((k + 1) / 2) : -int32_t(k / 2);
  }

 private:
  uint32_t Bit() {
    if (failed_) return 0;
    if (bitsLeft_ == 0) {
      if (!cursor_.Read8(current_)) {
        failed_ = true;
        return 0;
      }
      bitsLeft_ = 8;
    }
    --bitsLeft_;
    return (current_ >> bitsLeft_) & 1;
  }

  ByteCursor cursor_;
  uint8_t current_ = 0;
  size_t bitsLeft_ = 0;  // of current_
  bool failed_ = false;
};

}  // namespace lv
