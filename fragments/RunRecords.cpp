/*
 * Collects a run's sample records in a reused block: Begin makes room, Add merges or appends
 * within that capacity, End empties it.
 */
#include "fragments/RunRecords.h"

namespace lv {

namespace {

// A record of 3 samples of 200 bytes at offset 1000 is continued only by one at 1600.
bool Continues(const MFH_SampleRecord& last, const MFH_SampleRecord& next) {
  return next.dataSize == last.dataSize && next.decodeDuration == last.decodeDuration &&
         next.compositionOffset == last.compositionOffset && next.sampleFlags == last.sampleFlags &&
         next.dataOffset == last.dataOffset + last.sampleCount * last.dataSize;
}

}  // namespace

OSErr MFH_RunRecords::Begin(uint64_t capacity) {
  count_ = 0;
  return capacity <= block_.Size() ? OSErr(0) : block_.Allocate(capacity);
}

void MFH_RunRecords::Add(const MFH_SampleRecord& record) {
  MFH_SampleRecord* records = block_.Data();
  if (count_ > 0 && Continues(records[count_ - 1], record))
    records[count_ - 1].sampleCount += record.sampleCount;
  else
    records[count_++] = record;
}

void MFH_RunRecords::End() {
  count_ = 0;
  // Spans from Records() point into this block, so none may be used afterwards.
  if (block_.Size() > kMFH_KeptRunRecords) block_.Release();
}

}  // namespace lv
