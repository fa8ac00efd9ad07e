// Writes bit fields most significant first, for fixtures of bit-packed headers: parameter sets
// with the Exp-Golomb codes of ITU-T H.264 9.1, audio configurations, MPEG-4 visual headers.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/support/BoxBuilder.h"

namespace lvtest {

class BitWriter {
 public:
  BitWriter& Bits(uint64_t value, int n) {
    for (int i = n - 1; i >= 0; --i) Bit((value >> i) & 1);
    return *this;
  }
  BitWriter& Flag(bool set) { return Bits(set, 1); }
  BitWriter& Raw(const Bytes& bytes) {
    for (uint8_t b : bytes) Bits(b, 8);
    return *this;
  }
  // An MPEG-4 visual start code (ISO/IEC 14496-2): 0x000001 and its value.
  BitWriter& StartCode(uint8_t value) { return Bits(0x000001, 24).Bits(value, 8); }
  // next_start_code(): a zero bit, then ones up to the byte boundary.
  BitWriter& Stuff() {
    Bit(0);
    while (count_ % 8) Bit(1);
    return *this;
  }
  BitWriter& Ue(uint32_t value) {
    uint64_t coded = uint64_t(value) + 1;
    int length = std::bit_width(coded);
    return Bits(0, length - 1).Bits(coded, length);
  }
  BitWriter& Se(int32_t value) {
    return Ue(value > 0 ? uint32_t(2 * int64_t(value) - 1) : uint32_t(-2 * int64_t(value)));
  }
  // A stop bit, then zeros to the byte boundary.
  BitWriter& TrailingBits() {
    Bit(1);
    while (count_ % 8) Bit(0);
    return *this;
  }
  size_t BitCount() const { return count_; }
  // Zeros fill the last byte.
  Bytes Build() const { return bytes_; }

 private:
  void Bit(uint64_t bit) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (bit) bytes_.back() |= uint8_t(0x80 >> (count_ % 8));
    ++count_;
  }

  Bytes bytes_;
  size_t count_ = 0;
};

// A NAL unit: the header byte, then the payload with an emulation-prevention byte wherever two
// zeros are followed by a byte of 3 or less.
inline Bytes NalUnit(uint8_t header, const Bytes& payload) {
  Bytes out{header};
  int zeros = 0;
  for (uint8_t byte : payload) {
    if (zeros >= 2 && byte <= 3) {
      out.push_back(3);
      zeros = 0;
    }
    out.push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return out;
}

}  // namespace lvtest
