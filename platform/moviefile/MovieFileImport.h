// The import of a movie file in the host's own form: its movie box is a movie resource, built
// into the movie as it is, with the file itself as the data reference that self-references
// name. No translation: tracks, media, sample descriptions, edits, track references, matrices,
// volumes, layers, languages, user data and data references come through as the box holds them.
#pragma once

#include "host/HostTypes.h"

namespace lvp::moviefile {

// Imports the file that the data reference names into the movie, the importer posting its
// notices: kMalformedBox (the box of the movie box that stopped the build, at its offset in the
// file; in a compressed movie box, at the compressed box's) with -2002, and kMediaDataMissing
// for each track whose data are in a file that cannot be opened. -2048 (noMovieFound) for a
// file without a movie box, -39 (eofErr) for one cut short. On failure the movie is as it was.
[[nodiscard]] lv::OSErr ImportMovieFile(lv::ComponentInstance importer, lv::Handle dataRef,
                                        lv::FourCC dataRefType, lv::Movie movie);

}  // namespace lvp::moviefile
