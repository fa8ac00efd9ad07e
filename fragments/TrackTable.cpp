// The fragment import's table of the movie's tracks: their IDs, their 'trex' defaults and the
// empty edits that wait for their next samples.
#include <limits>

#include "fragments/FragmentState.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

// The table captures the tracks the movie has now; tracks added later are not in it.
OSErr MFH_CreateTrackTable(MFH_State* state) {
  if (state->trackTable || state->trackCount == 0) return 0;
  uint64_t bytes = uint64_t(state->trackCount) * sizeof(MFH_TrackEntry);
  if (bytes > uint64_t(std::numeric_limits<int32_t>::max())) return kMemFullErr;
  auto* table = reinterpret_cast<MFH_TrackEntry*>(HostNewClearedBlock(int32_t(bytes)));
  if (!table) {
    OSErr error = HostLastAllocError();
    return error ? error : kMemFullErr;
  }
  for (uint32_t i = 0; i < state->trackCount; ++i) {
    table[i].track = HostGetIndexedTrack(state->movie, int32_t(i + 1));
    table[i].trackID = table[i].track ? HostGetTrackID(table[i].track) : 0;
  }
  state->trackTable = table;
  return 0;
}

MFH_TrackEntry* MFH_FindTrackEntry(MFH_State* state, uint32_t trackID) {
  if (!state->trackTable) return nullptr;
  for (uint32_t i = 0; i < state->trackCount; ++i)
    if (state->trackTable[i].track && state->trackTable[i].trackID == trackID)
      return &state->trackTable[i];
  return nullptr;
}

}  // namespace lv
