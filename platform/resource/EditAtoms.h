// A track's edit list as the resource holds it ('elst', versions 0 and 1).
#pragma once

#include <optional>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"
#include "platform/movie/Track.h"
#include "platform/resource/SampleTableAtoms.h"

namespace lvp::resource {

// The entries of an edit list atom, checked: -2002 for a count the atom cannot hold, a media
// time below -1 or a duration beyond 63 bits. No atom, or one without entries, gives none.
[[nodiscard]] lv::OSErr ReadEditList(const std::optional<lv::ByteCursor>& elst,
                                     std::optional<EntryTable>& edits);

// Gives the track its edits: each entry as it is listed, its duration converted from the
// resource's movie time scale when the movie has another; without entries, the whole media
// from time 0.
[[nodiscard]] lv::OSErr AppendEdits(const std::optional<EntryTable>& edits,
                                    lv::TimeScale resourceScale, lv::TrackRecord& track);

}  // namespace lvp::resource
