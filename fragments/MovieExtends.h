// The movie extends box ('mvex') of the movie resource: the fragment duration and the tracks'
// sample defaults.
#pragma once

#include "fragments/FragmentBoxes.h"
#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

OSErr MFH_ReadMovieExtends(MFH_State* state);
OSErr MFH_ParseMovieExtends(MFH_State* state, MFH_Bytes mvexPayload);

}  // namespace lv
