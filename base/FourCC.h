// Four-character codes: 32-bit tags held with the first character in the most significant byte,
// as they are stored big-endian in files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lv {

using FourCC = uint32_t;

constexpr FourCC MakeFourCC(const char (&s)[5]) {
  return (FourCC(uint8_t(s[0])) << 24) | (FourCC(uint8_t(s[1])) << 16) |
         (FourCC(uint8_t(s[2])) << 8) | FourCC(uint8_t(s[3]));
}
namespace fourcc_literals {
constexpr FourCC operator""_4cc(const char* s, size_t n) {
  return n == 4 ? (FourCC(uint8_t(s[0])) << 24) | (FourCC(uint8_t(s[1])) << 16) |
                      (FourCC(uint8_t(s[2])) << 8) | FourCC(uint8_t(s[3]))
                : throw "a four-character code has four characters";
}
}  // namespace fourcc_literals

}  // namespace lv
