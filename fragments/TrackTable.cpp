/*
 * Fills the table once from the host's list of tracks and then answers lookups by ID out of it,
 * without asking the host again.
 */
#include "fragments/TrackTable.h"

#include "fragments/FragmentState.h"

namespace lv {

OSErr MFH_TrackTable::Create(Movie movie, uint32_t count) {
  if (Exists() || count == 0) return 0;
  if (OSErr error = entries_.Allocate(count)) return error;
  for (uint32_t i = 0; i < count; ++i) {
    MFH_TrackEntry& entry = entries_.Data()[i];
    entry.track = HostGetIndexedTrack(movie, int32_t(i + 1));
    // Host indexes start at 1, so entry 0 holds track 1. An index without a track keeps ID 0, and
    // Find passes over it.
    entry.trackID = entry.track ? HostGetTrackID(entry.track) : 0;
  }
  return 0;
}

MFH_TrackEntry* MFH_TrackTable::Find(uint32_t trackID) {
  for (MFH_TrackEntry& entry : Entries())
    if (entry.track && entry.trackID == trackID) return &entry;
  return nullptr;
}

OSErr MFH_CreateTrackTable(MFH_State* state) {
  return state->trackTable.Create(state->movie, state->trackCount);
}

MFH_TrackEntry* MFH_FindTrackEntry(MFH_State* state, uint32_t trackID) {
  return state->trackTable.Find(trackID);
}

}  // namespace lv
