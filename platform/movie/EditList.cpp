/*
 * Keeps a track's timeline as segments in order, each starting where the one before it ends, so a
 * start time is never stored but summed on the way through the list. Insert and Remove first cut
 * the segments at the times they touch with SplitAt, then add or erase whole segments. Every
 * change must leave duration_ equal to the sum of the segments' durations. Products of times and
 * scales are formed in 128 bits, where they would overflow 64.
 */
#include "platform/movie/EditList.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "host/HostErrors.h"
#include "platform/math/DivideRounded.h"
#include "platform/movie/RunTable.h"

namespace lvp {
namespace {

using Wide = __int128;

// MediaToMovieDuration divides by this, so a rate of 0 must not come back as 0. Widening before
// the negation keeps the most negative rate from overflowing.
Wide RateMagnitude(lv::Fixed rate) {
  return rate == 0 ? kNormalRate : rate < 0 ? -Wide(rate) : Wide(rate);
}

// Whether `next` plays on where `prev` ends: both empty, or the same rate and media that follows.
bool Continues(const EditSegment& prev, const EditSegment& next) {
  // Two empty segments join whatever their rates are; an empty one never joins one that plays
  // media.
  if (prev.Empty() || next.Empty()) return prev.Empty() && next.Empty();
  return prev.rate == next.rate && prev.mediaTime + prev.mediaDuration == next.mediaTime;
}

}  // namespace

int64_t MediaToMovieDuration(int64_t mediaDuration, TimeScales scales, lv::Fixed rate) {
  // 100 units at media scale 1000, movie scale 600 and rate 2.0 take 100 * 600 / (1000 * 2) = 30
  // movie units.
  int64_t movie = DivideRounded(Wide(mediaDuration) * scales.movie * kNormalRate,
                                Wide(scales.media) * RateMagnitude(rate));
  // One unit at media scale 48000 is 0.0125 units at movie scale 600, which rounds to 0 and is
  // raised to 1.
  return mediaDuration > 0 && movie == 0 ? 1 : movie;
}

int64_t MovieToMediaDuration(int64_t movieDuration, TimeScales scales, lv::Fixed rate) {
  return DivideRounded(Wide(movieDuration) * scales.media * RateMagnitude(rate),
                       Wide(scales.movie) * kNormalRate);
}

void EditList::CountDuration() {
  duration_ = 0;
  for (const EditSegment& segment : segments_) duration_ += segment.duration;
}

// When all segments are empty, this is the whole duration.
int64_t EditList::LeadingEmptyDuration() const {
  int64_t total = 0;
  for (const EditSegment& segment : segments_) {
    if (!segment.Empty()) break;
    total += segment.duration;
  }
  return total;
}

size_t EditList::SplitAt(int64_t time, TimeScales scales) {
  // At or past the end nothing is split; a last segment of no duration still starts at the end.
  bool lastHasDuration = segments_.empty() || segments_.back().duration > 0;
  if (time > duration_ || (time == duration_ && lastHasDuration)) return segments_.size();
  int64_t start = 0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    EditSegment& segment = segments_[i];
    // A time on a boundary needs no cut.
    if (time <= start) return i;
    if (time < start + segment.duration) {
      EditSegment tail = segment;
      int64_t head = time - start;
      tail.duration = segment.duration - head;
      segment.duration = head;
      if (!segment.Empty()) {
        // With 2 media units to a movie unit, cutting 100 movie units that play 200 from media
        // time 1000 at head 25 leaves 50 media units in the head and 150 from 1050 in the tail.
        // The clamp keeps rounding from making the tail's media duration negative.
        int64_t headMedia = std::clamp<int64_t>(MovieToMediaDuration(head, scales, segment.rate), 0,
                                                segment.mediaDuration);
        tail.mediaTime = segment.mediaTime + headMedia;
        tail.mediaDuration = segment.mediaDuration - headMedia;
        segment.mediaDuration = headMedia;
      }
      // The insertion may move the segments, so `segment` must not be used after it. The two parts
      // add up to the old duration, so duration_ stays right.
      segments_.insert(segments_.begin() + ptrdiff_t(i) + 1, tail);
      return i + 1;
    }
    start += segment.duration;
  }
  return segments_.size();
}

lv::OSErr EditList::Insert(int64_t trackTime, int64_t mediaTime, int64_t mediaDuration,
                           lv::Fixed rate, TimeScales scales) {
  if (trackTime < -1 || mediaTime < kEmptyMediaTime || mediaDuration < 0) return lv::kParamErr;
  if (mediaDuration == 0) return lv::kNoErr;

  EditSegment added{MediaToMovieDuration(mediaDuration, scales, rate), mediaTime,
                    mediaTime == kEmptyMediaTime ? 0 : mediaDuration, rate};
  int64_t end = Duration();
  if (trackTime == -1) trackTime = end;
  // Making room before the first change means that running out of memory cannot leave the list
  // half edited.
  ReserveRows(segments_, 3);  // a gap or a split, and the segment
  if (trackTime > end) {
    EditSegment gap{trackTime - end, kEmptyMediaTime, 0, kNormalRate};
    if (!segments_.empty() && segments_.back().Empty())
      segments_.back().duration += gap.duration;
    else
      segments_.push_back(gap);
    duration_ += gap.duration;
  }

  size_t at = SplitAt(trackTime, scales);
  if (at > 0 && Continues(segments_[at - 1], added)) {
    EditSegment& prev = segments_[at - 1];
    // The joined segment need not grow by added.duration: at media scale 48000 and movie scale
    // 600, four appends of 100 units are 1 movie unit each, yet the joined 400 make 5.
    duration_ -= prev.duration;
    if (prev.Empty()) {
      prev.duration += added.duration;
    } else {
      // The whole media stretch is converted again, so that appending in pieces
      // gathers no rounding error.
      prev.mediaDuration += added.mediaDuration;
      prev.duration = MediaToMovieDuration(prev.mediaDuration, scales, prev.rate);
    }
    duration_ += prev.duration;
    return lv::kNoErr;
  }
  segments_.insert(segments_.begin() + ptrdiff_t(at), added);
  duration_ += added.duration;
  return lv::kNoErr;
}

lv::OSErr EditList::Append(int64_t duration, int64_t mediaTime, lv::Fixed rate, TimeScales scales) {
  if (duration < 0 || mediaTime < kEmptyMediaTime) return lv::kParamErr;
  if (duration == 0) return lv::kNoErr;
  bool empty = mediaTime == kEmptyMediaTime;
  segments_.push_back(
      {duration, mediaTime, empty ? 0 : MovieToMediaDuration(duration, scales, rate), rate});
  duration_ += duration;
  return lv::kNoErr;
}

lv::OSErr EditList::Remove(int64_t start, int64_t duration, TimeScales scales) {
  if (start < 0 || duration < 0) return lv::kParamErr;
  int64_t end = Duration();
  if (duration == 0 || start >= end) return lv::kNoErr;
  // Comparing with what is left avoids a sum that could overflow for a huge duration.
  int64_t stop = duration > end - start ? end : start + duration;
  ReserveRows(segments_, 2);
  // The start must be split first, since that can shift the index of the stop. Removing [20, 50)
  // from one segment of 100 gives 20 and 80, then 20, 30 and 50; first is 1, last is 2, and the 30
  // goes.
  size_t first = SplitAt(start, scales);
  size_t last = SplitAt(stop, scales);
  segments_.erase(segments_.begin() + ptrdiff_t(first), segments_.begin() + ptrdiff_t(last));
  CountDuration();
  return lv::kNoErr;
}

bool EditList::PlaysMediaOver(int64_t start, int64_t duration) const {
  if (start >= duration_) return false;
  int64_t begin = 0;
  for (const EditSegment& segment : segments_) {
    int64_t end = begin + segment.duration;
    bool overlaps =
        duration > 0 ? begin < start + duration && start < end : begin < start && start < end;
    if (!segment.Empty() && overlaps) return true;
    begin = end;
  }
  return false;
}

void EditList::RescaleMovieTime(lv::TimeScale oldMovieScale, TimeScales scales) {
  for (EditSegment& segment : segments_) {
    // Segments with media are converted afresh from their media duration, so repeated scale
    // changes gather no error in them; empty ones have only their movie duration to go by.
    segment.duration =
        segment.Empty() ? DivideRounded(Wide(segment.duration) * scales.movie, Wide(oldMovieScale))
                        : MediaToMovieDuration(segment.mediaDuration, scales, segment.rate);
  }
  CountDuration();
}

}  // namespace lvp
