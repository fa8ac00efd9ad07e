// A track's edit list as the resource holds it ('elst', versions 0 and 1).
#pragma once

#include <optional>
#include <vector>

#include "base/HeaderBoxes.h"
#include "host/HostTypes.h"
#include "platform/movie/Track.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {

// The entries of an edit list box, checked: -2002 for a version above 1, a count the box cannot
// hold, a media time below -1 or a duration beyond 63 bits. No box, or one without entries,
// gives none.
[[nodiscard]] lv::OSErr ReadEditList(const std::optional<ResourceBox>& elst,
                                     std::vector<lv::EditListEntry>& edits);

// Gives the track its edits: each entry as it is listed, its duration converted from the
// resource's movie time scale when the movie has another; without entries, the whole media
// from time 0.
[[nodiscard]] lv::OSErr AppendEdits(const std::vector<lv::EditListEntry>& edits,
                                    lv::TimeScale resourceScale, lv::TrackRecord& track);

}  // namespace lvp::resource
