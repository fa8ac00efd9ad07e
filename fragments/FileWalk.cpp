// The walk over the top-level boxes of a fragmented file: only headers are read, and a 'moof'
// is handed on only once all of it has arrived.
#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "fragments/DataHandlerReads.h"
#include "fragments/FragmentHeaders.h"
#include "fragments/FragmentSamples.h"
#include "fragments/FragmentState.h"
#include "fragments/FragmentWalk.h"
#include "host/HostErrors.h"

namespace lv {

using namespace fourcc_literals;

namespace {

enum class Step { kGoOn, kStop };

void LogBoxHeader(const MFH_State* state, FourCC type, int64_t payloadSize) {
  if (!state->trace.Detailed()) return;
  MFH_TypeText text = MFH_DescribeType(type);
  state->trace.Line("atom '%.4s' (0x%.8x) length %ld, file offset %ld", text.chars, text.asStored,
                    MFH_Low32(payloadSize), MFH_Low32(state->currentOffset));
}

// A 'moof' that is not all there yet is left for a later call; one that ends beyond the end
// of the file never will be, and ends the fragment import.
OSErr HandleMoofWhenComplete(MFH_State* state, int64_t payloadOffset, int64_t payloadSize,
                             bool* foundFragment, Step* step) {
  int64_t end = payloadOffset + payloadSize;
  if (end > state->fileSize) {
    state->done = 1;
    *step = Step::kStop;
    return 0;
  }
  if (state->availableSize < end) {
    state->trace.Detail(
        "stopping - not enough data to read entire fragment atom currentOffset %ld + "
        "length %ld > avail %ld",
        MFH_Low32(state->currentOffset), MFH_Low32(payloadSize), MFH_Low32(state->availableSize));
    *step = Step::kStop;
    return 0;
  }
  if (OSErr error = MFH_HandleMoof(state, payloadOffset, payloadSize)) return error;
  if (foundFragment) *foundFragment = true;
  return 0;
}

// One top-level box at currentOffset; kStop when the walk ends for now (or for good, with
// `done` set).
OSErr WalkOneBox(MFH_State* state, bool* foundFragment, Step* step) {
  *step = Step::kStop;
  if (state->currentOffset + kBoxHeaderSize >= state->fileSize) {
    state->trace.Detail("done - currentOffset %ld + %ld >= maxsize %ld (unlikely to happen...)",
                        MFH_Low32(state->currentOffset), long(kBoxHeaderSize),
                        MFH_Low32(state->fileSize));
    state->done = 1;
    return 0;
  }
  if (state->currentOffset + kBoxHeaderSize >= state->availableSize) {
    state->trace.Detail(
        "stopping - not enough data to read next atom header currentOffset %ld + length "
        "%ld > avail %ld",
        MFH_Low32(state->currentOffset), long(kBoxHeaderSize), MFH_Low32(state->availableSize));
    return 0;
  }
  FourCC type = 0;
  int64_t payloadSize = 0;
  int64_t payloadOffset = 0;
  OSErr error = MFH_ReadBoxHeader(state, state->currentOffset, &type, &payloadSize, &payloadOffset);
  if (error == kInvalidMovieResource) state->done = 1;  // no later box can be found
  if (error) return error;
  LogBoxHeader(state, type, payloadSize);
  if (type == box::kMoof) {
    Step moofStep = Step::kGoOn;
    error = HandleMoofWhenComplete(state, payloadOffset, payloadSize, foundFragment, &moofStep);
    if (error || moofStep == Step::kStop) return error;
  }
  state->currentOffset = payloadOffset + payloadSize;
  state->trace.Detail("setting current processing offset to %ld", MFH_Low32(state->currentOffset));
  if (state->currentOffset >= state->fileSize) {
    state->trace.Detail("done - reached max file size %ld", MFH_Low32(state->fileSize));
    state->done = 1;
    return 0;
  }
  *step = Step::kGoOn;
  return 0;
}

}  // namespace

OSErr MFH_WalkFile(MFH_State* state, bool* foundFragment) {
  if (state->done) return 0;
  if (MFH_GetAvailableSize(state->dataHandler, &state->availableSize) != 0)
    state->availableSize = state->fileSize;
  state->trace.Line("--- continuing processing, avail file size %ld",
                    MFH_Low32(state->availableSize));
  Step step = Step::kGoOn;
  OSErr error = 0;
  while (error == 0 && step == Step::kGoOn) error = WalkOneBox(state, foundFragment, &step);
  // The fragments read before an error keep their samples.
  OSErr added = MFH_AddStagedSamples(state);
  if (error == 0) error = added;
  // The duration limit has already ended the fragment import: that is no failure.
  return error == kMediaTooLong ? OSErr(0) : error;
}

}  // namespace lv
