// Adds the import state's current sample to the text media.
#include <cstddef>
#include <cstring>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "timedtext/BoxBytes.h"
#include "timedtext/TeXmlImportState.h"
#include "timedtext/TextSampleEncoding.h"

namespace lv {
namespace {

// Turns the sample held in the import state into one encoded media sample. The first style run is
// copied into the description, then the state's fields are gathered into a model, encoded to
// bytes, wrapped in a handle and appended to the media together with that description. The state
// must already hold a description, and it changes further only once the append has succeeded.
constexpr size_t kDefaultStyleOffset = offsetof(TextDescriptionRecord, defaultStyle);
constexpr int32_t kNotSyncSample = 1;

// The first run (start and end included) becomes the description's default style.
OSErr TakeDefaultStyleFromRuns(const TeXmlImportState& state) {
  ByteCursor runs(HandleBytes(state.runs));
  uint16_t count = 0;
  StyleRecord first;
  // Missing, empty or cut-off runs are no error: the description keeps the default style it has.
  if (!runs.Read16(count) || count == 0 || !runs.ReadBytes(&first, sizeof first)) return 0;
  // The record is overwritten in place, so the description must already reach past it.
  if (HandleBytes(state.description).size() < kDefaultStyleOffset + sizeof first) return kParamErr;
  StyleRecord native = SwapStyleRecord(first);
  std::memcpy(*state.description + kDefaultStyleOffset, &native, sizeof native);
  return 0;
}

}  // namespace

OSErr AddTextSample(TeXmlImportState* state, Media media, TimeValue duration, bool keyFrame,
                    TimeValue* sampleTime) {
  if (!state || !state->description) return kParamErr;
  if (state->runs)
    if (OSErr error = TakeDefaultStyleFromRuns(*state)) return error;

  TextSampleModel sample;
  sample.keyFrame = keyFrame;
  sample.text = HandleBytes(state->text);
  sample.runs = HandleBytes(state->runs);
  sample.textBox = state->textBox;
  sample.highlightStart = state->highlightStart;
  sample.highlightEnd = state->highlightEnd;
  sample.highlightColor = state->highlightColor;
  sample.highlightColorPending = state->highlightColorPending != 0;
  sample.scrollDelay = state->scrollDelay;
  sample.wrap = state->wrap != 0;
  // HandleBytes gives an empty span for a null handle, so a sample without karaoke, links or
  // blinks needs no branch.
  sample.karaoke = HandleBytes(state->karaoke);
  sample.links = HandleBytes(state->links);
  sample.blinks = HandleBytes(state->blinks);
  bool colorWritten = false;
  std::vector<uint8_t> bytes = EncodeTextSample(sample, &colorWritten);

  Handle data = nullptr;
  if (OSErr error = AppendToHandle(&data, bytes)) return error;
  UniqueHandle owned(data);
  TimeValue added = 0;
  OSErr error = HostAppendMediaSample(media, data, 0, uint32_t(bytes.size()), duration,
                                      state->description, 1, keyFrame ? 0 : kNotSyncSample, &added);
  if (error) return error;
  // Cleared only once the sample carrying the colour is in the media; after a failed append it
  // stays pending for the next try.
  if (colorWritten) state->highlightColorPending = 0;
  if (sampleTime) *sampleTime = added;
  return 0;
}

}  // namespace lv
