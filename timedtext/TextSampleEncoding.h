// The bytes of 3GPP timed text (3GPP TS 26.245): the 'tx3g' sample description as handed to
// the host, and text samples with their modifier boxes. Everything shaped like a box is
// big-endian; the description's fixed fields are native (the host's in-memory convention).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "host/HostTypes.h"
#include "timedtext/TextRecords.h"

namespace lv {

struct TeXmlImportState;

// Swaps the three 16-bit fields of a style between native and big-endian order.
StyleRecord SwapStyleRecord(StyleRecord style);

// ---- description

// Adds one font to a font table (a big-endian 16-bit count, then id, name length, name per
// font); an empty table gains its count first. Names longer than 255 bytes are cut. False when
// the table already holds 65535 fonts.
bool AppendFontEntry(std::vector<uint8_t>& fontTable, uint16_t fontID, std::string_view name);

// The whole description: fixed (its size, format, reserved and data reference index are set
// here) followed by the 'ftab' box of fontTable (an empty span means no fonts).
std::vector<uint8_t> EncodeTextDescription(const TextDescriptionRecord& fixed,
                                           std::span<const uint8_t> fontTable);
// The same into a new handle (the caller's).
OSErr NewTextDescription(const TextDescriptionRecord& fixed, std::span<const uint8_t> fontTable,
                         Handle* description);

// ---- parts the sample data reader builds while it reads (each *handle made when null)

enum class SampleTextForm { kUtf8, kUtf16 };

// Appends a piece of UTF-8 text to a sample's text part, made on first use with its length
// placeholder and, for UTF-16, the byte-order mark 0xFE 0xFF; UTF-16 is stored big-endian.
// *characters (optional) receives the piece's characters as markers count them: UTF-16 code
// units, or Unicode characters of UTF-8.
OSErr AppendSampleText(Handle* text, std::span<const uint8_t> utf8Piece, SampleTextForm form,
                       int32_t* characters = nullptr);
// Stores the length field. -50 when the text does not fit its 16 bits.
OSErr FinishSampleText(Handle text);

// Adds a run (given in native order, stored big-endian) to a run table: big-endian 16-bit count,
// then the records.
OSErr AppendStyleRun(Handle* runs, const StyleRecord& run);
// The karaoke payload: 32-bit start time and 16-bit entry count, then the entries. StartKaraoke
// replaces a payload *karaoke held.
OSErr StartKaraoke(Handle* karaoke, uint32_t startTime);
OSErr AppendKaraokeEntry(Handle karaoke, uint32_t endTime, uint16_t startChar, uint16_t endChar);
// One complete 'href' box; URL and alternative text are cut to 255 bytes.
OSErr AppendHrefBox(Handle* links, uint16_t startChar, uint16_t endChar, std::string_view url,
                    std::string_view altText);
// One complete 'blnk' box.
OSErr AppendBlinkBox(Handle* blinks, uint16_t startChar, uint16_t endChar);

// ---- sample assembly

// What one sample carries; the spans are the buffers above (empty when absent).
struct TextSampleModel {
  bool keyFrame = true;
  std::span<const uint8_t> text;  // text part with its length field
  std::span<const uint8_t> runs;  // run table with its count
  BoxRecord textBox{};
  uint16_t highlightStart = 0, highlightEnd = 0;
  RGBAColor highlightColor{};
  bool highlightColorPending = false;
  uint32_t scrollDelay = 0;
  bool wrap = false;
  std::span<const uint8_t> karaoke;  // payload without the box header
  std::span<const uint8_t> links;    // complete 'href' boxes
  std::span<const uint8_t> blinks;   // complete 'blnk' boxes
};

// The sample data in its fixed box order. *highlightColorWritten (optional) tells whether the
// pending highlight colour went into an 'hclr' box.
std::vector<uint8_t> EncodeTextSample(const TextSampleModel& sample,
                                      bool* highlightColorWritten = nullptr);

// Sets the state's description default style from the first run, encodes the state's current
// sample and adds it to media (sample flags 1 when not a key frame); clears the pending
// highlight colour once written.
OSErr AddTextSample(TeXmlImportState* state, Media media, TimeValue duration, bool keyFrame,
                    TimeValue* sampleTime);

}  // namespace lv
