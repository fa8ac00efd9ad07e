// Text conversion between Shift-JIS and Unicode that keeps the carriers' pictographs: the
// host's converter takes the ordinary text, a stretch at a time, the emoji tables the rest.
#pragma once

#include <bit>
#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

inline constexpr TextEncoding kShiftJISEncoding = 0x00000420;
inline constexpr TextEncoding kUtf8Encoding = 0x08000100;
inline constexpr TextEncoding kUtf16BigEndianEncoding = 0x10000100;
inline constexpr TextEncoding kUtf16LittleEndianEncoding = 0x14000100;
// Code units in this machine's byte order, named by their order: the host reads its unmarked
// form 0x00000100 by a byte-order mark and writes it big-endian.
inline constexpr TextEncoding kUtf16NativeEncoding = std::endian::native == std::endian::little
                                                         ? kUtf16LittleEndianEncoding
                                                         : kUtf16BigEndianEncoding;

// On success *result is a new handle with the converted text; on failure it is not set.
// Between Shift-JIS and UTF-8 or 16-bit Unicode the emoji are kept; other pairs are the host's.
OSErr TSML_ConvertTextEncoding(TextEncoding source, TextEncoding destination, const uint8_t* bytes,
                               int32_t length, Handle* result);
// Shift-JIS to UTF-16 in this machine's byte order, and back; an odd last byte of UTF-16 is
// not read.
OSErr TSML_ShiftJISToUTF16(const uint8_t* bytes, int32_t length, Handle* result);
OSErr TSML_UTF16ToShiftJIS(const uint8_t* bytes, int32_t length, Handle* result);

// One Shift-JIS character from [p, end): its code and the position after it. A lead byte at
// the very end reads as a one-byte character.
struct ShiftJISChar {
  uint16_t code;
  const uint8_t* next;
};
ShiftJISChar TSML_ReadShiftJISChar(const uint8_t* p, const uint8_t* end);

}  // namespace lv
