// The host operations on tracks.
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/movie/Movie.h"
#include "platform/movie/OperationFrame.h"

using lv::TrackRecord;

void lvp::HostSetTrackEnabled(lv::Track track, bool enabled) {
  // SetEnabled cannot fail, so this lambda returns nothing; operations that can fail return an
  // OSErr from theirs.
  Apply(track, [enabled](TrackRecord& t) { t.SetEnabled(enabled); });
}

lv::TimeValue lvp::HostGetTrackDuration(lv::Track track) {
  // The track counts its duration in 64 bits, so it passes through ClampTime on its way to the
  // host's TimeValue.
  return Query(track, [](TrackRecord& t) { return ClampTime(t.Duration()); });
}

lv::OSErr lvp::HostInsertMediaSegment(lv::Track track, lv::TimeValue trackStart,
                                      lv::TimeValue mediaTime, lv::TimeValue mediaDuration,
                                      lv::Fixed rate) {
  return Apply(track, [&](TrackRecord& t) {
    // This comes before the edit list is touched, so a throw here leaves the track's edits as they
    // were.
    ThrowIfAllocationFails();
    return t.InsertMediaSegment(trackStart, mediaTime, mediaDuration, rate);
  });
}

int32_t lvp::HostGetTrackCount(lv::Movie movie) {
  return Query(movie, [](lv::MovieRecord& m) { return int32_t(m.TrackCount()); });
}

lv::Track lvp::HostGetIndexedTrack(lv::Movie movie, int32_t index) {
  // Null is the answer unless the lambda finds a track.
  lv::Track track = nullptr;
  Apply(movie, [&](lv::MovieRecord& m) {
    // Indices count from 1, and the test comes before the cast because a negative index would turn
    // into a huge size_t.
    track = index >= 1 ? m.IndexedTrack(size_t(index)) : nullptr;
    // The function itself can only return null for a bad index, so the error code goes to Apply
    // instead.
    return track ? lv::kNoErr : lv::kParamErr;
  });
  return track;
}

lv::Track lvp::HostGetTrackByID(lv::Movie movie, uint32_t trackID) {
  lv::Track track = nullptr;
  Apply(movie, [&](lv::MovieRecord& m) {
    track = m.TrackByID(trackID);
    // An ID that no track of the movie has is handled like a bad index: null for the caller, the
    // error for Apply.
    return track ? lv::kNoErr : lv::kParamErr;
  });
  return track;
}

uint32_t lvp::HostGetTrackID(lv::Track track) {
  return Query(track, [](TrackRecord& t) { return t.ID(); });
}

lv::Media lvp::HostGetTrackMedia(lv::Track track) {
  // This is null for a track whose media has not been created yet.
  return Query(track, [](TrackRecord& t) { return t.Media(); });
}

lv::Movie lvp::HostGetTrackMovie(lv::Track track) {
  return Query(track, [](TrackRecord& t) { return &t.Movie(); });
}

lv::TimeValue lvp::HostGetTrackOffset(lv::Track track) {
  // A track that starts with 600 movie units of empty time has offset 600.
  return Query(track, [](TrackRecord& t) { return ClampTime(t.Offset()); });
}

int32_t lvp::HostCountTrackReferences(lv::Track track, lv::FourCC referenceType) {
  // A type without references counts as 0, and asking does not add the type to the track's map.
  return Query(
      track, [referenceType](TrackRecord& t) { return int32_t(t.CountReferences(referenceType)); });
}

void lvp::HostGetTrackLoadSettings(lv::Track track, lv::TimeValue* start, lv::TimeValue* duration,
                                   int32_t* flags, int32_t* hints) {
  Apply(track, [&](TrackRecord& t) {
    const LoadSettings& load = t.Load();
    // Each output is optional, so a caller can pass null for the values it does not want.
    if (start) *start = load.startTime;
    if (duration) *duration = load.duration;
    if (flags) *flags = load.flags;
    if (hints) *hints = load.hints;
  });
}

void lvp::HostSetTrackLoadSettings(lv::Track track, lv::TimeValue start, lv::TimeValue duration,
                                   int32_t flags, int32_t hints) {
  // All four settings are replaced together, so a caller changing one has to pass the current
  // values of the others.
  Apply(track, [&](TrackRecord& t) { t.SetLoad({start, duration, flags, hints}); });
}

void lvp::HostGetTrackMatrix(lv::Track track, lv::MatrixRecord* matrix) {
  Apply(track, [matrix](TrackRecord& t) {
    // There is nowhere to write the result, so null is an error here, unlike in the setter below.
    if (!matrix) return lv::kParamErr;
    *matrix = t.Matrix();
    return lv::kNoErr;
  });
}

// None means the identity.
void lvp::HostSetTrackMatrix(lv::Track track, const lv::MatrixRecord* matrix) {
  // The track stores its own copy of the matrix, so the pointer is needed only during the call.
  Apply(track, [matrix](TrackRecord& t) { t.SetMatrix(matrix ? *matrix : IdentityMatrix()); });
}

void lvp::HostSetTrackLayer(lv::Track track, int16_t layer) {
  Apply(track, [layer](TrackRecord& t) { t.SetLayer(layer); });
}

lv::OSErr lvp::HostRemoveTrackRange(lv::Track track, lv::TimeValue start, lv::TimeValue duration) {
  return Apply(track, [&](TrackRecord& t) { return t.RemoveRange(start, duration); });
}

// The flags are not looked at: every stretch that a media segment covers is taken.
bool lvp::HostTrackRangeOccupied(lv::Track track, int32_t, lv::TimeValue start,
                                 lv::TimeValue duration) {
  bool occupied = false;
  Apply(track, [&](TrackRecord& t) {
    // A negative start or duration is refused before the edit list is asked, and the result stays
    // false. The caller cannot tell that from a free stretch; only the code given to Apply
    // differs.
    if (start < 0 || duration < 0) return lv::kParamErr;
    occupied = t.Edits().PlaysMediaOver(start, duration);
    return lv::kNoErr;
  });
  return occupied;
}
