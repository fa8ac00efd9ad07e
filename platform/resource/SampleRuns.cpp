#include "platform/resource/SampleRuns.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/Sample.h"
#include "platform/resource/SampleTableIterators.h"

namespace lvp::resource {
namespace {

constexpr size_t kRunsPerBatch = 1024;
constexpr size_t kSizesPerBatch = 16384;  // sizes listed for the runs of a batch, at most

// The end of a run's bytes, given their size.
uint64_t EndOf(const lvp::SampleRun& run, uint64_t bytes) {
  return run.dataOffset + bytes;
}

// Whether `next`, samples back to back with `run`, differ from it in nothing but their size.
bool SharesAllButSize(const lvp::SampleRun& run, const lvp::SampleRun& next) {
  return next.duration == run.duration && next.compositionOffset == run.compositionOffset &&
         next.flags == run.flags && next.descriptionIndex == run.descriptionIndex;
}

lvp::SampleRun Empty() {
  lvp::SampleRun run;
  run.count = 0;
  return run;
}

// Gathers samples into runs and hands them to the media a batch at a time. Samples that differ
// only in size, back to back, become one run with their sizes listed, so that the media's other
// tables take one addition for all of them.
class RunBatches {
 public:
  // `listedSamples`: how many samples have their sizes listed in the tables.
  RunBatches(lv::MediaRecord& media, uint32_t listedSamples)
      : media_(media),
        capacity_(std::min<size_t>(kSizesPerBatch, listedSamples)),
        sizes_(std::make_unique_for_overwrite<uint32_t[]>(capacity_)) {
    for (const lvp::SampleDescription& d : media.Descriptions())
      choices_.push_back({d.bytes, choices_.size() + 1});
    batch_.reserve(kRunsPerBatch);
    if (capacity_ > 0) listedSizes_.reserve(kRunsPerBatch);
  }

  // `samples` are samples of one size.
  lv::OSErr Add(const lvp::SampleRun& samples) {
    if (Continues(samples) && !listed_ && samples.size == run_.size &&
        run_.count <= UINT32_MAX - samples.count) {
      run_.count += samples.count;
      bytes_ += uint64_t(samples.size) * samples.count;
      return lv::kNoErr;
    }
    if (lv::OSErr error = Close()) return error;
    run_ = samples;
    bytes_ = uint64_t(samples.size) * samples.count;
    return lv::kNoErr;
  }

  // `samples` are samples whose sizes, `samples.count` of them, are read from `sizes`; `bytes`
  // becomes their sum.
  lv::OSErr AddListed(lvp::SampleRun samples, SampleSizes& sizes, uint64_t& bytes) {
    bytes = 0;
    for (uint32_t left = samples.count; left > 0;) {
      if (!Continues(samples) || !List()) {
        if (lv::OSErr error = Close()) return error;
        run_ = samples;
        run_.count = 0;
        bytes_ = 0;
        listed_ = true;
        listedFrom_ = listedCount_;
      }
      // Closing a run that fills the list flushes the batch, so room is found on the next turn.
      size_t room = capacity_ - listedCount_;
      if (room == 0) {
        if (lv::OSErr error = Close()) return error;
        continue;
      }
      uint32_t taken = uint32_t(std::min<size_t>(left, room));
      uint64_t sum = sizes.ReadInto(sizes_.get() + listedCount_, taken);
      listedCount_ += taken;
      run_.count += taken;
      bytes_ += sum;
      bytes += sum;
      samples.dataOffset += sum;
      left -= taken;
    }
    return lv::kNoErr;
  }

  lv::OSErr Finish() {
    if (lv::OSErr error = Close()) return error;
    return Flush();
  }

 private:
  // Whether `samples` can join the run being gathered, as far as their sizes allow.
  bool Continues(const lvp::SampleRun& samples) const {
    return run_.count > 0 && SharesAllButSize(run_, samples) &&
           samples.dataOffset == EndOf(run_, bytes_);
  }

  // Lists the sizes of the run being gathered, when they fit beside the batch's.
  bool List() {
    if (listed_) return true;
    if (capacity_ - listedCount_ < run_.count) return false;
    listedFrom_ = listedCount_;
    std::fill_n(sizes_.get() + listedCount_, run_.count, run_.size);
    listedCount_ += run_.count;
    listed_ = true;
    return true;
  }

  lv::OSErr Close() {
    if (run_.count == 0) return lv::kNoErr;
    if (listed_) {
      listedSizes_.resize(batch_.size());
      listedSizes_.push_back(lvp::ListedSizes(sizes_.get() + listedFrom_, run_.count));
    }
    batch_.push_back(run_);
    run_.count = 0;
    listed_ = false;
    bool full = batch_.size() == kRunsPerBatch || listedCount_ > capacity_ / 2;
    return full ? Flush() : lv::kNoErr;
  }

  lv::OSErr Flush() {
    lv::OSErr error = media_.AppendRuns(batch_, choices_, listedSizes_);
    batch_.clear();
    listedSizes_.clear();
    listedCount_ = 0;
    return error;
  }

  lv::MediaRecord& media_;
  std::vector<lvp::DescriptionChoice> choices_;
  std::vector<lvp::SampleRun> batch_;
  std::vector<lvp::ListedSizes> listedSizes_;  // by place in the batch, up to its last listed run
  // The listed sizes of the batch's runs and of the run being gathered; never moved, as the
  // batch's runs point into it.
  size_t capacity_;
  std::unique_ptr<uint32_t[]> sizes_;
  size_t listedCount_ = 0;
  lvp::SampleRun run_ = Empty();  // the run being gathered
  uint64_t bytes_ = 0;            // of its samples
  bool listed_ = false;           // its sizes are listed, from listedFrom_ in sizes_
  size_t listedFrom_ = 0;
};

// The tables were checked against each other: values the media refuses (-50) are totals of
// times or offsets beyond what it can represent, which no one box holds.
lv::OSErr Refused(const SampleTables& tables, lv::OSErr error) {
  return error == lv::kParamErr ? RefuseValue(tables.stbl, 0) : error;
}

}  // namespace

lv::OSErr AddSamples(const SampleTables& tables, lv::MediaRecord& media) {
  RunBatches batches(media, tables.sizes.fieldBits != 0 ? tables.sampleCount : 0);
  Chunks chunks(tables);
  SampleSizes sizes(tables.sizes);
  CountedValues durations(tables.timeToSample);
  std::optional<CountedValues> offsets;
  if (tables.compositionOffsets) offsets.emplace(*tables.compositionOffsets);
  bool signedOffsets = tables.compositionOffsets && tables.compositionOffsets->version == 1;
  SyncSamples sync(tables.syncSamples);
  DependencyFlags dependencies(tables.dependencies);

  for (uint32_t c = 0; c < tables.chunkCount; ++c) {
    ChunkInfo chunk = chunks.Next();
    uint64_t offset = chunk.offset;
    for (uint32_t s = 0; s < chunk.samples;) {
      // The next samples that every table gives the same values, taken in one step.
      uint32_t alike = std::min({chunk.samples - s, durations.Alike(),
                                 offsets ? offsets->Alike() : IteratorBase::kAllAlike, sync.Alike(),
                                 dependencies.Alike()});
      lvp::SampleRun samples;
      samples.dataOffset = offset;
      samples.size = sizes.Constant();
      samples.duration = durations.Next();
      uint32_t composition = offsets ? offsets->Next() : 0;
      samples.compositionOffset = signedOffsets ? int64_t(int32_t(composition)) : composition;
      samples.flags = dependencies.Next() | (sync.Next() ? 0 : lvp::kSampleNotSync);
      samples.descriptionIndex = chunk.description;
      samples.count = alike;
      durations.Skip(alike - 1);
      if (offsets) offsets->Skip(alike - 1);
      sync.Skip(alike - 1);
      dependencies.Skip(alike - 1);
      s += alike;
      uint64_t bytes = uint64_t(samples.size) * alike;
      lv::OSErr error =
          sizes.Listed() ? batches.AddListed(samples, sizes, bytes) : batches.Add(samples);
      if (error) return Refused(tables, error);
      offset += bytes;
    }
  }
  bool failed = chunks.Failed() || sizes.Failed() || durations.Failed() ||
                (offsets && offsets->Failed()) || sync.Failed() || dependencies.Failed();
  // The tables were checked, so that no iterator runs out of entries: were one to, the tables
  // would disagree.
  if (failed) return RefuseValue(tables.stbl, 0);
  return Refused(tables, batches.Finish());
}

}  // namespace lvp::resource
