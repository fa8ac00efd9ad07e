// A track's edit list: the segments that place stretches of its media on the movie's timeline.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

constexpr lv::Fixed kNormalRate = 0x10000;
constexpr int64_t kEmptyMediaTime = -1;

struct EditSegment {
  int64_t duration = 0;                 // movie time scale
  int64_t mediaTime = kEmptyMediaTime;  // media time scale; -1 for an empty segment
  int64_t mediaDuration = 0;            // media time scale; what the segment plays (0 when empty)
  lv::Fixed rate = kNormalRate;         // 16.16

  bool Empty() const { return mediaTime == kEmptyMediaTime; }
};

struct TimeScales {
  lv::TimeScale movie;
  lv::TimeScale media;
};

// The movie time that `mediaDuration` media units take at `rate`: rescaled to the movie's scale
// and divided by the rate's magnitude (a rate of 0 plays the media once, like 1.0). Rounded to
// the nearest unit, halves away from zero, and never to 0 for a positive duration, so that no
// media is dropped from the timeline.
LVP_API int64_t MediaToMovieDuration(int64_t mediaDuration, TimeScales scales, lv::Fixed rate);
// The media time that `movieDuration` movie units play at `rate`, rounded to the nearest unit.
LVP_API int64_t MovieToMediaDuration(int64_t movieDuration, TimeScales scales, lv::Fixed rate);

class LVP_API EditList {
 public:
  std::span<const EditSegment> Segments() const { return segments_; }
  // The track's duration: the sum of its segments, kept as they change, so that adding at the
  // end costs the same however long the list is.
  int64_t Duration() const { return duration_; }
  // The movie time before the first segment that plays media: the leading empty segments.
  int64_t LeadingEmptyDuration() const;

  // Inserts `mediaDuration` units of media from `mediaTime` (-1 for an empty segment) at
  // `trackTime`, or at the end when that is -1; later segments move later. A gap between the
  // track's end and `trackTime` becomes an empty segment. A segment that continues the one
  // ending at the insertion point (same rate, media time where that one's media ends) extends
  // it. Nothing is inserted for a duration of 0. Returns -50 for negative times or durations.
  [[nodiscard]] lv::OSErr Insert(int64_t trackTime, int64_t mediaTime, int64_t mediaDuration,
                                 lv::Fixed rate, TimeScales scales);
  // Appends a segment of `duration` movie units as it is given, never joined to the one
  // before: a movie resource's edits stay as the resource lists them, and their durations stay
  // exact even where the media's time scale is coarser than the movie's. The media duration
  // follows from the duration and the rate. Nothing is appended for a duration of 0. Returns -50
  // for a negative duration or a media time below -1.
  [[nodiscard]] lv::OSErr Append(int64_t duration, int64_t mediaTime, lv::Fixed rate,
                                 TimeScales scales);
  // Removes the movie time [start, start + duration); later segments move earlier. Segments
  // cut by the range keep the part outside it. Returns -50 for a negative start or duration.
  [[nodiscard]] lv::OSErr Remove(int64_t start, int64_t duration, TimeScales scales);
  // Whether a segment that plays media overlaps [start, start + duration); for a duration of 0,
  // whether one holds `start` strictly inside it, where inserting would cut it.
  bool PlaysMediaOver(int64_t start, int64_t duration) const;
  // Converts the durations to a new movie time scale (`scales.movie`).
  void RescaleMovieTime(lv::TimeScale oldMovieScale, TimeScales scales);

 private:
  // Splits the segment that holds `time` strictly inside it; returns the index of the first
  // segment that starts at or after `time`.
  size_t SplitAt(int64_t time, TimeScales scales);
  void CountDuration();

  std::vector<EditSegment> segments_;
  int64_t duration_ = 0;
};

}  // namespace lvp
