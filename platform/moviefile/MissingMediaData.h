// The tracks of an import whose media data are in another file that cannot be opened.
#pragma once

#include <cstddef>

#include "host/HostTypes.h"
#include "platform/movie/Movie.h"

namespace lvp::moviefile {

// Posts a warning (host/NoticeCodes.def: kMediaDataMissing) against the importer for each
// track from `firstTrack` (an index from 0) on whose media has a data reference other than
// `given` that no data handler can open for reading. The track keeps its samples where the
// reference says; nothing reads them at import.
void PostMissingMediaData(lv::ComponentInstance importer, const lv::MovieRecord& movie,
                          size_t firstTrack, const lvp::DataReference& given);

}  // namespace lvp::moviefile
