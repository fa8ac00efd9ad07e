// The host operations on movies.
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/Handles.h"
#include "platform/movie/Movie.h"
#include "platform/movie/OperationFrame.h"

using lv::MovieRecord;

// Answers an address inside the live record, not a copy. A null movie gives null and leaves -50 as
// the thread's last movie error.
lv::TimeBase lvp::HostGetMovieTimeBase(lv::Movie movie) {
  return Query(movie, [](MovieRecord& m) { return &m.TimeBase(); });
}

void* lvp::HostGetMovieDataHandlerContext(lv::Movie movie, int32_t which) {
  return Query(movie, [which](MovieRecord& m) { return m.DataHandlerContext(which); });
}

// False also stands for a null movie; only the last movie error (-50 against 0) tells the two
// apart.
bool lvp::HostGetMovieActive(lv::Movie movie) {
  return Query(movie, [](MovieRecord& m) { return m.Active(); });
}

// With no return value, failure shows only in the last movie error, and the caller's rectangle
// then keeps its old contents.
void lvp::HostGetMovieBounds(lv::Movie movie, lv::Rect* bounds) {
  Apply(movie, [bounds](MovieRecord& m) {
    if (!bounds) return lv::kParamErr;
    *bounds = m.Bounds();
    return lv::kNoErr;
  });
}

void lvp::HostSetMovieBounds(lv::Movie movie, const lv::Rect* bounds) {
  Apply(movie, [bounds](MovieRecord& m) {
    if (!bounds) return lv::kParamErr;
    m.SetBounds(*bounds);
    return lv::kNoErr;
  });
}

void lvp::HostGetMovieMatrix(lv::Movie movie, lv::MatrixRecord* matrix) {
  Apply(movie, [matrix](MovieRecord& m) {
    if (!matrix) return lv::kParamErr;
    *matrix = m.Matrix();
    return lv::kNoErr;
  });
}

lv::TimeValue lvp::HostGetMovieDuration(lv::Movie movie) {
  // A duration of 3000000000 is answered as 2147483647 rather than wrapping to a negative time.
  return Query(movie, [](MovieRecord& m) { return ClampTime(m.Duration()); });
}

// A null movie gives 0, so check before dividing by the result.
lv::TimeScale lvp::HostGetMovieTimeScale(lv::Movie movie) {
  return Query(movie, [](MovieRecord& m) { return m.Scale(); });
}

lv::UserData lvp::HostGetMovieUserData(lv::Movie movie) {
  return Query(movie, [](MovieRecord& m) { return &m.UserData(); });
}

// A movie without a default place answers none (and no error): new media then go into memory.
lv::OSErr lvp::HostGetMovieDefaultDataRef(lv::Movie movie, lv::Handle* dataRef,
                                          lv::FourCC* dataRefType) {
  return Apply(movie, [&](MovieRecord& m) {
    if (!dataRef || !dataRefType) return lv::kParamErr;
    *dataRef = nullptr;
    *dataRefType = 0;
    const auto& reference = m.DefaultDataReference();
    if (!reference) return lv::kNoErr;
    // The caller gets a new handle filled from the stored bytes, never the movie's own storage.
    lv::Handle copy = NewHandleFromBytes(reference->bytes.data(), int32_t(reference->bytes.size()));
    // Both outputs were cleared above, so a failed copy leaves null and type 0, not a type without
    // its handle.
    if (!copy) return lv::kMemFullErr;
    *dataRef = copy;
    *dataRefType = reference->type;
    return lv::kNoErr;
  });
}

lv::OSErr lvp::HostSetMovieProperty(lv::Movie movie, lv::FourCC propertyClass,
                                    lv::FourCC propertyID, uint32_t valueSize, const void* value) {
  return Apply(movie, [&](MovieRecord& m) {
    // A null value is accepted with size 0 and sets an empty value.
    if (valueSize > 0 && !value) return lv::kParamErr;
    // Comes before the change, so a throw here leaves the property as it was.
    ThrowIfAllocationFails();
    m.SetProperty(propertyClass, propertyID,
                  {static_cast<const uint8_t*>(value), size_t(valueSize)});
    return lv::kNoErr;
  });
}

lv::OSErr lvp::HostSetMovieSwitch(lv::FourCC which, lv::Movie movie, bool on) {
  // The body returns nothing, so Apply reports success whatever the switch code.
  return Apply(movie, [&](MovieRecord& m) { m.SetSwitch(which, on); });
}

lv::Track lvp::HostCreateTrack(lv::Movie movie, lv::Fixed width, lv::Fixed height, int16_t volume) {
  // When the body throws for want of memory, Query's initial null is the answer and -108 the last
  // error.
  return Query(movie, [&](MovieRecord& m) {
    ThrowIfAllocationFails();
    return &m.NewTrack(width, height, volume);
  });
}

void lvp::HostDisposeTrack(lv::Track track) {
  // The track leads to its own movie, which does the disposal; nothing touches the track
  // afterwards.
  Apply(track, [](lv::TrackRecord& t) { t.Movie().DisposeTrack(t); });
}
