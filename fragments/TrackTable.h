// The fragment import's table of the movie's tracks: their IDs, their 'trex' defaults, the
// empty edits that wait for their next samples and the samples staged for their media.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "fragments/BlockArray.h"
#include "host/HostOperations.h"
#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

struct SampleTableReleaser {
  void operator()(SampleTableRecord* table) const { HostReleaseSampleTable(table); }
};
using UniqueSampleTable = std::unique_ptr<SampleTableRecord, SampleTableReleaser>;

// The defaults of one 'trex' box, in the order of its payload.
struct MFH_TrackDefaults {
  uint32_t trexVersionAndFlags;
  uint32_t trexTrackID;
  uint32_t defaultSampleDescriptionIndex;  // from 1
  uint32_t defaultSampleDuration;          // media time scale
  uint32_t defaultSampleSize;              // bytes
  uint16_t defaultSampleFlags;             // upper half of the 32-bit sample flags
  uint16_t defaultDegradationPriority;     // lower half
};

// One per track of the movie, in the movie's track order.
struct MFH_TrackEntry {
  uint32_t trackID = 0;
  Track track = nullptr;
  uint8_t pendingEmptyEdit = 0;      // an empty-duration track fragment waits for the next samples
  int32_t pendingEmptyDuration = 0;  // its duration
  uint8_t hasDefaults = 0;           // a 'trex' was taken: `defaults` is valid
  MFH_TrackDefaults defaults{};
  // Samples of consecutive fragments gather here and go to the media together, so that the
  // host's tables and the track's edits grow by runs rather than by fragments.
  UniqueSampleTable staged;         // or none
  uint32_t stagedDescription = 0;   // the media's description index of the staged samples
  int64_t stagedDescriptionID = 0;  // its ID in the staged table
  uint64_t stagedSamples = 0;       // in the staged table
  uint64_t stagedAdded = 0;         // the first of them, already added to the media
  int64_t stagedAddedDuration = 0;  // their decode duration
  uint32_t stagedRecords = 0;
};

// Made on first need, it captures the tracks the movie has then; tracks added later are not in
// it.
class MFH_TrackTable {
 public:
  bool Exists() const { return !entries_.Empty(); }
  // The first `count` tracks of the movie, unless the table exists. An allocation error leaves
  // no table.
  OSErr Create(Movie movie, uint32_t count);
  // The entry of the track with that ID, or none (also when there is no table).
  MFH_TrackEntry* Find(uint32_t trackID);
  std::span<MFH_TrackEntry> Entries() { return entries_.Elements(); }

 private:
  MFH_BlockArray<MFH_TrackEntry> entries_;
};

// The state's table, of the trackCount tracks the movie had when the import ran.
OSErr MFH_CreateTrackTable(MFH_State* state);
MFH_TrackEntry* MFH_FindTrackEntry(MFH_State* state, uint32_t trackID);

}  // namespace lv
