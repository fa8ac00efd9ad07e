// The samples of a run go to the track's media in one sample table, and the media time they
// add goes on the track's timeline, where consecutive fragments extend the last edit.
#include "fragments/FragmentSamples.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/FourCCs.h"
#include "fragments/FragmentEdits.h"
#include "fragments/FragmentState.h"
#include "host/BaseServices.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr int64_t kLongestMedia = std::numeric_limits<int32_t>::max();

// The movie switch 'dbcs' stays on while samples are added, and is put off only when this
// turned it on.
class MovieSwitchOn {
 public:
  MovieSwitchOn(FourCC which, Movie movie)
      : which_(which), movie_(movie), on_(HostSetMovieSwitch(which, movie, true) == 0) {}
  ~MovieSwitchOn() {
    if (on_) HostSetMovieSwitch(which_, movie_, false);
  }
  MovieSwitchOn(const MovieSwitchOn&) = delete;
  MovieSwitchOn& operator=(const MovieSwitchOn&) = delete;

 private:
  FourCC which_;
  Movie movie_;
  bool on_;
};

bool FindDescriptionIndex(const MFH_TrackFragment& fragment, uint32_t* index) {
  if (fragment.tfhdFlags & kMFH_TfhdSampleDescriptionIndex) {
    *index = fragment.sampleDescriptionIndex;
    return true;
  }
  if (!fragment.extendsDefaults) return false;
  *index = fragment.extendsDefaults->defaultSampleDescriptionIndex;
  return true;
}

// A staged table for the track with the media's own description of that index.
OSErr BeginStaging(MFH_TrackEntry* entry, Media media, uint32_t descriptionIndex) {
  UniqueHandle description(HostMakeHandle(0));
  if (!description) {
    OSErr error = HostLastAllocError();
    return error ? error : kMemFullErr;
  }
  HostGetMediaSampleDescription(media, int32_t(descriptionIndex), description.get());
  if (OSErr error = HostLastMovieError()) return error;
  SampleTable created = nullptr;
  OSErr error =
      HostCreateSampleTable(DefaultAllocator(), HostGetMediaTimeScale(media), 0, &created);
  UniqueSampleTable table(created);
  if (error) return error;
  int64_t descriptionID = 0;
  error = HostAddSampleDescriptionToTable(table.get(), description.get(), int32_t(descriptionIndex),
                                          &descriptionID);
  if (error) return error;
  // The counts are 0 while nothing is staged: the track table starts cleared and TakeStaged
  // clears them.
  entry->staged = std::move(table);
  entry->stagedDescription = descriptionIndex;
  entry->stagedDescriptionID = descriptionID;
  return 0;
}

// Ends the staging of the track and hands its table over.
UniqueSampleTable TakeStaged(MFH_TrackEntry* entry) {
  UniqueSampleTable table = std::move(entry->staged);
  entry->stagedSamples = 0;
  entry->stagedAdded = 0;
  entry->stagedAddedDuration = 0;
  entry->stagedRecords = 0;
  return table;
}

// Stages the run's records; *sampleCount receives their samples.
OSErr StageRecords(const MFH_TrackFragment& fragment, MFH_TrackEntry* entry,
                   uint64_t* sampleCount) {
  uint64_t count = 0;
  for (const MFH_SampleRecord& r : fragment.records) {
    OSErr error = HostAddSampleReferencesToTable(entry->staged.get(), int64_t(r.dataOffset),
                                                 r.dataSize, r.decodeDuration, r.compositionOffset,
                                                 int64_t(r.sampleCount), r.sampleFlags,
                                                 entry->stagedDescriptionID, nullptr);
    if (error) return error;
    count += r.sampleCount;
  }
  *sampleCount = count;
  return 0;
}

// The media's decode duration must stay countable in 32 bits: past that, the import of
// fragments ends and the movie says why.
OSErr StopAtDurationLimit(MFH_State* state) {
  state->done = 1;
  const int32_t reason = kMediaTooLong;
  if (OSErr error =
          HostSetMovieProperty(state->movie, box::kMoov, "nope"_4cc, sizeof reason, &reason))
    return error;
  return kMediaTooLong;
}

struct DisplaySpan {
  int64_t start;
  int64_t end;
};

// Media time before 0 cannot be placed on a track: samples that negative composition offsets
// show earlier are placed from 0.
DisplaySpan DisplaySpanOf(Media media) {
  return {std::max<int64_t>(HostGetMediaDisplayStartTime(media), 0),
          std::max<int64_t>(HostGetMediaDisplayEndTime(media), 0)};
}

// Puts the media time that the samples added on the track: new time before everything that
// was shown goes in front of the track's first edit, new time after it at the end of the track
// (or after an empty edit that an empty-duration fragment left).
OSErr PlaceOnTrack(MFH_State* state, uint32_t trackID, Track track, DisplaySpan before,
                   DisplaySpan after) {
  int64_t from = before.end;
  int64_t length = after.end - before.end;
  if (after.start > before.start) {
    from = after.start;
    length = after.end - after.start;
  } else if (after.start < before.start) {
    OSErr error = HostInsertMediaSegment(track, HostGetTrackOffset(track), TimeValue(after.start),
                                         TimeValue(before.start - after.start), kMFH_NormalRate);
    if (error) return error;
  }
  if (length <= 0) return 0;
  int64_t position = MFH_TakePendingEmptyEdit(state, trackID, track);
  if (position > kLongestMedia) return kParamErr;
  return HostInsertMediaSegment(track, TimeValue(position), TimeValue(from), TimeValue(length),
                                kMFH_NormalRate);
}

bool HasCompositionOffsets(const MFH_TrackFragment& fragment) {
  return std::any_of(fragment.records.begin(), fragment.records.end(),
                     [](const MFH_SampleRecord& r) { return r.compositionOffset != 0; });
}

// The media shows each sample at its decode time, from 0 to the end of its decode duration.
bool ShowsAtDecodeTimes(Media media) {
  return HostGetMediaDisplayStartTime(media) == 0 &&
         HostGetMediaDisplayEndTime(media) == HostGetMediaDecodeDuration(media);
}

// Adds the staged samples after those added before, up to the first `upTo`, to the track's
// media and places them on the track; the table stays for more.
OSErr AddPending(MFH_State* state, MFH_TrackEntry* entry, uint64_t upTo) {
  if (!entry->staged || upTo <= entry->stagedAdded) return 0;
  const uint64_t first = entry->stagedAdded + 1;
  const uint64_t count = upTo - entry->stagedAdded;
  entry->stagedAdded = upTo;
  MovieSwitchOn switchOn("dbcs"_4cc, state->movie);
  Track track = entry->track;
  Media media = HostGetTrackMedia(track);
  if (!media) return kParamErr;
  DisplaySpan before = DisplaySpanOf(media);
  // The host counts the samples to add, not the records that hold them.
  if (OSErr error = HostAddSampleTableToMedia(media, entry->staged.get(), int64_t(first),
                                              int64_t(count), nullptr))
    return error;
  entry->stagedAddedDuration = HostGetSampleTableDecodeDuration(entry->staged.get(), 0);
  return PlaceOnTrack(state, entry->trackID, track, before, DisplaySpanOf(media));
}

// Adds the staged samples up to the first `upTo` and ends the staging.
OSErr AddStaged(MFH_State* state, MFH_TrackEntry* entry, uint64_t upTo) {
  OSErr error = AddPending(state, entry, upTo);
  TakeStaged(entry);  // released here
  return error;
}

}  // namespace

OSErr MFH_AddSamples(MFH_State* state, MFH_TrackFragment* fragment) {
  if (state->done) return kMediaTooLong;
  MovieSwitchOn switchOn("dbcs"_4cc, state->movie);
  Track track = HostGetTrackByID(state->movie, fragment->trackID);
  if (!track) return kFragmentSequenceErr;
  Media media = HostGetTrackMedia(track);
  if (!media) return kParamErr;
  uint32_t descriptionIndex = 0;
  if (!FindDescriptionIndex(*fragment, &descriptionIndex)) return kNoSampleDescriptionErr;
  if (OSErr error = MFH_CreateTrackTable(state)) return error;
  MFH_TrackEntry* entry = MFH_FindTrackEntry(state, fragment->trackID);
  if (!entry || entry->track != track) return kFragmentSequenceErr;
  if (entry->staged && (entry->stagedDescription != descriptionIndex ||
                        entry->stagedRecords >= kMFH_MostStagedRecords)) {
    if (OSErr error = MFH_AddStagedSamplesOf(state, entry)) return error;
  }
  // Gathered samples are placed on the track as one stretch, which is what placing them one
  // fragment after another gives only while every sample shows at its decode time.
  bool addNow = HasCompositionOffsets(*fragment);
  if (addNow) {
    if (OSErr error = AddPending(state, entry, entry->stagedSamples)) return error;
  } else if (!entry->staged || entry->stagedAdded == entry->stagedSamples) {
    addNow = !ShowsAtDecodeTimes(media);
  }
  if (!entry->staged) {
    if (OSErr error = BeginStaging(entry, media, descriptionIndex)) return error;
  }
  // A run that cannot be staged whole adds nothing: the samples before it go to the media.
  const uint64_t before = entry->stagedSamples;
  uint64_t sampleCount = 0;
  if (OSErr error = StageRecords(*fragment, entry, &sampleCount)) {
    AddStaged(state, entry, before);
    return error;
  }
  // The samples not yet added and those of the run must fit the media's duration.
  const int64_t pending =
      HostGetSampleTableDecodeDuration(entry->staged.get(), 0) - entry->stagedAddedDuration;
  if (pending > kLongestMedia - HostGetMediaDecodeDuration(media)) {
    if (OSErr error = AddStaged(state, entry, before)) return error;
    return StopAtDurationLimit(state);
  }
  entry->stagedSamples += sampleCount;
  entry->stagedRecords += uint32_t(fragment->records.size());
  return addNow ? AddPending(state, entry, entry->stagedSamples) : OSErr(0);
}

OSErr MFH_AddStagedSamplesOf(MFH_State* state, MFH_TrackEntry* entry) {
  return entry ? AddStaged(state, entry, entry->stagedSamples) : OSErr(0);
}

OSErr MFH_AddStagedSamples(MFH_State* state) {
  OSErr first = 0;
  for (MFH_TrackEntry& entry : state->trackTable.Entries()) {
    OSErr error = MFH_AddStagedSamplesOf(state, &entry);
    if (!first) first = error;
  }
  return first;
}

}  // namespace lv
