// Edits that fragments carry: edit lists of track fragments, and the empty edits of
// empty-duration track fragments, which the next samples of their track take.
#pragma once

#include <cstdint>

#include "fragments/FragmentBoxes.h"
#include "fragments/TrackFragment.h"
#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

constexpr Fixed kMFH_NormalRate = 0x10000;

OSErr MFH_HandleEdts(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes edtsPayload);
OSErr MFH_SetEditList(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes elstPayload);
TimeValue MFH_EditDurationInMedia(Track track, TimeValue movieDuration, Fixed rate);
OSErr MFH_RecordEmptyEdit(MFH_State* state, MFH_TrackFragment* fragment);
// The movie time at which the track's next samples go: -1 (the end of the track), or, when an
// empty-duration fragment left an empty edit, its duration (converted from the media's to the
// movie's time scale) after the end of the track; the edit is then taken.
int64_t MFH_TakePendingEmptyEdit(MFH_State* state, uint32_t trackID, Track track);

}  // namespace lv
