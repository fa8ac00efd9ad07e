// The life of a fragment import: made at the end of a 3GPP import, kept in the importer
// instance while the file is still arriving, disposed of by Close or by the next import.
#include "fragments/FragmentDriver.h"

#include <new>

#include "base/FourCCs.h"
#include "fragments/FragmentState.h"
#include "fragments/FragmentWalk.h"
#include "fragments/MovieExtends.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/ImportFlags.h"

namespace lv {

using namespace fourcc_literals;

namespace {

// Brands whose files may carry fragments without announcing them in an 'mvex'.
bool MayFragmentWithoutExtends(FourCC brand) {
  return brand == brand::kKddi || brand == brand::k3g2a;
}

// A zero scale gives 0.0 instead of a division by zero; 1500 units at scale 600 give 2.5.
double InSeconds(TimeValue duration, TimeScale scale) {
  return scale ? double(duration) / double(scale) : 0.0;
}

void LogMovieDuration(const MFH_State* state, const char* when) {
  if (!state->trace.Log()) return;
  TimeValue duration = HostGetMovieDuration(state->movie);
  TimeScale scale = HostGetMovieTimeScale(state->movie);
  state->trace.Line("%s, movie duration %ld, timescale %ld, in seconds %f", when, long(duration),
                    long(scale), InSeconds(duration, scale));
}

}  // namespace

MFH_State::~MFH_State() {
  if (ownsDataHandler && dataHandler) HostCloseComponent(dataHandler);
}

OSErr MFH_Create(MFH_State** state) {
  Ptr block = HostNewClearedBlock(sizeof(MFH_State));
  if (!block) {
    *state = nullptr;
    OSErr error = HostLastAllocError();
    return error ? error : kMemFullErr;
  }
  *state = new (block) MFH_State();
  if (OSErr error = (*state)->trace.Open()) {
    MFH_Dispose(*state);
    *state = nullptr;
    return error;
  }
  return 0;
}

OSErr MFH_Start(MFH_State* state) {
  state->trace.Line("-------------------------");
  state->trace.Line("Start importing movie fragments");
  LogMovieDuration(state, "before");
  OSErr error = MFH_ReadMovieExtends(state);
  if (error == 0) {
    if (!state->hasMovieExtends && !MayFragmentWithoutExtends(state->majorBrand))
      state->done = 1;  // not a fragmented file
    else
      error = MFH_ProcessFragments(state);
  }
  if (error) {
    state->trace.Line("------- MFH_Start returned err %ld", long(error));
    return error;
  }
  if (state->done) LogMovieDuration(state, "after");
  return 0;
}

OSErr MFH_Import(Handle movieResource, FourCC majorBrand, DataHandler dataHandler, Movie movie,
                 int32_t inFlags, int32_t* outFlags, MFH_State** stateSlot,
                 Boolean* closeDataHandler) {
  // A state left by an earlier import of the instance gives way to this one.
  MFH_Dispose(*stateSlot);
  *stateSlot = nullptr;
  *closeDataHandler = 1;
  // Kept in a local until the outcome is known, so the slot stays null after a failed or finished
  // import.
  MFH_State* state = nullptr;
  OSErr error = MFH_Create(&state);
  if (error) return error;
  state->movieResource = movieResource;
  state->movieResourceSize = movieResource ? uint32_t(HostHandleLength(movieResource)) : 0;
  state->majorBrand = majorBrand;
  state->movie = movie;
  state->trackCount = uint32_t(HostGetTrackCount(movie));
  state->dataHandler = dataHandler;
  state->canIdle = (inFlags & kImportGivesIdleTime) != 0;
  error = MFH_Start(state);
  // More fragments may still arrive, so the state outlives this call. Clearing closeDataHandler
  // and setting ownsDataHandler go together: with just one of them, the handler would be closed
  // twice or not at all. The movie resource belongs to the caller, so its handle is dropped here.
  if (error == 0 && !state->done) {
    *closeDataHandler = 0;
    *stateSlot = state;
    if (outFlags) *outFlags |= kImportIncomplete;
    state->movieResource = nullptr;
    state->movieResourceSize = 0;
    state->ownsDataHandler = 1;
    return 0;
  }
  // Here ownsDataHandler is still 0, so disposal leaves the handler open and closeDataHandler,
  // still 1, leaves closing it to the caller.
  MFH_Dispose(state);
  return error;
}

// Other errors, such as kFragmentSequenceErr, give false.
bool MFH_FailsImport(OSErr error) {
  return error == kIoErr || error == kMemFullErr;
}

// A null state counts as complete, which fits the empty slot MFH_Import leaves when nothing
// remains to be done.
OSErr MFH_LoadState(MFH_State* state, int32_t* value) {
  if (value) *value = (state && !state->done) ? kLoadStatePlayable : kLoadStateComplete;
  return 0;
}

void MFH_Dispose(MFH_State* state) {
  if (!state) return;
  state->~MFH_State();
  HostFreeBlock(reinterpret_cast<Ptr>(state));
}

}  // namespace lv
