// The sample records of a run ('trun'): what one call of HostAddSampleReferencesToTable
// takes, and the block that holds them for one run at a time.
#pragma once

#include <cstdint>
#include <span>

#include "fragments/BlockArray.h"
#include "host/HostTypes.h"

namespace lv {

struct MFH_SampleRecord {
  uint64_t dataOffset;
  uint32_t dataSize;          // of one sample
  int64_t decodeDuration;     // of one sample, media time scale
  int64_t compositionOffset;  // of one sample; 0 when the run has none
  uint64_t sampleCount;       // consecutive samples alike
  uint32_t sampleFlags;       // the host's sample flags
};

// A block for more records than this is released after its run.
constexpr uint32_t kMFH_KeptRunRecords = 1024;

// The records of the run being read. The block serves run after run, and grows when a run
// needs more; consecutive samples alike in every value share one record.
class MFH_RunRecords {
 public:
  // Begins a run of at most `capacity` records; the records of the run before are forgotten.
  OSErr Begin(uint64_t capacity);
  // A record that continues the last one with equal values joins it.
  void Add(const MFH_SampleRecord& record);
  std::span<const MFH_SampleRecord> Records() const { return {block_.Data(), count_}; }
  // Ends the run: a block grown past kMFH_KeptRunRecords goes with it.
  void End();
  // The records the block holds.
  uint32_t Capacity() const { return block_.Size(); }

 private:
  MFH_BlockArray<MFH_SampleRecord> block_;
  uint32_t count_ = 0;
};

}  // namespace lv
