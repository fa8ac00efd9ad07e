// The TeXML document as a whole: parsing it, the track attributes and each sample's attributes.
#include <optional>
#include <string>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "timedtext/MovieNaturalBox.h"
#include "timedtext/TeXmlImportState.h"
#include "timedtext/TeXmlReading.h"
#include "timedtext/ValueParsers.h"

namespace lv {

namespace {

// Parses a TeXML document into the import state and reads it step by step. ParseDocument must
// succeed first, since it supplies the track and sample elements that ParseTrackAttributes and
// ParseSample work on. ParseSample is then called with one index at a time and replaces the
// description and styles of the sample before. ReleaseTeXmlImportState gives back the document and
// the sample handles.
constexpr TimeScale kDefaultTimeScale = 600;
// One second at the default time scale; at a scale of 1000 the same 600 units last 0.6 seconds.
constexpr TimeValue kDefaultDuration = 600;
constexpr Fixed kFallbackWidth = 320 << 16;
constexpr Fixed kFallbackHeight = 240 << 16;
constexpr uint32_t kLanguageFourCCKind = 1;

// A parser and its document until they are handed to the state.
struct ParsedDocument {
  XmlParser parser = nullptr;
  XmlRef document = nullptr;
  ParsedDocument() = default;
  // A copy would dispose of the same parser and document twice.
  ParsedDocument(const ParsedDocument&) = delete;
  ParsedDocument& operator=(const ParsedDocument&) = delete;
  // The document goes before its parser; members already handed over are null and are skipped.
  ~ParsedDocument() {
    if (document) HostXmlDisposeRef(document);
    if (parser) HostXmlDisposeParser(parser);
  }
};

OSErr ParseHandleBytes(Handle bytes, XmlRef document) {
  // The parser gets a plain pointer into the handle, so the block must not move until parsing
  // ends, whether it succeeds or not.
  HostLockHandle(bytes);
  OSErr error = HostXmlParse(HostHandleLength(bytes), *bytes, document, 1);
  HostUnlockHandle(bytes);
  return error;
}

// Releases the elements first, then the document, then the parser. Everything is set to null
// afterwards, so a second call does nothing.
void DisposeDocument(TeXmlImportState* state) {
  if (state->sampleElement) HostXmlDisposeRef(state->sampleElement);
  if (state->trackElement) HostXmlDisposeRef(state->trackElement);
  if (state->document) HostXmlDisposeRef(state->document);
  if (state->parser) HostXmlDisposeParser(state->parser);
  state->sampleElement = state->trackElement = state->document = nullptr;
  state->parser = nullptr;
  state->sampleCount = 0;
}

void ReleaseOwned(Handle* handle) {
  if (*handle) HostReleaseHandle(*handle);
  *handle = nullptr;
}

// A size attribute: fixed when readable, left as it was when not, the fallback when absent.
OSErr ReadTrackSize(XmlRef track, const char* name, Fixed fallback, Fixed* size) {
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(track, name, 254, &value)) return error;
  if (!value) {
    *size = fallback;
  } else {
    // The result needs no test: ParseFixed writes the size only when it succeeds.
    ParseFixed(value->c_str(), size);
  }
  return 0;
}

// A time scale of 0 or less would leave the media without time: it keeps 600, with -103.
OSErr ReadTimeScale(TeXmlImportState* state) {
  // Set before reading, so each way out leaves a usable scale.
  state->timeScale = kDefaultTimeScale;
  XmlCursor attribute;
  std::optional<std::string> value;
  OSErr error = ReadAttribute(state->trackElement, "timeScale", 255, &value, &attribute);
  if (error || !value) return error;
  int32_t scale = DecimalValue(*value);
  if (scale > 0) {
    state->timeScale = scale;
    return 0;
  }
  return PostBadValue(state, attribute.get(), value->data(), int32_t(value->size()));
}

OSErr ReadLanguage(TeXmlImportState* state) {
  // Stays 0 when the attribute is missing or the host does not know the code.
  state->language = 0;
  XmlCursor attribute;
  std::optional<std::string> value;
  OSErr error = ReadAttribute(state->trackElement, "language", 255, &value, &attribute);
  if (error) return error;
  if (!value) return PostMissingAttribute(state, state->trackElement, "language");
  uint8_t letters[3] = {};
  // Longer values are cut to three letters; shorter ones leave zero bytes.
  for (size_t i = 0; i < 3 && i < value->size(); ++i) letters[i] = uint8_t((*value)[i]);
  // Packs the letters with a trailing blank: "eng" becomes 0x656E6720.
  uint32_t code = (uint32_t(letters[0]) << 24) | (uint32_t(letters[1]) << 16) |
                  (uint32_t(letters[2]) << 8) | uint32_t(' ');
  int16_t language = 0;
  if (HostMapLanguageCode(kLanguageFourCCKind, code, &language) == 0) {
    state->language = uint16_t(language);
    return 0;
  }
  return PostBadValue(state, attribute.get(), value->data(), int32_t(value->size()));
}

}  // namespace

OSErr CountChildren(XmlRef parent, const char* name, int32_t* count) {
  *count = 0;
  XmlCursor child;
  int32_t found = 0;
  // Asks for child 1, 2, 3 and so on until one is missing, which is the normal end. Another error
  // is passed on, with the count left at 0.
  for (;;) {
    OSErr error = FindChildElement(parent, name, found + 1, &child);
    if (error == kMissingXmlElement) break;
    if (error) return error;
    ++found;
  }
  *count = found;
  return 0;
}

// Builds the new document in locals and touches the state's document only once parsing and
// counting have succeeded, so one that fails leaves the earlier one in use.
OSErr ParseDocument(TeXmlImportState* state, Handle document) {
  if (!document) return kNilHandleErr;
  // Declared before the two cursors and so destroyed after them: on an early return the elements
  // go before the document and parser.
  ParsedDocument parsed;
  if (OSErr error = HostXmlNewParser(&parsed.parser, 0, 7, &parsed.document)) return error;
  XmlCursor track, sample;
  if (OSErr error = track.MakeElement(parsed.parser)) return error;
  if (OSErr error = sample.MakeElement(parsed.parser)) return error;
  if (OSErr error = ParseHandleBytes(document, parsed.document)) {
    // Posted while the failed document still exists; the parse error is returned whatever becomes
    // of the notice.
    if (error == kXmlNotWellFormed) PostNotWellFormed(state, parsed.document);
    return error;
  }
  if (OSErr error = HostXmlFindChild(parsed.document, "text3GTrack", 1, track.get())) return error;
  int32_t samples = 0;
  if (OSErr error = CountChildren(track.get(), "sample", &samples)) return error;

  // Nothing from here on can fail, so the old document can go.
  DisposeDocument(state);
  state->parser = parsed.parser;
  state->document = parsed.document;
  // Ownership has passed to the state; without these nulls the destructor would dispose of what
  // the state now holds.
  parsed.parser = nullptr;
  parsed.document = nullptr;
  state->trackElement = track.release();
  state->sampleElement = sample.release();
  state->sampleCount = samples;
  return 0;
}

OSErr ParseTrackAttributes(TeXmlImportState* state, Movie movie) {
  Rect box = MovieNaturalBox(movie);
  // Whole pixels to 16.16: a width of 640 becomes 0x02800000.
  Fixed naturalWidth = Fixed(box.right - box.left) << 16;
  Fixed naturalHeight = Fixed(box.bottom - box.top) << 16;
  XmlRef track = state->trackElement;
  // A movie without a width of its own gives 0 here, which selects 320 instead.
  if (OSErr error = ReadTrackSize(track, "trackWidth", naturalWidth ? naturalWidth : kFallbackWidth,
                                  &state->trackWidth)) {
    return error;
  }
  if (OSErr error =
          ReadTrackSize(track, "trackHeight", naturalHeight ? naturalHeight : kFallbackHeight,
                        &state->trackHeight)) {
    return error;
  }
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(track, "transform", 255, &value)) return error;
  if (value) {
    state->trackMatrix = ParseTransform(value->data(), int32_t(value->size()));
  } else {
    HostIdentityMatrix(&state->trackMatrix);
  }
  if (OSErr error = ReadAttribute(track, "layer", 255, &value)) return error;
  state->trackLayer = value ? int16_t(DecimalValue(*value)) : int16_t(0);
  if (OSErr error = ReadTimeScale(state)) return error;
  return ReadLanguage(state);
}

// The index counts from 1, as in CountChildren, up to the state's sampleCount.
OSErr ParseSample(TeXmlImportState* state, int32_t index, TimeValue* duration, bool* keyframe) {
  *keyframe = true;
  *duration = kDefaultDuration;
  XmlRef sample = state->sampleElement;
  // The state's one sample element is pointed at the requested sample and reused for each call.
  if (OSErr error = HostXmlFindChild(state->trackElement, "sample", index, sample)) return error;
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(sample, "duration", 31, &value)) return error;
  if (value) *duration = DecimalValue(*value);
  if (OSErr error = ReadAttribute(sample, "keyframe", 31, &value)) return error;
  if (value) *keyframe = IsTrueText(*value);
  if (OSErr error = ParseDescription(state, sample)) return error;
  return ParseSampleData(state, sample);
}

// Sets each handle to null after releasing it, so it may be called again or before a sample was
// read.
void ReleaseSampleModel(TeXmlImportState* state) {
  for (Handle* owned : {&state->description, &state->sharedStyles, &state->text, &state->runs,
                        &state->karaoke, &state->links, &state->blinks}) {
    ReleaseOwned(owned);
  }
}

// Frees what the state owns but leaves plain values such as track size and language as they are.
void ReleaseTeXmlImportState(TeXmlImportState* state) {
  DisposeDocument(state);
  ReleaseSampleModel(state);
}

}  // namespace lv
