// Edits that fragments carry: an edit list ('elst' in an 'edts' of a 'traf') that replaces the
// track's, and the empty edit that an empty-duration track fragment leaves before the next
// samples of its track (ISO/IEC 14496-12, 8.6.6 and 8.8.7).
#include "fragments/FragmentEdits.h"

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "fragments/FragmentSamples.h"
#include "fragments/FragmentState.h"
#include "fragments/TrackTable.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr size_t kEditEntrySize = 12;

struct EditEntry {
  uint32_t segmentDuration;  // movie time scale
  int32_t mediaTime;         // media time scale; -1 for an empty edit
  Fixed mediaRate;
};

bool ReadEditEntry(ByteCursor& cursor, EditEntry& entry) {
  uint32_t mediaTime = 0;
  uint32_t rate = 0;
  if (!cursor.Read32(entry.segmentDuration) || !cursor.Read32(mediaTime) || !cursor.Read32(rate))
    return false;
  entry.mediaTime = int32_t(mediaTime);
  entry.mediaRate = Fixed(rate);
  return true;
}

}  // namespace

OSErr MFH_HandleEdts(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes edtsPayload) {
  state->trace.Line("\t\t----");
  state->trace.Line("\t\t'edts' length %ld", MFH_Low32(edtsPayload.size()));
  MFH_BoxIterator children(edtsPayload);
  FourCC type = 0;
  MFH_Bytes payload;
  OSErr error = 0;
  while (MFH_NextBox(&children, &type, &payload, &error)) {
    if (type != box::kElst) {
      state->trace.Unhandled(type);
      continue;
    }
    if (OSErr listError = MFH_SetEditList(state, fragment, payload)) return listError;
  }
  return error;
}

// The whole box is checked before the track's edit list is removed, so that a malformed one
// leaves the track as it was. Every entry is inserted even after one fails; the first failure
// is returned.
OSErr MFH_SetEditList(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes elstPayload) {
  ByteCursor cursor(elstPayload);
  uint8_t version = 0;
  uint32_t entryCount = 0;
  if (!cursor.Read8(version) || !cursor.Skip(3) || !cursor.Read32(entryCount))
    return kInvalidMovieResource;
  if (version != 0) return kInvalidMovieResource;
  state->trace.Line("\t\t\t'elst' numEntries %ld, length %ld", MFH_Low32(entryCount),
                    MFH_Low32(elstPayload.size()));
  if (uint64_t(entryCount) * kEditEntrySize > cursor.Remaining()) return kInvalidMovieResource;
  Track track = HostGetTrackByID(state->movie, fragment->trackID);
  if (!track) return kFragmentSequenceErr;
  if (OSErr error = MFH_AddStagedSamplesOf(state, MFH_FindTrackEntry(state, fragment->trackID)))
    return error;
  if (OSErr error = HostRemoveTrackRange(track, 0, HostGetTrackDuration(track))) return error;
  int64_t position = 0;
  OSErr firstError = 0;
  for (uint32_t i = 0; i < entryCount; ++i) {
    EditEntry entry{};
    if (!ReadEditEntry(cursor, entry)) return kInvalidMovieResource;
    state->trace.Line("\t\t\t\tedit %ld: trackDuration %ld, mediaTime %ld, mediaRate %.3f",
                      MFH_Low32(i), MFH_Low32(entry.segmentDuration), long(entry.mediaTime),
                      double(entry.mediaRate) / double(kMFH_NormalRate));
    TimeValue mediaDuration =
        MFH_EditDurationInMedia(track, TimeValue(entry.segmentDuration), entry.mediaRate);
    OSErr error = HostInsertMediaSegment(track, TimeValue(position), entry.mediaTime, mediaDuration,
                                         entry.mediaRate);
    if (error && !firstError) firstError = error;
    position += entry.segmentDuration;
  }
  return firstError;
}

TimeValue MFH_EditDurationInMedia(Track track, TimeValue movieDuration, Fixed rate) {
  Media media = HostGetTrackMedia(track);
  TimeRecord time{movieDuration, HostGetMovieTimeScale(HostGetTrackMovie(track))};
  HostRescaleTimeRecord(&time, HostGetMediaTimeScale(media));
  if (rate != 0 && rate != kMFH_NormalRate) HostScaleTime(&time, rate);
  return TimeValue(uint32_t(time.value));
}

// The duration is the fragment's default sample duration, in the media's time scale; a later
// empty-duration fragment before the next samples replaces it.
OSErr MFH_RecordEmptyEdit(MFH_State* state, MFH_TrackFragment* fragment) {
  Track track = HostGetTrackByID(state->movie, fragment->trackID);
  if (!track) return 0;
  uint32_t duration = 0;
  if (fragment->tfhdFlags & kMFH_TfhdDefaultDuration)
    duration = fragment->defaultSampleDuration;
  else if (fragment->extendsDefaults)
    duration = fragment->extendsDefaults->defaultSampleDuration;
  if (duration > 0) {
    MFH_TrackEntry* entry = MFH_FindTrackEntry(state, fragment->trackID);
    if (!entry) {
      if (OSErr error = MFH_CreateTrackTable(state)) return error;
      entry = MFH_FindTrackEntry(state, fragment->trackID);
    }
    if (!entry) return 0;
    // The empty edit goes after the samples before it.
    if (OSErr error = MFH_AddStagedSamplesOf(state, entry)) return error;
    entry->pendingEmptyEdit = 1;
    entry->pendingEmptyDuration = int32_t(duration);
  }
  state->trace.Line("\t\tadded empty edit of duration %ld", MFH_Low32(duration));
  return 0;
}

// The pending duration is in the media's time scale and the track's timeline in the movie's.
int64_t MFH_TakePendingEmptyEdit(MFH_State* state, uint32_t trackID, Track track) {
  MFH_TrackEntry* entry = MFH_FindTrackEntry(state, trackID);
  if (!entry || !entry->pendingEmptyEdit) return -1;
  TimeRecord gap{int64_t(uint32_t(entry->pendingEmptyDuration)),
                 HostGetMediaTimeScale(HostGetTrackMedia(track))};
  HostRescaleTimeRecord(&gap, HostGetMovieTimeScale(state->movie));
  entry->pendingEmptyEdit = 0;
  entry->pendingEmptyDuration = 0;
  return int64_t(HostGetTrackDuration(track)) + gap.value;
}

}  // namespace lv
