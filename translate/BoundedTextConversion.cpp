#include "translate/BoundedTextConversion.h"

#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {
namespace {

constexpr int32_t kFormUtf16 = 0;
constexpr int32_t kFormUtf8 = 2;
constexpr int32_t kFormUtf16BE = 4;
constexpr int32_t kFormUtf16LE = 5;

bool IsUtf8Continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

uint16_t Utf16UnitAt(const UnicodeText& text, uint32_t pos) {
  uint8_t a = text.bytes[pos], b = text.bytes[pos + 1];
  return text.form == kFormUtf16LE ? uint16_t(a | (b << 8)) : uint16_t((a << 8) | b);
}

bool IsLowSurrogateAt(const UnicodeText& text, uint32_t pos) {
  if (pos + 2 > text.length) return false;
  uint16_t unit = Utf16UnitAt(text, pos);
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether a character begins at pos (the end of the text counts as one).
bool CharacterStartsAt(const UnicodeText& text, uint32_t pos) {
  if (pos == 0 || pos >= text.length) return true;
  if (text.form == kFormUtf8) return !IsUtf8Continuation(text.bytes[pos]);
  return pos % 2 == 0 && !IsLowSurrogateAt(text, pos);
}

// The last character start at or before pos.
uint32_t CharacterStartAtOrBefore(const UnicodeText& text, uint32_t pos) {
  while (!CharacterStartsAt(text, pos)) --pos;
  return pos;
}

// The first character start after pos.
uint32_t CharacterStartAfter(const UnicodeText& text, uint32_t pos) {
  do ++pos;
  while (!CharacterStartsAt(text, pos));
  return pos;
}

OSErr ConvertPrefix(const UnicodeText& text, TextEncoding to, uint32_t length, UniqueHandle* out) {
  Handle h = nullptr;
  OSErr error =
      HostConvertText(UnicodeEncodingOfForm(text.form), to, text.bytes, int32_t(length), &h);
  if (error) {
    HostReleaseHandle(h);
    return error;
  }
  if (!h) return kMemFullErr;
  out->reset(h);
  return 0;
}

uint32_t SizeOf(const UniqueHandle& h) {
  int32_t length = HostHandleLength(h.get());
  return length > 0 ? uint32_t(length) : 0;
}

}  // namespace

bool IsSixteenBitForm(int32_t form) {
  return form == kFormUtf16 || form == kFormUtf16BE || form == kFormUtf16LE;
}

OSErr ConvertWithinLimit(const UnicodeText& text, TextEncoding to, uint32_t limit,
                         UniqueHandle* converted) {
  if (text.form != kFormUtf8 && !IsSixteenBitForm(text.form)) return kParamErr;
  UniqueHandle whole;
  if (OSErr error = ConvertPrefix(text, to, text.length, &whole)) return error;
  if (SizeOf(whole) <= limit) {
    *converted = std::move(whole);
    return 0;
  }
  // Search over character starts: the prefix up to `fits` converts within the limit, the
  // prefix up to `tooLong` does not.
  uint32_t fits = 0;
  uint32_t tooLong = text.length;
  UniqueHandle best;
  if (OSErr error = ConvertPrefix(text, to, 0, &best)) return error;
  for (;;) {
    uint32_t middle = CharacterStartAtOrBefore(text, fits + (tooLong - fits) / 2);
    if (middle <= fits) middle = CharacterStartAfter(text, fits);
    if (middle >= tooLong) break;
    UniqueHandle attempt;
    if (OSErr error = ConvertPrefix(text, to, middle, &attempt)) return error;
    if (SizeOf(attempt) <= limit) {
      fits = middle;
      best = std::move(attempt);
    } else {
      tooLong = middle;
    }
  }
  *converted = std::move(best);
  return 0;
}

}  // namespace lv
