/*
 * Walks a movie's tracks and changes their enabled state and load settings through host calls,
 * keeping no state of its own. Each track it gets passes two independent tests: its 'dpnd'
 * references, then its media handler type, looked up in a table of adjustments. A track can meet
 * both, and is then disabled and also set to load whole.
 */
#include "import3gpp/TrackAdjustments.h"

#include <algorithm>
#include <iterator>

#include "base/FourCCs.h"
#include "host/HostOperations.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr TimeValue kWholeTrack = -1;
constexpr int32_t kLoadAlways = 1;

void Disable(Track track) {
  HostSetTrackEnabled(track, false);
}

// Object and scene descriptions are small and needed before anything plays.
void LoadWhole(Track track) {
  TimeValue start = 0, duration = 0;
  int32_t flags = 0, hints = 0;
  // Read first because the setter takes all the settings at once: duration, hints and the other
  // flag bits go back as they were.
  HostGetTrackLoadSettings(track, &start, &duration, &flags, &hints);
  HostSetTrackLoadSettings(track, kWholeTrack, duration, flags | kLoadAlways, hints);
}

struct MediaAdjustment {
  FourCC handlerType;
  void (*adjust)(Track);
};
constexpr MediaAdjustment kMediaAdjustments[] = {
    {handler::kOdsm, &LoadWhole},
    {handler::kSdsm, &LoadWhole},
    {handler::kHint, &Disable},
};

void AdjustByMedia(Track track) {
  Media media = HostGetTrackMedia(track);
  if (!media) return;
  FourCC handlerType = HostGetMediaHandlerType(media);
  const auto* row = std::find_if(
      std::begin(kMediaAdjustments), std::end(kMediaAdjustments),
      [handlerType](const MediaAdjustment& a) { return a.handlerType == handlerType; });
  if (row != std::end(kMediaAdjustments)) row->adjust(track);
}

}  // namespace

// The count is taken again after every track.
OSErr AdjustImportedTracks(Movie movie) {
  // Indexes run from 1, so the count itself is the last one visited.
  for (int32_t index = 1; index <= HostGetTrackCount(movie); ++index) {
    Track track = HostGetIndexedTrack(movie, index);
    if (!track) continue;
    if (HostCountTrackReferences(track, box::kDpnd) != 0) Disable(track);
    AdjustByMedia(track);
  }
  return 0;
}

}  // namespace lv
