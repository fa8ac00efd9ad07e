// Sample runs ('trun', ISO/IEC 14496-12, 8.8.8): each sample's duration, size and flags from
// the run, else the track fragment's defaults, else the track's 'trex' defaults; consecutive
// samples alike in every value become one record.
#include "fragments/TrackRuns.h"

#include <algorithm>

#include "base/ByteCursor.h"
#include "fragments/FragmentSamples.h"
#include "fragments/FragmentState.h"
#include "fragments/RunRecords.h"
#include "fragments/TrackFragment.h"
#include "host/HostErrors.h"

namespace lv {
namespace {

constexpr uint32_t kPerSampleFields[] = {kMFH_TrunSampleDuration, kMFH_TrunSampleSize,
                                         kMFH_TrunSampleFlags, kMFH_TrunCompositionOffset};
constexpr uint32_t kFieldSize = 4;
// The most samples a run may declare: the count whose records of 40 bytes would fit in
// 2^32 - 16 bytes.
constexpr uint32_t kMostSamples = 107374182;

struct RunHeader {
  uint32_t flags = 0;
  uint32_t sampleCount = 0;
  int32_t dataOffset = 0;  // 0 when absent
  uint16_t firstFlags = 0;
  uint32_t entrySize = 0;  // bytes of per-sample fields
};

bool ReadRunHeader(ByteCursor& cursor, RunHeader& header) {
  if (!cursor.Read32(header.flags) || !cursor.Read32(header.sampleCount)) return false;
  uint32_t dataOffset = 0;
  if ((header.flags & kMFH_TrunDataOffset) && !cursor.Read32(dataOffset)) return false;
  header.dataOffset = int32_t(dataOffset);
  uint32_t firstFlags = 0;
  if ((header.flags & kMFH_TrunFirstSampleFlags) && !cursor.Read32(firstFlags)) return false;
  header.firstFlags = uint16_t(firstFlags >> 16);
  for (uint32_t field : kPerSampleFields)
    if (header.flags & field) header.entrySize += kFieldSize;
  return true;
}

// The per-sample fields of one entry, those that the run's flags announce.
struct SampleEntry {
  uint32_t duration = 0;
  uint32_t size = 0;
  uint32_t flags = 0;
  uint32_t compositionOffset = 0;
};

bool ReadEntry(ByteCursor& cursor, uint32_t runFlags, SampleEntry& entry) {
  return (!(runFlags & kMFH_TrunSampleDuration) || cursor.Read32(entry.duration)) &&
         (!(runFlags & kMFH_TrunSampleSize) || cursor.Read32(entry.size)) &&
         (!(runFlags & kMFH_TrunSampleFlags) || cursor.Read32(entry.flags)) &&
         (!(runFlags & kMFH_TrunCompositionOffset) || cursor.Read32(entry.compositionOffset));
}

// Where a sample's value came from, which the detailed trace tells.
enum Source : uint8_t { kFromRun, kFromFirstSample, kFromTraf, kFromExtends, kUnknown };
constexpr size_t kSourceCount = 5;

template <class T>
struct Picked {
  T value;
  Source source;
};

// One value of the default cascade, with its trace lines by source.
template <class T>
struct CascadeField {
  uint32_t runFlag;
  uint32_t tfhdFlag;
  T MFH_TrackFragment::*fromTraf;
  T MFH_TrackDefaults::*fromExtends;
  const char* lines[kSourceCount];
};

constexpr CascadeField<uint32_t> kDuration{
    kMFH_TrunSampleDuration,
    kMFH_TfhdDefaultDuration,
    &MFH_TrackFragment::defaultSampleDuration,
    &MFH_TrackDefaults::defaultSampleDuration,
    {"\t\t\t\tsampleduration specified = %ld", nullptr,
     "\t\t\t\tsampleduration using traf default = %ld",
     "\t\t\t\tsampleduration using extends default = %ld",
     "\t\t\t\tdon't know how to fill in decodeDurationPerSample for this entry"}};

constexpr CascadeField<uint32_t> kSize{
    kMFH_TrunSampleSize,
    kMFH_TfhdDefaultSize,
    &MFH_TrackFragment::defaultSampleSize,
    &MFH_TrackDefaults::defaultSampleSize,
    {"\t\t\t\tsamplesize specified = %ld", nullptr, "\t\t\t\tsamplesize using traf default = %ld",
     "\t\t\t\tsamplesize using extends default = %ld",
     "\t\t\t\tdon't know how to fill in dataSizePerSample for this entry"}};

constexpr CascadeField<uint16_t> kFlags{
    kMFH_TrunSampleFlags,
    kMFH_TfhdDefaultFlags,
    &MFH_TrackFragment::defaultSampleFlags,
    &MFH_TrackDefaults::defaultSampleFlags,
    {"\t\t\t\tsample flags specified = %.8x", "\t\t\t\tfirst sample flags specified = %.8x",
     "\t\t\t\tsampleFlags using traf default = %.8x",
     "\t\t\t\tsampleFlags using extends default = %.8x",
     "\t\t\t\tdon't know how to fill in sampleFlags for this entry"}};

// A value that no box gives is 0.
template <class T>
Picked<T> Pick(const CascadeField<T>& field, uint32_t runFlags, T runValue,
               const MFH_TrackFragment& fragment) {
  if (runFlags & field.runFlag) return {runValue, kFromRun};
  if (fragment.tfhdFlags & field.tfhdFlag) return {fragment.*field.fromTraf, kFromTraf};
  if (fragment.extendsDefaults) return {fragment.extendsDefaults->*field.fromExtends, kFromExtends};
  return {T(0), kUnknown};
}

// A per-sample flags field wins over first_sample_flags for the first sample.
Picked<uint16_t> PickFlags(const RunHeader& run, const SampleEntry& entry, bool firstSample,
                           const MFH_TrackFragment& fragment) {
  bool fromFirst =
      firstSample && (run.flags & kMFH_TrunFirstSampleFlags) && !(run.flags & kMFH_TrunSampleFlags);
  if (fromFirst) return {run.firstFlags, kFromFirstSample};
  return Pick(kFlags, run.flags, uint16_t(entry.flags >> 16), fragment);
}

// The records a run needs room for: runs without per-sample fields have at most two kinds of
// sample, the first and the rest.
uint64_t RecordCapacity(const RunHeader& run) {
  return run.entrySize ? run.sampleCount : std::min<uint32_t>(run.sampleCount, 2);
}

// Ends the state's run on every path, so that a large block goes with its run.
class RunInProgress {
 public:
  explicit RunInProgress(MFH_RunRecords& records) : records_(records) {}
  ~RunInProgress() { records_.End(); }
  RunInProgress(const RunInProgress&) = delete;
  RunInProgress& operator=(const RunInProgress&) = delete;

 private:
  MFH_RunRecords& records_;
};

void LogRun(const MFH_State* state, const MFH_TrackFragment& fragment, const RunHeader& run,
            size_t payloadSize) {
  state->trace.Line(
      "\t\t'trun' trackID %ld, numSamples %ld, dataoffset %ld, trunFlags %.8x, length %ld",
      MFH_Low32(fragment.trackID), MFH_Low32(run.sampleCount), long(run.dataOffset), run.flags,
      MFH_Low32(payloadSize));
}

// The detailed lines of a sample; a record of several samples stands for the alike samples
// of a run without per-sample fields.
void LogSample(const MFH_State* state, uint32_t index, const RunHeader& run,
               const Picked<uint32_t>& duration, const Picked<uint32_t>& size,
               const Picked<uint16_t>& flags, const MFH_SampleRecord& record) {
  const MFH_Trace& trace = state->trace;
  trace.Line("\t\t\tsample %ld", MFH_Low32(index));
  trace.Line(kDuration.lines[duration.source], MFH_Low32(duration.value));
  trace.Line(kSize.lines[size.source], MFH_Low32(size.value));
  trace.Line(kFlags.lines[flags.source], unsigned(int16_t(flags.value)));
  if (run.flags & kMFH_TrunCompositionOffset)
    trace.Line("\t\t\t\tSampleCompositionTimeOffsetsPresent = %ld", long(record.compositionOffset));
  trace.Line("\t\t\t\tdataoffset = %ld", MFH_Low32(record.dataOffset));
  trace.Line("\t\t\t\tnumsamples = %ld", MFH_Low32(record.sampleCount));
}

// Reads the entries into records placed back to back from start; *runSize receives the
// bytes of the run's data.
OSErr BuildRecords(const MFH_State* state, const MFH_TrackFragment& fragment, const RunHeader& run,
                   ByteCursor& entries, uint64_t start, MFH_RunRecords& records,
                   uint64_t* runSize) {
  bool detailed = state->trace.Detailed();
  uint64_t size = 0;
  for (uint32_t i = 0; i < run.sampleCount;) {
    SampleEntry entry;
    if (!ReadEntry(entries, run.flags, entry)) return kInvalidMovieResource;
    // After the first, the samples of a run without per-sample fields are all alike and are
    // taken as one, but for those that the detailed trace still writes one by one.
    bool traced = detailed && i < kMFH_MostTracedAlikeSamples;
    uint32_t alike = run.entrySize == 0 && i > 0 && !traced ? run.sampleCount - i : 1;
    Picked<uint32_t> duration = Pick(kDuration, run.flags, entry.duration, fragment);
    Picked<uint32_t> sampleSize = Pick(kSize, run.flags, entry.size, fragment);
    Picked<uint16_t> flags = PickFlags(run, entry, i == 0, fragment);
    MFH_SampleRecord record{};
    record.dataOffset = start + size;
    record.dataSize = sampleSize.value;
    record.decodeDuration = duration.value;
    if (run.flags & kMFH_TrunCompositionOffset)
      record.compositionOffset = int32_t(entry.compositionOffset);
    record.sampleCount = alike;
    record.sampleFlags = MFH_ConvertSampleFlags(flags.value);
    if (detailed) LogSample(state, i, run, duration, sampleSize, flags, record);
    records.Add(record);
    size += uint64_t(record.dataSize) * alike;
    i += alike;
  }
  *runSize = size;
  return 0;
}

}  // namespace

// Bit 0 (not a sync sample) stays; redundancy, is-depended-on and depends-on (bits 4 to 9)
// move to bits 24 to 29; padding and degradation priority are dropped.
uint32_t MFH_ConvertSampleFlags(uint16_t isoFlagsUpper) {
  constexpr uint32_t kNotSync = 0x0001;
  constexpr uint32_t kDependencyBits = 0x03F0;
  constexpr int kDependencyShift = 20;
  return (isoFlagsUpper & kNotSync) |
         (uint32_t(isoFlagsUpper & kDependencyBits) << kDependencyShift);
}

OSErr MFH_HandleTrun(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes trunPayload,
                     uint64_t* baseOffset) {
  ByteCursor cursor(trunPayload);
  RunHeader run;
  if (!ReadRunHeader(cursor, run) || run.sampleCount > kMostSamples) return kInvalidMovieResource;
  // The box must hold exactly the entries it declares.
  if (uint64_t(run.sampleCount) * run.entrySize != cursor.Remaining()) return kInvalidMovieResource;
  // A run without data_offset begins where the previous run of the track fragment ended.
  int64_t start = int64_t(*baseOffset);
  if (run.flags & kMFH_TrunDataOffset) start = int64_t(fragment->baseDataOffset) + run.dataOffset;
  if (start < 0) return kInvalidMovieResource;
  MFH_RunRecords& records = state->runRecords;
  RunInProgress inProgress(records);
  if (OSErr error = records.Begin(RecordCapacity(run))) return error;
  LogRun(state, *fragment, run, trunPayload.size());
  uint64_t runSize = 0;
  if (OSErr error = BuildRecords(state, *fragment, run, cursor, uint64_t(start), records, &runSize))
    return error;
  *baseOffset = uint64_t(start) + runSize;
  if (records.Records().empty()) return 0;
  fragment->records = records.Records();
  OSErr error = MFH_AddSamples(state, fragment);
  fragment->records = {};
  return error;
}

}  // namespace lv
