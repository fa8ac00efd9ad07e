// What the host's movie builder leaves for the importer to settle on the tracks it built.
#pragma once

#include "host/HostTypes.h"

namespace lv {

// Disables tracks that depend on another ('dpnd' references) and hint tracks, and has the
// tracks of MPEG-4 systems streams loaded whole. Answers 0.
OSErr AdjustImportedTracks(Movie movie);

}  // namespace lv
