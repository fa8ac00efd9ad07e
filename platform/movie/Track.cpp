/*
 * Keeps a track's settings, its references to other tracks, its one media and its edit list. Edit
 * operations refuse a non-empty segment while there is no media, then hand the edit list the time
 * scales current at that moment. References are stored as track IDs, not pointers, so they have to
 * be dropped by ID when a track goes.
 */
#include "platform/movie/Track.h"

#include <algorithm>

#include "host/HostErrors.h"
#include "platform/movie/Movie.h"

namespace lvp {

lv::MatrixRecord IdentityMatrix() {
  lv::MatrixRecord m{};
  m.matrix[0][0] = 0x10000;
  m.matrix[1][1] = 0x10000;
  m.matrix[2][2] = 0x40000000;  // 1.0 in 2.30
  return m;
}

bool IsIdentity(const lv::MatrixRecord& matrix) {
  lv::MatrixRecord identity = IdentityMatrix();
  return std::ranges::equal(std::span(&matrix.matrix[0][0], 9),
                            std::span(&identity.matrix[0][0], 9));
}

}  // namespace lvp

lv::TrackRecord::TrackRecord(lv::MovieRecord& movie, uint32_t id)
    : movie_(&movie), id_(id), matrix_(lvp::IdentityMatrix()) {}

size_t lv::TrackRecord::CountReferences(lv::FourCC type) const {
  auto it = references_.find(type);
  return it == references_.end() ? 0 : it->second.size();
}

size_t lv::TrackRecord::AddReference(lv::FourCC type, const lv::TrackRecord& to) {
  if (&to.Movie() != movie_ || &to == this) return 0;
  // This creates the list of a new type, so the check comes first: a refused reference leaves no
  // empty list behind.
  auto& ids = references_[type];
  ids.push_back(to.ID());
  return ids.size();
}

void lv::TrackRecord::DropReferencesTo(uint32_t id) {
  for (auto it = references_.begin(); it != references_.end();) {
    std::erase(it->second, id);
    // A type whose last reference went leaves the map too; erase returns the next iterator, so the
    // loop advances either way.
    it = it->second.empty() ? references_.erase(it) : std::next(it);
  }
}

lv::OSErr lv::TrackRecord::CreateMedia(lv::FourCC handlerType, lv::TimeScale scale,
                                       lv::MediaRecord*& media) {
  media = nullptr;
  if (media_ || scale <= 0) return lv::kParamErr;
  media_ = std::make_unique<lv::MediaRecord>(*this, handlerType, scale);
  media = media_.get();
  return lv::kNoErr;
}

lvp::TimeScales lv::TrackRecord::Scales() const {
  // Without media the movie's scale fills both places, so empty edits still get a complete pair.
  return {movie_->Scale(), media_ ? media_->Scale() : movie_->Scale()};
}

lv::OSErr lv::TrackRecord::InsertMediaSegment(int64_t trackTime, int64_t mediaTime,
                                              int64_t mediaDuration, lv::Fixed rate) {
  if (!media_ && mediaTime != lvp::kEmptyMediaTime) return lv::kParamErr;
  return edits_.Insert(trackTime, mediaTime, mediaDuration, rate, Scales());
}

lv::OSErr lv::TrackRecord::AppendEdit(int64_t duration, int64_t mediaTime, lv::Fixed rate) {
  if (!media_ && mediaTime != lvp::kEmptyMediaTime) return lv::kParamErr;
  return edits_.Append(duration, mediaTime, rate, Scales());
}

lv::OSErr lv::TrackRecord::RemoveRange(int64_t start, int64_t duration) {
  return edits_.Remove(start, duration, Scales());
}

void lv::TrackRecord::RescaleMovieTime(lv::TimeScale oldMovieScale) {
  // Scales() reads the movie's present scale, so the movie must already hold the new one.
  edits_.RescaleMovieTime(oldMovieScale, Scales());
}
