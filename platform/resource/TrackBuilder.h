// One track of a movie resource ('trak') built into a movie: header, media, data references,
// sample descriptions and samples, edits, user data and load settings.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "host/HostTypes.h"
#include "platform/movie/Movie.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {

struct TrackBuild {
  lv::MovieRecord& movie;
  lv::TimeScale resourceScale;      // the time scale of the resource's edits
  const lvp::DataReference& given;  // where the samples are
  // The IDs of all the resource's tracks, which a track renamed must not take.
  std::set<uint32_t> resourceIDs;
  // The tracks built so far, by the IDs the resource gives them.
  std::map<uint32_t, lv::TrackRecord*> byResourceID;
  bool outside = false;  // some media refers to data other than `given`
};

// The track's references ('tref'), read once every track is there.
struct PendingReferences {
  lv::TrackRecord* from = nullptr;
  ResourceBox tref;
};

// The ID a track's header gives it; -2002 for a track without a readable header or with ID 0.
[[nodiscard]] lv::OSErr ReadTrackID(const ResourceBox& trak, uint32_t& id);

// Builds the track and adds it to `build.byResourceID`. It keeps the resource's track ID,
// unless a track that the movie had before the build holds it: then it gets the lowest ID that
// neither the movie nor the resource uses.
// -2002 for a malformed track (no track or media header, no handler, a track ID of 0 or one
// that the resource gives twice, and the faults of its tables); errors of the host's
// conversions and memory are returned. On failure the movie is as it was.
[[nodiscard]] lv::OSErr BuildTrack(const ResourceBox& trak, TrackBuild& build,
                                   std::optional<PendingReferences>& references);

}  // namespace lvp::resource
