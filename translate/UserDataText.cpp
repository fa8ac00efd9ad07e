/*
 * Turns one language-tagged string atom into a big-endian record at the end of its kind's handle.
 * HandleUserDataText drives the steps: it checks size, version and language, has ConvertString
 * produce the host text, and hands that to AppendRecord. An atom that fails a check goes to
 * PassOver, which warns and steps over it. The rewriter's readOffset and the kind's set of seen
 * languages carry over from one atom to the next.
 */
#include "translate/UserDataText.h"

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/NoticeCodes.h"
#include "translate/BoundedTextConversion.h"

namespace lv {
namespace {

constexpr int32_t kPackedLanguage = 3;  // the mapping kind of a packed ISO 639-2/T code
constexpr int16_t kNoHostLanguage = 0x7FFF;
constexpr uint32_t kTextOffset = 14;  // after the header, version and flags, and language
constexpr uint32_t kShortestString = kTextOffset + 1;  // the terminating zero at least
constexpr uint32_t kLongestRecordText = 0xFFFF;        // the record's length field

// The offset moves even when the warning cannot be posted. A posted warning returns 0, so the
// caller carries on with the next atom.
OSErr PassOver(MovieRewriter* rewriter, uint32_t atomSize, int32_t warning) {
  OSErr error = HostPostWarning(nullptr, rewriter->warningTarget, warning, nullptr);
  rewriter->readOffset += atomSize;
  return error;
}

// The text before its first zero character; a string that lacks one keeps all its characters.
ByteCursor TextBeforeTerminator(ByteCursor text, int32_t form) {
  bool wide = IsSixteenBitForm(form);
  ByteCursor reading = text;
  for (;;) {
    // Taken before the read, so the zero itself is left out: the 16-bit units 0041 0000 end with a
    // position of 2 and give a two-byte text.
    size_t at = reading.Position();
    uint16_t unit = 0;
    uint8_t byte = 0;
    bool read = wide ? reading.Read16(unit) : reading.Read8(byte);
    if (!read) return text;
    if ((wide ? unit : byte) == 0) return ByteCursor(text.Current(), at);
  }
}

// The string's text in the host's encoding of the language, cut to fit its record.
OSErr ConvertString(MovieRewriter* rewriter, uint32_t atomSize, int16_t language,
                    UniqueHandle* converted) {
  PinnedHandle pinned(rewriter->source);
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  ByteCursor string;
  if (!atom.Skip(kTextOffset) || !atom.Sub(atom.Remaining(), string)) return kParamErr;
  int32_t form = 0, offset = 0, length = 0;
  if (OSErr error = HostDetectUnicodeForm(string.Current(), int32_t(string.Size()), &form, &offset,
                                          &length)) {
    return error;
  }
  ByteCursor text;
  // The signs are tested before the casts, which would turn -1 into a huge size.
  if (offset < 0 || length < 0 || !string.Skip(size_t(offset)) || !string.Sub(size_t(length), text))
    return kParamErr;
  UnicodeText unicode{form, TextBeforeTerminator(text, form)};
  return ConvertWithinLimit(unicode, HostEncodingForLanguage(language), kLongestRecordText,
                            converted);
}

OSErr AppendRecord(UserTextKind* kind, int16_t language, const UniqueHandle& text) {
  if (!kind->records) {
    Handle records = nullptr;
    OSErr error = HostAllocHandle(0, &records);
    if (error || !records) {
      HostReleaseHandle(records);
      return error ? error : kMemFullErr;
    }
    kind->records.reset(records);
  }
  uint32_t length = uint32_t(HostHandleLength(text.get()));
  // ConvertWithinLimit was given 0xFFFF as its limit, so the length fits 16 bits. A text of 300
  // bytes in language 11 gets the header 01 2C 00 0B.
  const uint8_t header[4] = {uint8_t(length >> 8), uint8_t(length),
                             uint8_t(uint16_t(language) >> 8), uint8_t(language)};
  if (OSErr error = HostAppendBytes(kind->records.get(), header, sizeof header)) return error;
  PinnedHandle pinned(text.get());
  return HostAppendHandle(kind->records.get(), text.get());
}

}  // namespace

int16_t MapLanguageCode(uint16_t packed) {
  int16_t language = kNoHostLanguage;
  // The fallback, 32767, lies beyond the 256 languages a kind tracks, so the range check in
  // HandleUserDataText turns it away.
  if (HostMapLanguageCode(kPackedLanguage, packed, &language)) return kNoHostLanguage;
  return language;
}

OSErr HandleUserDataText(MovieRewriter* rewriter, uint32_t atomSize, UserTextKind* kind) {
  if (atomSize < kShortestString) return PassOver(rewriter, atomSize, kUnreadableText);
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  uint32_t versionAndFlags = 0;
  uint16_t packedLanguage = 0;
  if (!atom.Skip(8) || !atom.Read32(versionAndFlags) || !atom.Read16(packedLanguage))
    return Malformed(rewriter, ParseReason::kTooShort, kTextOffset, atomSize);
  if (versionAndFlags != 0) return PassOver(rewriter, atomSize, kUnknownVersion);
  int16_t language = MapLanguageCode(packedLanguage);
  // The negative test comes first because the cast would hide the sign; the upper bound keeps test
  // and set within the bitset.
  if (language < 0 || size_t(language) >= kind->languagesSeen.size())
    return PassOver(rewriter, atomSize, kUnreadableText);
  if (kind->languagesSeen.test(size_t(language)))
    return PassOver(rewriter, atomSize, kRepeatedLanguage);
  // Marked before the conversion, so a text that then fails to convert still claims its language,
  // and a later one in that language is passed over as repeated.
  kind->languagesSeen.set(size_t(language));

  UniqueHandle converted;
  OSErr conversion = ConvertString(rewriter, atomSize, language, &converted);
  if (conversion == kMemFullErr) return conversion;  // no text is unreadable for want of memory
  if (conversion) return PassOver(rewriter, atomSize, kUnreadableText);
  if (OSErr error = AppendRecord(kind, language, converted)) return error;
  // Reached only once the record is complete; the error returns above leave readOffset at this
  // atom.
  rewriter->readOffset += atomSize;
  return 0;
}

}  // namespace lv
