// The host operations on sample tables that importers fill before adding them to a media.
#include <vector>

#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/HandleBytes.h"
#include "platform/movie/Movie.h"
#include "platform/movie/OperationFrame.h"
#include "platform/movie/StagedSampleTable.h"

using lv::SampleTableRecord;

// The allocator of the base services is not needed: the table lives in the host's own memory.
lv::OSErr lvp::HostCreateSampleTable(lv::BaseAllocator, lv::TimeScale timeScale, int32_t,
                                     lv::SampleTable* table) {
  return RunMovieOp([&] {
    if (!table) return lv::kParamErr;
    *table = nullptr;
    // The output is already null here, so a refused scale or a failed allocation leaves the caller
    // no stale table.
    if (timeScale <= 0) return lv::kParamErr;
    ThrowIfAllocationFails();
    *table = new SampleTableRecord(timeScale);
    return lv::kNoErr;
  });
}

lv::OSErr lvp::HostAddSampleDescriptionToTable(lv::SampleTable table, lv::Handle description,
                                               int32_t mediaIndex, int64_t* descriptionID) {
  return Apply(table, [&](SampleTableRecord& t) {
    if (!description || mediaIndex < 0) return lv::kParamErr;
    ThrowIfAllocationFails();
    size_t id = t.AddDescription(HandleBytes(description), size_t(mediaIndex));
    // The ID is the description's place counted from 1, so 0 never names one.
    if (descriptionID) *descriptionID = int64_t(id);
    return lv::kNoErr;
  });
}

lv::OSErr lvp::HostAddSampleReferencesToTable(lv::SampleTable table, int64_t dataOffset,
                                              uint32_t dataSize, int64_t decodeDuration,
                                              int64_t compositionOffset, int64_t sampleCount,
                                              uint32_t sampleFlags, int64_t descriptionID,
                                              int64_t* newSample) {
  return Apply(table, [&](SampleTableRecord& t) {
    // Checked while still signed and 64 bits wide: a negative offset would become a huge one in
    // the casts below, and an ID of 2^32 + 1 would narrow to 1.
    if (dataOffset < 0 || sampleCount < 0 || descriptionID <= 0 ||
        descriptionID > int64_t(t.Descriptions().size()))
      return lv::kParamErr;
    ThrowIfAllocationFails();
    StagedReference reference{
        uint64_t(dataOffset),  dataSize,    decodeDuration,         compositionOffset,
        uint64_t(sampleCount), sampleFlags, uint32_t(descriptionID)};
    uint64_t first = 0;
    if (lv::OSErr error = t.AddReferences(reference, first)) return error;
    // Written only on success; for a count of 0 it is the number the next sample would get.
    if (newSample) *newSample = int64_t(first);
    return lv::kNoErr;
  });
}

int64_t lvp::HostGetSampleTableDecodeDuration(lv::SampleTable table, int32_t) {
  return Query(table, [](SampleTableRecord& t) { return t.DecodeDuration(); });
}

lv::OSErr lvp::HostAddSampleTableToMedia(lv::Media media, lv::SampleTable table,
                                         int64_t firstSample, int64_t count,
                                         lv::TimeValue64* decodeTime) {
  // The staged table is only read here, so it remains the caller's to release and can be added
  // again.
  return Apply(media, [&](lv::MediaRecord& m) {
    // Times of another scale would be taken for the media's own.
    if (!table || firstSample < 1 || count < 0 || table->Scale() != m.Scale()) return lv::kParamErr;
    ThrowIfAllocationFails();
    std::vector<SampleRun> runs;
    // A range that reaches outside the table fails here, before the media is touched.
    if (lv::OSErr error = table->RunsOf(uint64_t(firstSample), uint64_t(count), runs)) return error;
    // Read before the append, which moves the end: for a media lasting 3000 that gains 500, the
    // new samples start at 3000, not 3500.
    int64_t firstTime = m.DecodeDuration();
    // The runs name descriptions by the table's own numbers, so the choices go along in the same
    // order: number 1 is the first choice.
    if (lv::OSErr error = m.AppendRuns(runs, table->Choices())) return error;
    if (decodeTime) *decodeTime = firstTime;
    return lv::kNoErr;
  });
}

void lvp::HostReleaseSampleTable(lv::SampleTable table) {
  // The handle is the record itself and must not be used afterwards; deleting null does nothing.
  delete table;
}
