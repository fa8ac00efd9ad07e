// The 3GPP import flow behind the importer's data-reference selector.
#pragma once

#include "import3gpp/Eat3GPPInstance.h"

namespace lv {

// Imports the movie of a 3GPP, 3GPP2 or ISO base media file into the movie: finds the file's
// movie box, has it rewritten for the host and the tracks built from it, then settles the
// tracks and adds the movie's user data from a property box. The tracks are added whole:
// targetTrack must be none, and usedTrack, atTime and addedDuration are not used.
ComponentResult Import3GPP(Eat3GPPInstance* instance, Handle dataRef, FourCC dataRefType,
                           Movie movie, Track targetTrack, Track* usedTrack, TimeValue atTime,
                           TimeValue* addedDuration, int32_t inFlags, int32_t* outFlags);

}  // namespace lv
