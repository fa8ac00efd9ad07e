// The first pass over a fragmented file. Without idle time from the caller the file must be
// whole before the walk, so the import waits here for the rest of it.
#include <chrono>
#include <thread>

#include "fragments/DataHandlerReads.h"
#include "fragments/FragmentState.h"
#include "fragments/FragmentWalk.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

namespace {

constexpr uint32_t kProbeIntervalTicks = 2;
constexpr uint32_t kStallLimitTicks = 600;
constexpr auto kPause = std::chrono::milliseconds(2);  // well below a tick

// Probes the data handler every 2 ticks until all of the file is there; -5408 when it stops
// growing for more than 600 ticks. Between probes the thread sleeps rather than spins.
OSErr WaitForWholeFile(MFH_State* state) {
  uint32_t lastProbe = 0;
  uint32_t lastGrowth = HostTickCounter();
  while (state->availableSize < state->fileSize) {
    if (HostTickCounter() - lastProbe < kProbeIntervalTicks) {
      std::this_thread::sleep_for(kPause);
      continue;
    }
    HostDataTask(state->dataHandler);
    uint8_t probe = 0;
    OSErr error = MFH_ReadData(state->dataHandler, &probe, state->availableSize, 1);
    if (error != 0 && error != kDataNotAvailable) return error;
    int64_t available = 0;
    MFH_GetAvailableSize(state->dataHandler, &available);  // 0 on an error
    lastProbe = HostTickCounter();
    if (available > state->availableSize) {
      state->availableSize = available;
      lastGrowth = lastProbe;
    } else if (lastProbe - lastGrowth > kStallLimitTicks) {
      return kDataStalled;
    }
  }
  return 0;
}

}  // namespace

OSErr MFH_ProcessFragments(MFH_State* state) {
  if (OSErr error = MFH_GetFileSize(state->dataHandler, &state->fileSize)) return error;
  MFH_ScheduleFile(state->dataHandler, state->fileSize);  // only a hint
  if (MFH_GetAvailableSize(state->dataHandler, &state->availableSize) != 0)
    state->availableSize = state->fileSize;
  bool willIdle = state->availableSize < state->fileSize;
  if (willIdle && !state->canIdle) {
    if (OSErr error = WaitForWholeFile(state)) {
      state->trace.Line(
          "MFH_ProcessFragments - flags say can't idle, but aval %ld < max %ld file size",
          MFH_Low32(state->availableSize), MFH_Low32(state->fileSize));
      return error;
    }
  }
  state->trace.Line("aval file size %ld, max file size %ld", MFH_Low32(state->availableSize),
                    MFH_Low32(state->fileSize));
  state->trace.Line("canIdle = %ld, willIlde = %ld", long(state->canIdle), long(willIdle));
  OSErr error = MFH_WalkFile(state, nullptr);
  if (error == 0 && !willIdle) state->done = 1;
  return error;
}

}  // namespace lv
