/*
 * Owns a movie's tracks and keeps their IDs unique and never 0. Each track is held by its own
 * pointer, so references to it stay valid while the list grows, until DisposeTrack or the end of
 * the movie. NewTrack only picks an ID and leaves the making to NewTrackWithID.
 */
#include "platform/movie/Movie.h"

#include <algorithm>
#include <new>

#include "host/HostErrors.h"
#include "platform/movie/RunTable.h"

lv::MovieRecord::MovieRecord() : matrix_(lvp::IdentityMatrix()), timeBase_(*this) {}

lv::OSErr lv::MovieRecord::SetScale(lv::TimeScale scale) {
  if (scale <= 0) return lv::kParamErr;
  lv::TimeScale old = scale_;
  // The tracks are told only the old scale, so the new one must be in place before they convert.
  scale_ = scale;
  for (auto& track : tracks_) track->RescaleMovieTime(old);
  return lv::kNoErr;
}

lv::TrackRecord* lv::MovieRecord::IndexedTrack(size_t index) const {
  return index >= 1 && index <= tracks_.size() ? tracks_[index - 1].get() : nullptr;
}

lv::TrackRecord* lv::MovieRecord::TrackByID(uint32_t id) const {
  auto it = std::find_if(tracks_.begin(), tracks_.end(),
                         [id](const auto& track) { return track->ID() == id; });
  return it == tracks_.end() ? nullptr : it->get();
}

lv::TrackRecord& lv::MovieRecord::NewTrack(lv::Fixed width, lv::Fixed height, int16_t volume) {
  // IDs go up; only after the largest ID was used are free ones below looked for.
  uint32_t id = nextTrackID_;
  if (id == 0 || TrackByID(id)) {
    id = 1;
    while (TrackByID(id)) ++id;
  }
  // The ID is neither 0 nor taken at this point, so the result is not null.
  return *NewTrackWithID(id, width, height, volume);
}

lv::TrackRecord* lv::MovieRecord::NewTrackWithID(uint32_t id, lv::Fixed width, lv::Fixed height,
                                                 int16_t volume) {
  if (id == 0 || TrackByID(id)) return nullptr;
  lvp::ReserveRows(tracks_, 1);
  auto track = std::make_unique<lv::TrackRecord>(*this, id);
  track->SetDimensions(width, height);
  track->SetVolume(volume);
  tracks_.push_back(std::move(track));
  // With 5 as the next ID, using 9 makes it 10, while using 3 leaves it at 5.
  if (nextTrackID_ != 0 && id >= nextTrackID_) nextTrackID_ = id + 1;  // 0 once all are used
  return tracks_.back().get();
}

void lv::MovieRecord::DisposeTrack(lv::TrackRecord& track) {
  // The ID is copied because the erase destroys the track, and the others need it afterwards.
  uint32_t id = track.ID();
  auto it = std::find_if(tracks_.begin(), tracks_.end(),
                         [&track](const auto& owned) { return owned.get() == &track; });
  if (it == tracks_.end()) return;
  tracks_.erase(it);
  for (auto& other : tracks_) other->DropReferencesTo(id);
}

// A movie without tracks lasts 0.
int64_t lv::MovieRecord::Duration() const {
  int64_t longest = 0;
  for (const auto& track : tracks_) longest = std::max(longest, track->Duration());
  return longest;
}

void* lv::MovieRecord::DataHandlerContext(int32_t which) const {
  auto it = dataHandlerContexts_.find(which);
  return it == dataHandlerContexts_.end() ? nullptr : it->second;
}

void lv::MovieRecord::SetDataHandlerContext(int32_t which, void* context) {
  // Replaces an earlier context; storing null reads back the same as never setting one.
  dataHandlerContexts_[which] = context;
}

void lv::MovieRecord::SetProperty(lv::FourCC propertyClass, lv::FourCC id,
                                  std::span<const uint8_t> value) {
  properties_[{propertyClass, id}].assign(value.begin(), value.end());
}

namespace lvp {

lv::Movie NewMovie() {
  // Gives null when there is no memory for the record.
  return new (std::nothrow) lv::MovieRecord();
}
void DisposeMovie(lv::Movie movie) {
  // Destroys the tracks too; null is allowed.
  delete movie;
}

}  // namespace lvp
