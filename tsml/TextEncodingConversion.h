// Text conversion between Shift-JIS and Unicode that keeps the carriers' pictographs: the
// host's converter takes the ordinary text, a stretch at a time, the emoji tables the rest.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

inline constexpr TextEncoding kShiftJISEncoding = 0x00000420;
inline constexpr TextEncoding kUtf16NativeEncoding = 0x00000100;
inline constexpr TextEncoding kUtf8Encoding = 0x08000100;

// On success *result is a new handle with the converted text; on failure it is not set.
OSErr TSML_ConvertTextEncoding(TextEncoding source, TextEncoding destination, const uint8_t* bytes,
                               int32_t length, Handle* result);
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
