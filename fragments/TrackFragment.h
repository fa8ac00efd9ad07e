// The working record of one track fragment ('traf'), which its header ('tfhd') fills and its
// runs, edits and empty edits read, and the flags of 'tfhd' (ISO/IEC 14496-12, 8.8.7).
#pragma once

#include <cstdint>
#include <span>

#include "fragments/RunRecords.h"
#include "fragments/TrackTable.h"

namespace lv {

constexpr uint32_t kMFH_TfhdBaseDataOffset = 0x000001;
constexpr uint32_t kMFH_TfhdSampleDescriptionIndex = 0x000002;
constexpr uint32_t kMFH_TfhdDefaultDuration = 0x000008;
constexpr uint32_t kMFH_TfhdDefaultSize = 0x000010;
constexpr uint32_t kMFH_TfhdDefaultFlags = 0x000020;
constexpr uint32_t kMFH_TfhdDurationIsEmpty = 0x010000;
constexpr uint32_t kMFH_TfhdDefaultBaseIsMoof = 0x020000;

// Zero-filled at the start of each 'traf'.
struct MFH_TrackFragment {
  uint32_t trackID;
  const MFH_TrackDefaults* extendsDefaults;  // the track's 'trex' defaults, or none
  uint32_t tfhdFlags;                        // version in the top 8 bits, flags in the low 24
  uint32_t sampleDescriptionIndex;           // tfhd flag 0x000002
  uint32_t defaultSampleDuration;            // tfhd flag 0x000008
  uint32_t defaultSampleSize;                // tfhd flag 0x000010
  uint16_t defaultSampleFlags;               // tfhd flag 0x000020, upper half
  uint16_t defaultDegradationPriority;       // lower half
  uint64_t baseDataOffset;  // file offset to which the runs' data offsets are added
  // The records of the run being added, held by the state's runRecords for that run.
  std::span<const MFH_SampleRecord> records;
};

}  // namespace lv
