// The 'tx3g' sample description and text samples with their modifier boxes
// (3GPP TS 26.245).
#include "timedtext/TextSampleEncoding.h"

#include <algorithm>
#include <cstring>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "timedtext/BoxBytes.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// Builds the byte forms of a timed-text description and its samples. Text, style runs, karaoke,
// links and blinks grow piece by piece in host handles while a sample is parsed, and
// EncodeTextSample then joins them with the remaining modifiers. The tables carry their own
// big-endian counts, which the append functions keep in step with the entries. The text's length
// field stays zero until FinishSampleText fills it in, so that call belongs after the last
// AppendSampleText.
constexpr TextEncoding kUtf8Encoding = 0x08000100;
constexpr TextEncoding kUtf16BigEndianEncoding = 0x10000100;
constexpr uint8_t kUtf16ByteOrderMark[] = {0xFE, 0xFF};
constexpr size_t kTextLengthFieldSize = 2;
constexpr size_t kMaxCountedText = 255;  // one length byte

// The shift works on a wider int, and the cast drops the excess: 0x1234 gives 0x123400 | 0x12,
// which is cut to 0x3412.
uint16_t Swap16(uint16_t value) {
  return uint16_t(value >> 8 | value << 8);
}

std::span<const uint8_t> BytesOf(const void* data, size_t size) {
  return {static_cast<const uint8_t*>(data), size};
}

// Text beyond 255 bytes is cut, since the length must fit one byte: a name of 300 bytes is stored
// as 255 and its first 255 bytes.
void AppendCountedText(std::vector<uint8_t>& out, std::string_view text) {
  size_t length = std::min(text.size(), kMaxCountedText);
  out.push_back(uint8_t(length));
  AppendBytes(out, BytesOf(text.data(), length));
}

void AppendColorBox(std::vector<uint8_t>& out, FourCC type, const RGBAColor& color) {
  AppendBoxHeader(out, type, sizeof color);
  AppendBytes(out, BytesOf(&color, sizeof color));
}

void AppendOffsetPair(std::vector<uint8_t>& out, uint16_t start, uint16_t end) {
  AppendBig16(out, start);
  AppendBig16(out, end);
}

// A table too short to hold a count, the empty one included, counts as having no entries.
uint16_t CountOf(std::span<const uint8_t> table) {
  ByteCursor cursor(table);
  uint16_t count = 0;
  return cursor.Read16(count) ? count : 0;
}

}  // namespace

// The swap is its own inverse, so it converts in both directions. Flags, size and colour are
// single bytes and need no change.
StyleRecord SwapStyleRecord(StyleRecord style) {
  style.startChar = Swap16(style.startChar);
  style.endChar = Swap16(style.endChar);
  style.fontID = Swap16(style.fontID);
  return style;
}

// A table shorter than its count field is restarted with count 0. At 65535 entries the function
// returns false before touching the table, so count and entries still agree.
bool AppendFontEntry(std::vector<uint8_t>& fontTable, uint16_t fontID, std::string_view name) {
  if (fontTable.size() < 2) fontTable.assign(2, 0);
  uint16_t count = uint16_t(fontTable[0] << 8 | fontTable[1]);
  if (count == UINT16_MAX) return false;
  ++count;
  fontTable[0] = uint8_t(count >> 8);
  fontTable[1] = uint8_t(count);
  AppendBig16(fontTable, fontID);
  AppendCountedText(fontTable, name);
  return true;
}

std::vector<uint8_t> EncodeTextDescription(const TextDescriptionRecord& fixed,
                                           std::span<const uint8_t> fontTable) {
  constexpr uint8_t kNoFonts[] = {0, 0};
  // The font box is written even without fonts, with a zero count as its payload. The whole
  // description then has 46 + 8 + 2 = 56 bytes.
  if (fontTable.empty()) fontTable = kNoFonts;
  TextDescriptionRecord head = fixed;
  // These fields are set on a copy, whatever the caller put in them. The size stays in native
  // order like the rest of the fixed part, while the box after it is big-endian.
  head.descriptionSize = int32_t(sizeof head + 8 + fontTable.size());
  head.dataFormat = format::kTx3g;
  std::memset(head.reserved, 0, sizeof head.reserved);
  head.dataRefIndex = 1;
  std::span<const uint8_t> headBytes = BytesOf(&head, sizeof head);
  std::vector<uint8_t> description(headBytes.begin(), headBytes.end());
  AppendBoxHeader(description, box::kFtab, uint32_t(fontTable.size()));
  AppendBytes(description, fontTable);
  return description;
}

OSErr NewTextDescription(const TextDescriptionRecord& fixed, std::span<const uint8_t> fontTable,
                         Handle* description) {
  std::vector<uint8_t> bytes = EncodeTextDescription(fixed, fontTable);
  return HostHandleFromBytesAlt(bytes.data(), int32_t(bytes.size()), description);
}

// The first call makes the handle, even for an empty piece, with a zero length field and, for
// UTF-16, one byte order mark that later pieces share. The count given back is for this piece
// alone. On an error it is not set, though the handle may already have been made.
OSErr AppendSampleText(Handle* text, std::span<const uint8_t> utf8Piece, SampleTextForm form,
                       int32_t* characters) {
  bool utf16 = form == SampleTextForm::kUtf16;
  if (!*text) {
    std::vector<uint8_t> head(kTextLengthFieldSize, 0);
    if (utf16) AppendBytes(head, kUtf16ByteOrderMark);
    if (OSErr error = AppendToHandle(text, head)) return error;
  }
  int32_t count = 0;
  if (!utf8Piece.empty() && utf16) {
    Handle converted = nullptr;
    if (OSErr error = HostConvertText(kUtf8Encoding, kUtf16BigEndianEncoding, utf8Piece.data(),
                                      int32_t(utf8Piece.size()), &converted))
      return error;
    UniqueHandle owned(converted);
    // This counts 16-bit units, so a character outside the basic plane counts as two.
    count = HostHandleLength(converted) / 2;
    if (OSErr error = HostAppendHandleAlt(*text, converted)) return error;
  } else if (!utf8Piece.empty()) {
    // Counting comes first, so a piece that cannot be counted is not added to the text.
    if (OSErr error =
            HostCountCharacters(utf8Piece.data(), int32_t(utf8Piece.size()), kUtf8Encoding, &count))
      return error;
    if (OSErr error = AppendToHandle(text, utf8Piece)) return error;
  }
  if (characters) *characters = count;
  return 0;
}

OSErr FinishSampleText(Handle text) {
  int32_t length = text ? HostHandleLength(text) : 0;
  if (length < int32_t(kTextLengthFieldSize)) return kParamErr;
  // The length leaves out its own two bytes but includes the byte order mark: "Hi" in UTF-16 makes
  // a handle of 8 bytes and a length of 6.
  int32_t textLength = length - int32_t(kTextLengthFieldSize);
  if (textLength > UINT16_MAX) return kParamErr;  // the length field has 16 bits
  (*text)[0] = char(textLength >> 8);
  (*text)[1] = char(textLength);
  return 0;
}

OSErr AppendStyleRun(Handle* runs, const StyleRecord& run) {
  if (!*runs) {
    constexpr uint8_t kNoRuns[] = {0, 0};
    if (OSErr error = AppendToHandle(runs, kNoRuns)) return error;
  }
  // The limit is tested before the run is added and the count raised after it, so a refused or
  // failed append leaves the count matching the stored runs.
  if (CountOf(HandleBytes(*runs)) == UINT16_MAX) return kParamErr;
  StyleRecord stored = SwapStyleRecord(run);
  if (OSErr error = AppendToHandle(runs, BytesOf(&stored, sizeof stored))) return error;
  return BumpCount16(*runs);
}

OSErr StartKaraoke(Handle* karaoke, uint32_t startTime) {
  std::vector<uint8_t> head;
  AppendBig32(head, startTime);
  AppendBig16(head, 0);
  // The old payload must go and the handle become null, because AppendToHandle would otherwise add
  // the new head behind the old entries.
  if (*karaoke) {
    HostReleaseHandle(*karaoke);
    *karaoke = nullptr;
  }
  return AppendToHandle(karaoke, head);
}

OSErr AppendKaraokeEntry(Handle karaoke, uint32_t endTime, uint16_t startChar, uint16_t endChar) {
  constexpr size_t kCountOffset = 4;
  std::span<const uint8_t> payload = HandleBytes(karaoke);
  // A null handle stops here too. Past this point the append extends the caller's handle; for a
  // null one it would make a new handle known just to this function's own copy of the parameter.
  if (payload.size() < kCountOffset + 2) return kParamErr;
  ByteCursor cursor(payload.subspan(kCountOffset));
  uint16_t count = 0;
  if (!cursor.Read16(count) || count == UINT16_MAX) return kParamErr;
  std::vector<uint8_t> entry;
  AppendBig32(entry, endTime);
  AppendOffsetPair(entry, startChar, endChar);
  if (OSErr error = AppendToHandle(&karaoke, entry)) return error;
  // The count is raised once the entry is in place. The first entry takes the payload from 6 to 14
  // bytes and the count from 0 to 1.
  ++count;
  (*karaoke)[kCountOffset] = char(count >> 8);
  (*karaoke)[kCountOffset + 1] = char(count);
  return 0;
}

OSErr AppendHrefBox(Handle* links, uint16_t startChar, uint16_t endChar, std::string_view url,
                    std::string_view altText) {
  // The payload is built first because the header in front of it needs its size. Further links
  // follow as complete boxes in the same handle.
  std::vector<uint8_t> payload;
  AppendOffsetPair(payload, startChar, endChar);
  AppendCountedText(payload, url);
  AppendCountedText(payload, altText);
  std::vector<uint8_t> box;
  AppendBoxHeader(box, box::kHref, uint32_t(payload.size()));
  AppendBytes(box, payload);
  return AppendToHandle(links, box);
}

OSErr AppendBlinkBox(Handle* blinks, uint16_t startChar, uint16_t endChar) {
  std::vector<uint8_t> box;
  AppendBoxHeader(box, box::kBlnk, 4);
  AppendOffsetPair(box, startChar, endChar);
  return AppendToHandle(blinks, box);
}

std::vector<uint8_t> EncodeTextSample(const TextSampleModel& sample, bool* highlightColorWritten) {
  std::vector<uint8_t> data;
  // A sample that is no key frame, or has no text, gets a zero text length and no style box, but
  // the modifiers below are still written for it.
  if (sample.keyFrame && !sample.text.empty()) {
    AppendBytes(data, sample.text);
    // A single run is left out; the style box appears from two runs on. The table is already
    // big-endian with its count, so it serves as the payload unchanged.
    if (CountOf(sample.runs) > 1) {
      AppendBoxHeader(data, box::kStyl, uint32_t(sample.runs.size()));
      AppendBytes(data, sample.runs);
    }
  } else {
    AppendBig16(data, 0);
  }
  const BoxRecord& box = sample.textBox;
  const Rect boxRect{box.top, box.left, box.bottom, box.right};
  if (!HostIsRectEmpty(&boxRect)) {
    AppendBoxHeader(data, box::kTbox, sizeof(BoxRecord));
    // The sides are held in native order, so they go out one at a time as big-endian values
    // instead of as a raw copy of the record.
    for (int16_t side : {box.top, box.left, box.bottom, box.right})
      AppendBig16(data, uint16_t(side));
  }
  bool colorPending = sample.highlightColorPending;
  // The colour follows the first box that uses it, highlight or karaoke, and clearing the flag
  // keeps it from being written twice. With neither box it is not written at all.
  auto appendPendingColor = [&] {
    if (!colorPending) return;
    AppendColorBox(data, box::kHclr, sample.highlightColor);
    colorPending = false;
  };
  if (sample.highlightEnd != sample.highlightStart) {
    AppendBoxHeader(data, box::kHlit, 4);
    AppendOffsetPair(data, sample.highlightStart, sample.highlightEnd);
    appendPendingColor();
  }
  if (sample.scrollDelay != 0) {
    AppendBoxHeader(data, box::kDlay, 4);
    AppendBig32(data, sample.scrollDelay);
  }
  if (sample.wrap) {
    AppendBoxHeader(data, box::kTwrp, 1);
    data.push_back(1);
  }
  if (!sample.karaoke.empty()) {
    AppendBoxHeader(data, box::kKrok, uint32_t(sample.karaoke.size()));
    AppendBytes(data, sample.karaoke);
    appendPendingColor();
  }
  AppendBytes(data, sample.links);
  AppendBytes(data, sample.blinks);
  // The sample is constant, so the caller learns here whether its pending colour was used. The
  // result is false both when none was pending and when no box took it.
  if (highlightColorWritten) *highlightColorWritten = sample.highlightColorPending && !colorPending;
  return data;
}

}  // namespace lv
