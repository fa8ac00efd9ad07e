// Conversion of a Unicode text whose result must fit a length field: a result that is too
// long is made from the longest run of whole leading characters that fits, so that the text
// stays readable and the length field tells the truth.
#pragma once

#include <cstdint>

#include "base/ByteCursor.h"
#include "host/HostResources.h"
#include "host/HostTypes.h"

namespace lv {

struct UnicodeText {
  int32_t form;      // the host's Unicode form: 2 UTF-8; 0, 4 and 5 UTF-16 (0 and 4 big-endian)
  ByteCursor bytes;  // over the whole text, at its start
};

// The host's Unicode encoding of a form.
constexpr TextEncoding UnicodeEncodingOfForm(int32_t form) {
  return (TextEncoding(form & 0xF) << 26) + 0x100;
}
bool IsSixteenBitForm(int32_t form);

// Converts the text into `to`, at most `limit` bytes of it. -50 for a form other than those
// above; the conversion's error otherwise.
OSErr ConvertWithinLimit(const UnicodeText& text, TextEncoding to, uint32_t limit,
                         UniqueHandle* converted);

}  // namespace lv
