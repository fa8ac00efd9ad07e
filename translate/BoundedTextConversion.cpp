/*
 * Converts a Unicode text through the host and, when the result exceeds the limit, bisects for the
 * longest prefix of whole characters whose conversion fits. Each probe converts a prefix afresh
 * from the start of the text, and probes fall only on character starts, found from the raw bytes
 * according to the text's form. The caller's handle is set only on success.
 */
#include "translate/BoundedTextConversion.h"

#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {
namespace {

constexpr int32_t kFormUtf16 = 0;
constexpr int32_t kFormUtf8 = 2;
constexpr int32_t kFormUtf16BE = 4;
constexpr int32_t kFormUtf16LE = 5;

uint32_t LengthOf(const UnicodeText& text) {
  return uint32_t(text.bytes.Size());
}

bool IsUtf8ContinuationAt(const UnicodeText& text, uint32_t pos) {
  ByteCursor at = text.bytes;
  uint8_t byte = 0;
  return at.Seek(pos) && at.Peek8(byte) && (byte & 0xC0) == 0x80;
}

bool IsLowSurrogateAt(const UnicodeText& text, uint32_t pos) {
  ByteCursor at = text.bytes;
  uint16_t unit = 0;
  if (!at.Seek(pos) || !at.Read16(unit)) return false;
  // Read16 gives the big-endian value, so a little-endian unit is swapped first: bytes 00 DC read
  // as 0x00DC and become 0xDC00.
  if (text.form == kFormUtf16LE) unit = uint16_t(unit << 8 | unit >> 8);
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether a character begins at pos (the end of the text counts as one).
bool CharacterStartsAt(const UnicodeText& text, uint32_t pos) {
  if (pos == 0 || pos >= LengthOf(text)) return true;
  if (text.form == kFormUtf8) return !IsUtf8ContinuationAt(text, pos);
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
  OSErr error = HostConvertText(UnicodeEncodingOfForm(text.form), to, text.bytes.Current(),
                                int32_t(length), &h);
  if (error) {
    HostReleaseHandle(h);
    return error;
  }
  // A null handle without an error counts as memory exhaustion, so success always means a handle.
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
  if (OSErr error = ConvertPrefix(text, to, LengthOf(text), &whole)) return error;
  if (SizeOf(whole) <= limit) {
    *converted = std::move(whole);
    return 0;
  }
  // Search over character starts: the prefix up to `fits` converts within the limit, the
  // prefix up to `tooLong` does not.
  uint32_t fits = 0;
  uint32_t tooLong = LengthOf(text);
  UniqueHandle best;
  // The empty prefix seeds the result, so a limit too small for even the first character still
  // returns a handle.
  if (OSErr error = ConvertPrefix(text, to, 0, &best)) return error;
  for (;;) {
    // Rounding down can land back on fits; stepping to the next start then keeps the search
    // moving, and it ends when no start lies between the bounds. Three two-byte UTF-8 characters
    // converting to one byte each, limit 2: probes at 2 and 4 fit, then 5 rounds to 4, the next
    // start is 6, and the 4-byte prefix wins.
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
