// The samples of runs on their way to the tracks' media, staged per track.
#pragma once

#include <cstdint>

#include "fragments/TrackFragment.h"
#include "fragments/TrackTable.h"
#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

// The staged records a track gathers before they go to the media.
constexpr uint32_t kMFH_MostStagedRecords = 128;

// Stages the run's records for the track; they reach the media by MFH_AddStagedSamples, or
// sooner when the description changes or many are staged.
OSErr MFH_AddSamples(MFH_State* state, MFH_TrackFragment* fragment);
// Adds the staged samples of every track to its media and places them on the track. Whatever
// reads or changes a track's media or edits goes after this (the end of a walk, edit lists,
// empty edits).
OSErr MFH_AddStagedSamples(MFH_State* state);
OSErr MFH_AddStagedSamplesOf(MFH_State* state, MFH_TrackEntry* entry);

}  // namespace lv
