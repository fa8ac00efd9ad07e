// A track of a movie: its presentation settings, references to other tracks, user data, one
// media and the edit list that places the media on the movie's timeline.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/movie/EditList.h"
#include "platform/movie/Media.h"
#include "platform/movie/UserData.h"

namespace lvp {

// What the host preloads of a track: start time (-1 for the whole track), duration, flags and
// hints.
struct LoadSettings {
  lv::TimeValue startTime = 0;
  lv::TimeValue duration = 0;
  int32_t flags = 0;
  int32_t hints = 0;
};

LVP_API lv::MatrixRecord IdentityMatrix();
LVP_API bool IsIdentity(const lv::MatrixRecord& matrix);

}  // namespace lvp

struct LVP_API lv::TrackRecord {
  TrackRecord(lv::MovieRecord& movie, uint32_t id);

  lv::MovieRecord& Movie() const { return *movie_; }
  uint32_t ID() const { return id_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  lv::Fixed Width() const { return width_; }  // 16.16
  lv::Fixed Height() const { return height_; }
  void SetDimensions(lv::Fixed width, lv::Fixed height) {
    width_ = width;
    height_ = height;
  }
  const lv::MatrixRecord& Matrix() const { return matrix_; }
  void SetMatrix(const lv::MatrixRecord& matrix) { matrix_ = matrix; }
  int16_t Layer() const { return layer_; }
  void SetLayer(int16_t layer) { layer_ = layer; }
  int16_t Volume() const { return volume_; }  // 8.8
  void SetVolume(int16_t volume) { volume_ = volume; }
  const lvp::LoadSettings& Load() const { return load_; }
  void SetLoad(const lvp::LoadSettings& settings) { load_ = settings; }

  // Track references by type, each a list of track IDs (a reference's index is from 1).
  const std::map<lv::FourCC, std::vector<uint32_t>>& References() const { return references_; }
  size_t CountReferences(lv::FourCC type) const;
  // Adds a reference to a track of the same movie; returns its index (from 1), or 0 for a
  // track of another movie or the track itself.
  size_t AddReference(lv::FourCC type, const lv::TrackRecord& to);
  // Forgets every reference to a track ID, as when that track goes.
  void DropReferencesTo(uint32_t id);

  lv::UserDataRecord& UserData() { return userData_; }
  const lv::UserDataRecord& UserData() const { return userData_; }

  // The track's media, or null before one is made.
  lv::MediaRecord* Media() const { return media_.get(); }
  // Makes the track's one media; -50 when it has one already or for a bad time scale.
  [[nodiscard]] lv::OSErr CreateMedia(lv::FourCC handlerType, lv::TimeScale scale,
                                      lv::MediaRecord*& media);

  const lvp::EditList& Edits() const { return edits_; }
  // Edits with the movie's and the media's time scales (see lvp::EditList); -50 without media
  // for a segment that is not empty.
  [[nodiscard]] lv::OSErr InsertMediaSegment(int64_t trackTime, int64_t mediaTime,
                                             int64_t mediaDuration, lv::Fixed rate);
  // Appends an edit of `duration` movie units as given (see lvp::EditList::Append); -50 without
  // media for a segment that is not empty.
  [[nodiscard]] lv::OSErr AppendEdit(int64_t duration, int64_t mediaTime, lv::Fixed rate);
  [[nodiscard]] lv::OSErr RemoveRange(int64_t start, int64_t duration);
  // In the movie's time scale.
  int64_t Duration() const { return edits_.Duration(); }
  // The movie time at which the track begins to play media.
  int64_t Offset() const { return edits_.LeadingEmptyDuration(); }
  // Converts the edit list after the movie's time scale changed from `oldMovieScale`.
  void RescaleMovieTime(lv::TimeScale oldMovieScale);

 private:
  lvp::TimeScales Scales() const;

  lv::MovieRecord* movie_;
  uint32_t id_;
  bool enabled_ = true;
  lv::Fixed width_ = 0;
  lv::Fixed height_ = 0;
  lv::MatrixRecord matrix_;
  int16_t layer_ = 0;
  int16_t volume_ = 0;
  lvp::LoadSettings load_;
  std::map<lv::FourCC, std::vector<uint32_t>> references_;
  lv::UserDataRecord userData_;
  std::unique_ptr<lv::MediaRecord> media_;
  lvp::EditList edits_;
};
