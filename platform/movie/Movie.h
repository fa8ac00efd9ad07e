// The host's movie model: a movie of tracks, each with one media. The host application makes
// and disposes of movies here and reads everything the importers put into them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/movie/Track.h"
#include "platform/movie/UserData.h"

namespace lvp {

constexpr lv::TimeScale kDefaultMovieTimeScale = 600;

}  // namespace lvp

// The movie's clock, which the movie owns; data handlers of the movie are tied to it.
struct LVP_API lv::TimeBaseRecord {
  explicit TimeBaseRecord(lv::MovieRecord& movie) : movie_(&movie) {}
  lv::MovieRecord& Movie() const { return *movie_; }
  lv::Fixed Rate() const { return rate_; }
  void SetRate(lv::Fixed rate) { rate_ = rate; }
  int64_t Time() const { return time_; }  // in the movie's time scale
  void SetTime(int64_t time) { time_ = time; }

 private:
  lv::MovieRecord* movie_;
  lv::Fixed rate_ = 0;
  int64_t time_ = 0;
};

struct LVP_API lv::MovieRecord {
  MovieRecord();
  MovieRecord(const MovieRecord&) = delete;
  MovieRecord& operator=(const MovieRecord&) = delete;

  lv::TimeScale Scale() const { return scale_; }
  // Changes the time scale and rescales the edit lists to it; -50 for a scale not positive.
  [[nodiscard]] lv::OSErr SetScale(lv::TimeScale scale);
  const lv::MatrixRecord& Matrix() const { return matrix_; }
  void SetMatrix(const lv::MatrixRecord& matrix) { matrix_ = matrix; }
  const lv::Rect& Bounds() const { return bounds_; }
  void SetBounds(const lv::Rect& bounds) { bounds_ = bounds; }
  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  lv::UserDataRecord& UserData() { return userData_; }
  const lv::UserDataRecord& UserData() const { return userData_; }
  lv::TimeBaseRecord& TimeBase() { return timeBase_; }

  // The tracks in order; a track's index is its position from 1.
  const std::vector<std::unique_ptr<lv::TrackRecord>>& Tracks() const { return tracks_; }
  size_t TrackCount() const { return tracks_.size(); }
  lv::TrackRecord* IndexedTrack(size_t index) const;  // from 1; null outside
  lv::TrackRecord* TrackByID(uint32_t id) const;
  // Adds a track with the next unused ID.
  lv::TrackRecord& NewTrack(lv::Fixed width, lv::Fixed height, int16_t volume);
  // Adds a track with a given ID, as a movie resource names it; null for 0 or an ID in use.
  lv::TrackRecord* NewTrackWithID(uint32_t id, lv::Fixed width, lv::Fixed height, int16_t volume);
  // Removes a track of this movie and the other tracks' references to it.
  void DisposeTrack(lv::TrackRecord& track);
  // The longest track's duration, in the movie's time scale.
  int64_t Duration() const;

  // Opaque values that the movie hands to its data handlers, by selector; null when unset.
  void* DataHandlerContext(int32_t which) const;
  void SetDataHandlerContext(int32_t which, void* context);

  // Where new media data go by default, when the application named a place.
  const std::optional<lvp::DataReference>& DefaultDataReference() const { return defaultData_; }
  void SetDefaultDataReference(std::optional<lvp::DataReference> reference) {
    defaultData_ = std::move(reference);
  }
  // Switches set on the movie, by name; their meaning is the setter's.
  const std::map<lv::FourCC, bool>& Switches() const { return switches_; }
  void SetSwitch(lv::FourCC which, bool on) { switches_[which] = on; }

  // Properties set on the movie, by class and ID, as bytes.
  using PropertyKey = std::pair<lv::FourCC, lv::FourCC>;
  const std::map<PropertyKey, std::vector<uint8_t>>& Properties() const { return properties_; }
  void SetProperty(lv::FourCC propertyClass, lv::FourCC id, std::span<const uint8_t> value);

  // Movie actions sent to the movie, counted by action code (1037: the movie has changed).
  const std::map<int32_t, uint32_t>& Actions() const { return actions_; }
  void RecordAction(int32_t code) { ++actions_[code]; }

 private:
  lv::TimeScale scale_ = lvp::kDefaultMovieTimeScale;
  lv::MatrixRecord matrix_;
  lv::Rect bounds_{};
  bool active_ = false;
  lv::UserDataRecord userData_;
  lv::TimeBaseRecord timeBase_;
  std::vector<std::unique_ptr<lv::TrackRecord>> tracks_;
  uint32_t nextTrackID_ = 1;
  std::map<int32_t, void*> dataHandlerContexts_;
  std::map<PropertyKey, std::vector<uint8_t>> properties_;
  std::optional<lvp::DataReference> defaultData_;
  std::map<lv::FourCC, bool> switches_;
  std::map<int32_t, uint32_t> actions_;
};

namespace lvp {

// A new empty movie, or null when memory runs out; dispose of it with DisposeMovie.
LVP_API lv::Movie NewMovie();
LVP_API void DisposeMovie(lv::Movie movie);

struct MovieDisposer {
  void operator()(lv::Movie movie) const { DisposeMovie(movie); }
};
using MovieOwner = std::unique_ptr<lv::MovieRecord, MovieDisposer>;
inline MovieOwner MakeMovie() {
  return MovieOwner(NewMovie());
}

}  // namespace lvp
