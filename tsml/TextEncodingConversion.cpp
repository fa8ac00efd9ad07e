/*
 * Splits text at each emoji: the stretches between them go through the host's converter, the emoji
 * through the lookup tables, and the results are appended in order to one growing handle. A single
 * loop serves both directions, driven by a record that supplies the reader, the table and the
 * writer. Native UTF-16 is the pivot: UTF-8 and the other Unicode forms that can hold emoji take
 * an extra host conversion to or from it. Pairs without such an emoji route go straight to the
 * host.
 */
#include "tsml/TextEncodingConversion.h"

#include <array>
#include <cstring>
#include <span>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "tsml/EmojiMap.h"

namespace lv {
namespace {

constexpr uint32_t kUtf8Form = 2;
// Values of the four bits that FormOf extracts: 0x10000100 gives 4, 0x14000100 gives 5 and the
// unmarked 0x00000100 gives 0.
constexpr uint32_t kSixteenBitForms[] = {0, 4, 5};

bool IsUnicode(TextEncoding encoding) {
  return (encoding >> 8 & 0xFF) == 0x01;
}

uint32_t FormOf(TextEncoding encoding) {
  return encoding >> 26 & 0xF;
}

// The Unicode forms whose text can carry the emoji's code points through the host.
bool HoldsEmoji(TextEncoding encoding) {
  if (!IsUnicode(encoding)) return false;
  uint32_t form = FormOf(encoding);
  if (form == kUtf8Form) return true;
  for (uint32_t sixteenBit : kSixteenBitForms)
    if (form == sixteenBit) return true;
  return false;
}

bool IsNativeUtf16(TextEncoding encoding) {
  return IsUnicode(encoding) && FormOf(encoding) == FormOf(kUtf16NativeEncoding);
}

bool IsShiftJISLeadByte(uint8_t byte) {
  return (byte >= 0x80 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A lead byte without a second byte after it reads as a character of its own.
bool ReadShiftJISCode(ByteCursor& cursor, uint16_t& code) {
  uint8_t lead = 0;
  if (!cursor.Read8(lead)) return false;
  uint8_t trail = 0;
  // The second byte is read only after a lead byte, so F3 40 gives 0xF340 while 41 gives 0x41. Its
  // range is not checked: a pair the emoji table does not hold stays in the stretch for the host.
  code = IsShiftJISLeadByte(lead) && cursor.Read8(trail) ? uint16_t(lead << 8 | trail) : lead;
  return true;
}

// Surrogates need no pairing here: they lie in D800-DFFF, below the Unicode table's lowest key
// E468, so both halves stay in the ordinary stretch.
bool ReadNativeCodeUnit(ByteCursor& cursor, uint16_t& unit) {
  return cursor.ReadBytes(&unit, sizeof unit);
}

// Copies the unit as it lies in memory, so 0xE5CD becomes CD E5 on a little-endian machine, the
// same order the host is asked to write for the stretches around it.
std::array<uint8_t, 2> NativeCodeUnitBytes(uint16_t unit) {
  std::array<uint8_t, 2> bytes{};
  std::memcpy(bytes.data(), &unit, bytes.size());
  return bytes;
}

std::array<uint8_t, 2> LeadByteFirst(uint16_t code) {
  return {uint8_t(code >> 8), uint8_t(code)};
}

// One direction of the conversion: how its text reads a character, which host codes its
// ordinary text converts between, and how a mapped emoji is written.
struct EmojiDirection {
  TextEncoding from;
  TextEncoding to;
  const EmojiMapTable& emoji;
  bool (*readCode)(ByteCursor& cursor, uint16_t& code);
  std::array<uint8_t, 2> (*emojiBytes)(uint16_t mapped);
};

const EmojiDirection kFromShiftJIS = {kShiftJISEncoding, kUtf16NativeEncoding,
                                      kShiftJISToUnicodeEmoji, ReadShiftJISCode,
                                      NativeCodeUnitBytes};
const EmojiDirection kToShiftJIS = {kUtf16NativeEncoding, kShiftJISEncoding,
                                    kUnicodeToShiftJISEmoji, ReadNativeCodeUnit, LeadByteFirst};

bool ValidText(const uint8_t* bytes, int32_t length) {
  return length >= 0 && (bytes || length == 0);
}

// The host's conversion into a new handle, set only on success.
OSErr ConvertWithHost(TextEncoding from, TextEncoding to, const void* bytes, int32_t length,
                      Handle* result) {
  Handle converted = nullptr;
  if (OSErr error = HostConvertText(from, to, bytes, length, &converted)) return error;
  *result = converted;
  return kNoErr;
}

OSErr ConvertHandleWithHost(TextEncoding from, TextEncoding to, Handle text, Handle* result) {
  // *text is a raw pointer into the handle's block, so the block has to stay in place while the
  // host converts from it.
  PinnedHandle pinned(text);
  return ConvertWithHost(from, to, *text, HostHandleLength(text), result);
}

// A stretch of ordinary text between two emoji; an empty one costs no host call.
OSErr AppendStretch(Handle into, const EmojiDirection& direction,
                    std::span<const uint8_t> stretch) {
  if (stretch.empty()) return kNoErr;
  Handle converted = nullptr;
  if (OSErr error = ConvertWithHost(direction.from, direction.to, stretch.data(),
                                    int32_t(stretch.size()), &converted))
    return error;
  // Frees the temporary on return, whether or not the append succeeds.
  UniqueHandle owned(converted);
  return HostAppendHandle(into, converted);
}

// For 41 F3 40 42 in Shift-JIS, the emoji is met with characterStart at 1, so 41 goes to the host,
// the mapped unit is appended and stretchStart becomes 3; the final 42 is converted after the
// loop.
OSErr ConvertAroundEmoji(const EmojiDirection& direction, const uint8_t* bytes, int32_t length,
                         Handle* result) {
  if (!result || !ValidText(bytes, length)) return kParamErr;
  Handle made = nullptr;
  if (OSErr error = HostAllocHandle(0, &made)) return error;
  UniqueHandle converted(made);
  ByteCursor cursor(bytes, size_t(length));
  size_t stretchStart = 0;
  size_t characterStart = 0;
  uint16_t code = 0;
  // The step also runs after continue, so inside the body characterStart marks the first byte of
  // the character just read. When reading stops it marks the end of the last whole character.
  for (; direction.readCode(cursor, code); characterStart = cursor.Position()) {
    uint16_t mapped = TSML_LookupEmoji(direction.emoji, code);
    if (!mapped) continue;
    std::span<const uint8_t> stretch(bytes + stretchStart, characterStart - stretchStart);
    if (OSErr error = AppendStretch(made, direction, stretch)) return error;
    std::array<uint8_t, 2> emoji = direction.emojiBytes(mapped);
    if (OSErr error = HostAppendBytes(made, emoji.data(), int32_t(emoji.size()))) return error;
    stretchStart = cursor.Position();
  }
  // What the reader left unread (an odd last byte of UTF-16) is not part of the text.
  std::span<const uint8_t> rest(bytes + stretchStart, characterStart - stretchStart);
  if (OSErr error = AppendStretch(made, direction, rest)) return error;
  *result = converted.release();
  return kNoErr;
}

OSErr ConvertFromShiftJIS(TextEncoding destination, const uint8_t* bytes, int32_t length,
                          Handle* result) {
  Handle utf16 = nullptr;
  if (OSErr error = TSML_ShiftJISToUTF16(bytes, length, &utf16)) return error;
  UniqueHandle owned(utf16);
  // The pivot is already the wanted form, so ownership passes to the caller without a second
  // conversion.
  if (IsNativeUtf16(destination)) {
    *result = owned.release();
    return kNoErr;
  }
  return ConvertHandleWithHost(kUtf16NativeEncoding, destination, utf16, result);
}

OSErr ConvertToShiftJIS(TextEncoding source, const uint8_t* bytes, int32_t length, Handle* result) {
  if (IsNativeUtf16(source)) return TSML_UTF16ToShiftJIS(bytes, length, result);
  Handle utf16 = nullptr;
  if (OSErr error = ConvertWithHost(source, kUtf16NativeEncoding, bytes, length, &utf16))
    return error;
  UniqueHandle owned(utf16);
  // Declared after the owner, so the pin is dropped before the handle is released.
  PinnedHandle pinned(utf16);
  return TSML_UTF16ToShiftJIS(reinterpret_cast<const uint8_t*>(*utf16), HostHandleLength(utf16),
                              result);
}

}  // namespace

OSErr TSML_ConvertTextEncoding(TextEncoding source, TextEncoding destination, const uint8_t* bytes,
                               int32_t length, Handle* result) {
  if (!result || !ValidText(bytes, length)) return kParamErr;
  // The Shift-JIS side is compared as a whole value, so a variant with other bits set takes the
  // host's plain conversion.
  if (source == kShiftJISEncoding && HoldsEmoji(destination))
    return ConvertFromShiftJIS(destination, bytes, length, result);
  if (destination == kShiftJISEncoding && HoldsEmoji(source))
    return ConvertToShiftJIS(source, bytes, length, result);
  return ConvertWithHost(source, destination, bytes, length, result);
}

OSErr TSML_ShiftJISToUTF16(const uint8_t* bytes, int32_t length, Handle* result) {
  return ConvertAroundEmoji(kFromShiftJIS, bytes, length, result);
}

OSErr TSML_UTF16ToShiftJIS(const uint8_t* bytes, int32_t length, Handle* result) {
  return ConvertAroundEmoji(kToShiftJIS, bytes, length, result);
}

ShiftJISChar TSML_ReadShiftJISChar(const uint8_t* p, const uint8_t* end) {
  ByteCursor cursor(p, p < end ? size_t(end - p) : 0);
  uint16_t code = 0;
  // An empty or reversed range answers code 0 with next equal to p. A zero byte also has code 0
  // but moves next on, so the position, not the code, tells the end.
  if (!ReadShiftJISCode(cursor, code)) return {0, p};
  return {code, cursor.Current()};
}

}  // namespace lv
