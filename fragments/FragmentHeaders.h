// The frame of a movie fragment: the 'moof' box, its sequence number and its track fragments.
#pragma once

#include <cstdint>

#include "fragments/FragmentBoxes.h"
#include "fragments/TrackFragment.h"
#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

// Reads the whole 'moof' payload from the file and imports its track fragments.
OSErr MFH_HandleMoof(MFH_State* state, int64_t payloadOffset, int64_t payloadSize);
OSErr MFH_CheckSequence(MFH_State* state, MFH_Bytes moofPayload);
// *baseOffset: the running base of the 'moof''s track fragments, moved past each run.
OSErr MFH_HandleTraf(MFH_State* state, MFH_Bytes trafPayload, uint64_t* baseOffset);
OSErr MFH_ParseTfhd(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes trafPayload,
                    uint64_t baseOffset);

}  // namespace lv
