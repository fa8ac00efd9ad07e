// A sample's sampleData element: its text with style runs and markers, then its modifiers.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "timedtext/TeXmlImportState.h"
#include "timedtext/TeXmlReading.h"
#include "timedtext/TextSampleEncoding.h"
#include "timedtext/TextScanning.h"
#include "timedtext/ValueParsers.h"

namespace lv {

namespace {

// A named position in the caption text. The offset counts characters from the start of the whole
// sample text, not of the text element that holds the marker.
struct Marker {
  int32_t id;
  uint16_t offset;
};
using MarkerTable = std::vector<Marker>;

// What one sampleData read works with.
struct SampleDataReading {
  TeXmlImportState* state;
  // Kept because style ids are looked up under the sample's description, outside sampleData.
  XmlRef sample;
  XmlRef data;
  SampleTextForm form;
  // Filled while the text elements are read and searched by the modifiers afterwards.
  MarkerTable markers;
};

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void ReleaseOwned(Handle* handle) {
  if (*handle) HostReleaseHandle(*handle);
  *handle = nullptr;
}

// Callers take an empty name for a text node, so a failed read must be told apart by the returned
// error. The name ends at the first zero byte or at the handle's length, whichever comes first.
OSErr ReadNodeName(XmlRef node, std::string* name) {
  Handle handle = HostMakeHandle(0);
  if (!handle) return HostLastAllocError();
  OSErr error = HostXmlGetNodeName(node, handle);
  int32_t length = HostHandleLength(handle);
  *name = (!error && length > 0) ? std::string(*handle, strnlen(*handle, size_t(length))) : "";
  HostReleaseHandle(handle);
  return error;
}

// The offset of the marker that the element names by one of two attributes; -50 for a marker
// that the sample does not have.
OSErr MarkerOffset(SampleDataReading& reading, XmlRef element, const char* name,
                   const char* alternative, uint16_t* offset) {
  std::optional<std::string> value;
  if (OSErr error = ReadEitherAttribute(element, name, alternative, 255, &value)) return error;
  // Without either attribute a warning is posted and the search goes on with id 0, which finds a
  // marker whose own id is 0 or missing. Of markers with the same id, the first in the text wins.
  int32_t id = 0;
  if (value) {
    id = DecimalValue(*value);
  } else if (OSErr error = PostMissingAttribute(reading.state, element, name)) {
    return error;
  }
  for (const Marker& marker : reading.markers) {
    if (marker.id == id) {
      *offset = marker.offset;
      return 0;
    }
  }
  return kParamErr;
}

OSErr MarkerRange(SampleDataReading& reading, XmlRef element, const char* startAlternative,
                  const char* endAlternative, uint16_t* start, uint16_t* end) {
  if (OSErr error = MarkerOffset(reading, element, "startMarker", startAlternative, start)) {
    return error;
  }
  return MarkerOffset(reading, element, "endMarker", endAlternative, end);
}

// The style entry (from 1) of the shared styles, in native order; the style defaults when the
// table has no such entry.
StyleRecord SharedStyle(const TeXmlImportState* state, int32_t index) {
  // The table is a 2-byte count followed by 12-byte records: entry 3 starts at 2 + 2 * 12 = 26 and
  // is copied only if the handle holds at least 38 bytes. The size check relies on the handle's
  // length, not on the stored count.
  StyleRecord style = ParseStyleString("", 0);
  Handle table = state->sharedStyles;
  if (!table || index < 1) return style;
  size_t offset = 2 + size_t(index - 1) * sizeof(StyleRecord);
  if (size_t(HostHandleLength(table)) >= offset + sizeof(StyleRecord)) {
    std::memcpy(&style, *table + offset, sizeof style);
  }
  return style;
}

// Style 1 stands in both when styleID is missing, after a warning, and when no style has that id,
// without one. Only a failing read, lookup or post ends the parse.
OSErr ResolveStyle(SampleDataReading& reading, XmlRef text, int32_t* styleIndex) {
  *styleIndex = 1;
  std::optional<std::string> styleID;
  if (OSErr error = ReadAttribute(text, "styleID", 16, &styleID)) return error;
  if (!styleID) return PostMissingAttribute(reading.state, text, "styleID");
  int32_t found = 0;
  if (OSErr error =
          FindStyleIndex(reading.sample, styleID->data(), int32_t(styleID->size()), &found)) {
    return error;
  }
  if (found > 0) *styleIndex = found;
  return 0;
}

// Adds the encoder's character count to the running total. Run and marker offsets are built from
// these counts, so they must not be replaced by the piece's byte size.
OSErr AppendPiece(SampleDataReading& reading, const std::string& piece, int32_t* characters) {
  int32_t counted = 0;
  OSErr error = AppendSampleText(&reading.state->text, BytesOf(piece), reading.form, &counted);
  *characters += counted;
  return error;
}

// A marker without an id is still recorded, under id 0, once the warning is posted.
OSErr AddMarker(SampleDataReading& reading, XmlRef marker, int32_t offset) {
  std::optional<std::string> id;
  if (OSErr error = ReadAttribute(marker, "id", 16, &id)) return error;
  if (!id) {
    if (OSErr error = PostMissingAttribute(reading.state, marker, "id")) return error;
  }
  reading.markers.push_back({id ? DecimalValue(*id) : 0, uint16_t(offset)});
  return 0;
}

// Appends the element's text to the sample text; characters receives how many it added.
OSErr ReadTextPieces(SampleDataReading& reading, XmlRef text, int32_t runStart,
                     int32_t* characters) {
  *characters = 0;
  std::string piece;
  int32_t nodes = HostXmlCountChildNodes(text);
  // With no child nodes the content is read from the element itself; otherwise each child is
  // visited in order, so that a marker falls between the pieces around it.
  if (nodes == 0) {
    if (OSErr error = ReadContent(text, &piece)) return error;
    return AppendPiece(reading, piece, characters);
  }
  XmlCursor node;
  if (OSErr error = node.MakeElement(HostXmlGetParser(text))) return error;
  std::string name;
  for (int32_t i = 1; i <= nodes; ++i) {
    if (OSErr error = HostXmlGetChildNode(text, i, node.get())) return error;
    if (OSErr error = ReadNodeName(node.get(), &name)) return error;
    if (name.empty()) {
      if (OSErr error = ReadContent(node.get(), &piece)) return error;
      if (OSErr error = AppendPiece(reading, piece, characters)) return error;
    } else if (name.starts_with("marker")) {
      // The offset is where the next character will go: with runStart 10 and "Hello" already added
      // from this element, the marker stands at 15.
      if (OSErr error = AddMarker(reading, node.get(), runStart + *characters)) return error;
    } else {
      return kParamErr;  // only markers may stand inside text
    }
  }
  return 0;
}

// The child nodes of sampleData that hold something: the white-space text between them only
// lays the document out, while inside a text element it is caption content.
OSErr CountNodesBesidesLayout(XmlRef data, int32_t* count) {
  *count = 0;
  int32_t nodes = HostXmlCountChildNodes(data);
  if (nodes == 0) return 0;
  XmlCursor node;
  if (OSErr error = node.MakeElement(HostXmlGetParser(data))) return error;
  std::string name, content;
  for (int32_t i = 1; i <= nodes; ++i) {
    if (OSErr error = HostXmlGetChildNode(data, i, node.get())) return error;
    if (OSErr error = ReadNodeName(node.get(), &name)) return error;
    if (name.empty()) {
      if (OSErr error = ReadContent(node.get(), &content)) return error;
      // White space must not count, or a sampleData with nothing but indented text elements would
      // seem to hold modifiers.
      if (std::all_of(content.begin(), content.end(), IsBlank)) continue;
    }
    ++*count;
  }
  return 0;
}

// Gives each text element one style run, laid end to end: "Hi" and "there" produce the runs 0 to 2
// and 2 to 7. An empty element still gets a run, with equal start and end.
OSErr ReadTextElements(SampleDataReading& reading, int32_t textCount) {
  TeXmlImportState* state = reading.state;
  XmlCursor text;
  int32_t runStart = 0;
  std::optional<std::string> ignored;
  for (int32_t t = 1; t <= textCount; ++t) {
    if (OSErr error = FindChildElement(reading.data, "text", t, &text)) return error;
    int32_t styleIndex = 1;
    if (OSErr error = ResolveStyle(reading, text.get(), &styleIndex)) return error;
    if (OSErr error = ReadAttribute(text.get(), "targetEncoding", 16, &ignored)) return error;
    if (t == 1) {
      // The text part exists once the sample has a text element, even an empty one.
      if (OSErr error = AppendSampleText(&state->text, {}, reading.form)) return error;
    }
    int32_t characters = 0;
    if (OSErr error = ReadTextPieces(reading, text.get(), runStart, &characters)) return error;
    // The shared style supplies font, face, size and colour; its character offsets are replaced by
    // those of this run.
    StyleRecord run = SharedStyle(state, styleIndex);
    run.startChar = uint16_t(runStart);
    run.endChar = uint16_t(runStart + characters);
    if (OSErr error = AppendStyleRun(&state->runs, run)) return error;
    runStart += characters;
  }
  // Without text elements no text handle was made, so there is nothing to finish.
  return state->text ? FinishSampleText(state->text) : OSErr(0);
}

// Finds the first child of that name; absent is not an error (*present tells).
OSErr FindOptional(XmlRef parent, const char* name, int32_t index, XmlCursor* child,
                   bool* present) {
  // Only the missing-element error is turned into success. Any other error is returned, with
  // present false as well.
  OSErr error = FindChildElement(parent, name, index, child);
  *present = error == 0;
  return error == kMissingXmlElement ? OSErr(0) : error;
}

// Serves both the highlightColor of sampleData and the color of karaoke, which share one field; an
// absent attribute leaves the field and its pending flag alone.
OSErr ReadColorInto(XmlRef element, const char* name, TeXmlImportState* state) {
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(element, name, 255, &value)) return error;
  if (value) {
    state->highlightColor = ParseColor(value->data(), int32_t(value->size()));
    state->highlightColorPending = 1;
  }
  return 0;
}

OSErr ReadTextBox(SampleDataReading& reading) {
  XmlCursor box;
  bool present = false;
  if (OSErr error = FindOptional(reading.data, "textBox", 1, &box, &present)) return error;
  // Without a textBox element the box keeps the zeros that ResetSample gave it.
  return present ? ReadBoxAttributes(box.get(), &reading.state->textBox) : OSErr(0);
}

OSErr ReadHighlight(SampleDataReading& reading) {
  XmlCursor highlight;
  bool present = false;
  if (OSErr error = FindOptional(reading.data, "highlight", 1, &highlight, &present)) return error;
  if (!present) return 0;
  // The alternative names say offset, but their values are looked up as marker ids just like
  // startMarker and endMarker.
  return MarkerRange(reading, highlight.get(), "startOffset", "endOffset",
                     &reading.state->highlightStart, &reading.state->highlightEnd);
}

// The end time of a run: duration after the previous end, else its absolute endTime.
OSErr RunEndTime(SampleDataReading& reading, XmlRef run, uint32_t* endTime) {
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(run, "duration", 255, &value)) return error;
  // On entry endTime holds the previous run's end, or the karaoke start time for the first run.
  // After a start of 100, durations of 50 and 30 give 150 and 180, whereas an endTime of 400
  // replaces the total with 400. If a run has both attributes, duration wins; if it has neither,
  // the end is 0 and a warning names duration.
  if (value) {
    *endTime += uint32_t(DecimalValue(*value));
    return 0;
  }
  if (OSErr error = ReadAttribute(run, "endTime", 255, &value)) return error;
  *endTime = value ? uint32_t(DecimalValue(*value)) : 0;
  return value ? OSErr(0) : PostMissingAttribute(reading.state, run, "duration");
}

OSErr ReadKaraoke(SampleDataReading& reading) {
  XmlCursor karaoke, run;
  bool present = false;
  if (OSErr error = FindOptional(reading.data, "karaoke", 1, &karaoke, &present)) return error;
  if (!present) return 0;
  int32_t runs = 0;
  if (OSErr error = CountChildren(karaoke.get(), "run", &runs)) return error;
  // A karaoke element without runs leaves no payload, and its color is not read either.
  if (runs == 0) return 0;
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(karaoke.get(), "startTime", 255, &value)) return error;
  uint32_t endTime = value ? uint32_t(DecimalValue(*value)) : 0;
  TeXmlImportState* state = reading.state;
  // The payload must exist before the loop, which appends one entry for each run to it. A missing
  // startTime counts as 0 without a warning.
  if (OSErr error = StartKaraoke(&state->karaoke, endTime)) return error;
  for (int32_t r = 1; r <= runs; ++r) {
    if (OSErr error = FindChildElement(karaoke.get(), "run", r, &run)) return error;
    if (OSErr error = RunEndTime(reading, run.get(), &endTime)) return error;
    uint16_t start = 0, end = 0;
    if (OSErr error = MarkerRange(reading, run.get(), "startOffset", "endOffset", &start, &end)) {
      return error;
    }
    if (OSErr error = AppendKaraokeEntry(state->karaoke, endTime, start, end)) return error;
  }
  // Read after the highlightColor of sampleData, so a karaoke color replaces it.
  return ReadColorInto(karaoke.get(), "color", state);
}

// Both markers must resolve before a box is written. A link without href or URL still gets a box,
// with an empty address and alternative text; altString is read only when there is an address.
OSErr ReadLink(SampleDataReading& reading, XmlRef link) {
  uint16_t start = 0, end = 0;
  if (OSErr error = MarkerRange(reading, link, "start", "end", &start, &end)) return error;
  std::optional<std::string> url, altText;
  if (OSErr error = ReadEitherAttribute(link, "href", "URL", 255, &url)) return error;
  if (url) {
    if (OSErr error = ReadAttribute(link, "altString", 255, &altText)) return error;
  }
  return AppendHrefBox(&reading.state->links, start, end, url.value_or(""), altText.value_or(""));
}

OSErr ReadBlink(SampleDataReading& reading, XmlRef blink) {
  uint16_t start = 0, end = 0;
  if (OSErr error = MarkerRange(reading, blink, "startOffset", "endOffset", &start, &end)) {
    return error;
  }
  if (int16_t(end) <= int16_t(start)) return 0;  // an empty or reversed range blinks nothing
  return AppendBlinkBox(&reading.state->blinks, start, end);
}

using ElementReader = OSErr (*)(SampleDataReading&, XmlRef);

// Calls the reader for the children of that name in document order and stops at the first error.
// Boxes appended by earlier calls stay in the state.
OSErr ReadEach(SampleDataReading& reading, const char* name, ElementReader reader) {
  int32_t count = 0;
  if (OSErr error = CountChildren(reading.data, name, &count)) return error;
  XmlCursor element;
  for (int32_t i = 1; i <= count; ++i) {
    if (OSErr error = FindChildElement(reading.data, name, i, &element)) return error;
    if (OSErr error = reader(reading, element.get())) return error;
  }
  return 0;
}

// Must run after the text elements, because highlight, karaoke, links and blinks resolve their
// ranges through the marker table.
OSErr ReadModifiers(SampleDataReading& reading) {
  if (OSErr error = ReadTextBox(reading)) return error;
  if (OSErr error = ReadHighlight(reading)) return error;
  if (OSErr error = ReadColorInto(reading.data, "highlightColor", reading.state)) return error;
  if (OSErr error = ReadKaraoke(reading)) return error;
  if (OSErr error = ReadEach(reading, "link", ReadLink)) return error;
  return ReadEach(reading, "blink", ReadBlink);
}

// Clears what belongs to one sample, so that an absent modifier reads as none. The wrap flag, the
// highlight colour and its pending flag are not touched here and keep their values until a sample
// sets them.
void ResetSample(TeXmlImportState* state) {
  state->highlightStart = state->highlightEnd = 0;
  state->scrollDelay = 0;
  state->textBox = {};
  for (Handle* owned :
       {&state->text, &state->runs, &state->karaoke, &state->links, &state->blinks}) {
    ReleaseOwned(owned);
  }
}

}  // namespace

// Clears the old sample first, then reads the attributes, the text and the modifiers in that
// order. After an error the state may hold the parts read so far; a missing sampleData is an error
// too and leaves the sample fields cleared.
OSErr ParseSampleData(TeXmlImportState* state, XmlRef sample) {
  ResetSample(state);
  XmlCursor data;
  if (OSErr error = FindChildElement(sample, "sampleData", 1, &data)) return error;
  // The reading borrows the reference from the data cursor, which must outlive it.
  SampleDataReading reading{state, sample, data.get(), SampleTextForm::kUtf8, {}};
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(data.get(), "scrollDelay", 255, &value)) return error;
  state->scrollDelay = value ? uint32_t(DecimalValue(*value)) : 0;
  if (OSErr error = ReadAttribute(data.get(), "wrap", 255, &value)) return error;
  // An absent attribute keeps the earlier setting. An empty value or a shortened "t" counts as
  // true.
  if (value) state->wrap = IsTrueText(*value) ? 1 : 0;
  if (OSErr error = ReadAttribute(data.get(), "targetEncoding", 16, &value)) return error;
  // The comparison is case-sensitive and checks only the beginning: "utf8" keeps UTF-8, while any
  // value that starts otherwise, "UTF8" included, selects UTF-16. It has to be settled before the
  // first text is appended.
  if (value && !value->starts_with("utf8")) reading.form = SampleTextForm::kUtf16;

  int32_t nodes = 0;
  if (OSErr error = CountNodesBesidesLayout(data.get(), &nodes)) return error;
  int32_t texts = 0;
  if (OSErr error = CountChildren(data.get(), "text", &texts)) return error;
  if (OSErr error = ReadTextElements(reading, texts)) return error;
  // Two text elements and a highlight count as 3 nodes against 2 texts, so the modifiers are read.
  // With text elements alone they are skipped, the highlightColor attribute among them.
  return nodes > texts ? ReadModifiers(reading) : OSErr(0);
}

// The result is the position among the style elements, which SharedStyle uses as the entry number
// in the style table. A sample without a description or sharedStyles element returns the host's
// error instead of index 0.
OSErr FindStyleIndex(XmlRef sample, const char* id, int32_t idLength, int32_t* index) {
  *index = 0;
  XmlCursor description, styles, style;
  if (OSErr error = FindChildElement(sample, "description", 1, &description)) return error;
  if (OSErr error = FindChildElement(description.get(), "sharedStyles", 1, &styles)) return error;
  int32_t count = 0;
  if (OSErr error = CountChildren(styles.get(), "style", &count)) return error;
  std::optional<std::string> styleID;
  for (int32_t k = 1; k <= count; ++k) {
    if (OSErr error = FindChildElement(styles.get(), "style", k, &style)) return error;
    if (OSErr error = ReadAttribute(style.get(), "id", 63, &styleID)) return error;
    // A style without an id fails the lookup, but only if it comes before the match, since the
    // search stops there.
    if (!styleID) return kMissingXmlElement;
    // Both lengths are passed, so that an id is compared as a whole and not just by its beginning.
    if (HostCompareText(styleID->data(), id, int32_t(styleID->size()), idLength) == 0) {
      *index = k;
      return 0;
    }
  }
  return 0;
}

}  // namespace lv
