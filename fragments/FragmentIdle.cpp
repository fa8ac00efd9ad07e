// Idle calls while a fragmented file is still arriving: at most one walk every 15 ticks, and a
// movie-changed notification at most every 120 ticks while fragments keep coming.
#include "fragments/FragmentDriver.h"
#include "fragments/FragmentState.h"
#include "fragments/FragmentWalk.h"
#include "fragments/MovieChanged.h"
#include "host/HostOperations.h"
#include "host/ImportFlags.h"

namespace lv {

namespace {

constexpr int32_t kIdleIntervalTicks = 15;
constexpr int32_t kRefreshIntervalTicks = 120;

OSErr IdleStep(MFH_State* state) {
  if (state->done) return 0;
  int32_t now = int32_t(HostTickCounter());
  if (state->nextIdleTick >= now) return 0;
  bool found = false;
  OSErr result = MFH_WalkFile(state, &found);
  // The box that failed would fail again on every later call, and the host idles no more after
  // an error: the fragment import ends here, as when its first walk fails.
  if (result) state->done = 1;
  if (found || state->done) state->refreshPending = 1;
  if (state->refreshPending && (state->done || state->nextRefreshTick <= now)) {
    MFH_NotifyMovieChanged(state->movie);
    state->nextRefreshTick = int32_t(HostTickCounter()) + kRefreshIntervalTicks;
    state->refreshPending = 0;
  }
  state->nextIdleTick = int32_t(HostTickCounter()) + kIdleIntervalTicks;
  return result;
}

}  // namespace

OSErr MFH_Idle(MFH_State* state, int32_t, int32_t* outFlags) {
  OSErr result = state ? IdleStep(state) : 0;
  if (outFlags) *outFlags = (!state || state->done) ? kImportComplete : 0;
  return MFH_FailsImport(result) ? result : OSErr(0);
}

}  // namespace lv
