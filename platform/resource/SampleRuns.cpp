#include "platform/resource/SampleRuns.h"

#include <algorithm>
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
  explicit RunBatches(lv::MediaRecord& media) : media_(media) {
    for (const lvp::SampleDescription& d : media.Descriptions())
      choices_.push_back({d.bytes, choices_.size() + 1});
    batch_.reserve(kRunsPerBatch);
    listedSizes_.reserve(kRunsPerBatch);
    sizes_.reserve(kSizesPerBatch);  // never grown: the batch's runs point into it
  }

  // `samples` are samples of one size.
  lv::OSErr Add(const lvp::SampleRun& samples) {
    if (run_.count > 0 && SharesAllButSize(run_, samples) &&
        samples.dataOffset == EndOf(run_, bytes_)) {
      if (!listed_ && samples.size == run_.size) {
        if (run_.count <= UINT32_MAX - samples.count) {
          run_.count += samples.count;
          bytes_ += uint64_t(samples.size) * samples.count;
          return lv::kNoErr;
        }
      } else if (List(samples)) {
        return lv::kNoErr;
      }
    }
    if (lv::OSErr error = Close()) return error;
    run_ = samples;
    bytes_ = uint64_t(samples.size) * samples.count;
    listed_ = false;
    return lv::kNoErr;
  }

  lv::OSErr Finish() {
    if (lv::OSErr error = Close()) return error;
    return Flush();
  }

 private:
  // Lists the sizes of the run and of `samples` after them, when they fit beside the batch's.
  bool List(const lvp::SampleRun& samples) {
    size_t listing = listed_ ? 0 : run_.count;
    if (sizes_.capacity() - sizes_.size() < listing + uint64_t(samples.count)) return false;
    if (!listed_) {
      listedFrom_ = sizes_.size();
      sizes_.insert(sizes_.end(), run_.count, run_.size);
      listed_ = true;
    }
    sizes_.insert(sizes_.end(), samples.count, samples.size);
    run_.count += samples.count;
    bytes_ += uint64_t(samples.size) * samples.count;
    return true;
  }

  lv::OSErr Close() {
    if (run_.count == 0) return lv::kNoErr;
    if (listed_) {
      listedSizes_.resize(batch_.size());
      listedSizes_.push_back(lvp::ListedSizes(sizes_).subspan(listedFrom_));
    }
    batch_.push_back(run_);
    run_.count = 0;
    listed_ = false;
    bool full = batch_.size() == kRunsPerBatch || sizes_.size() > kSizesPerBatch / 2;
    return full ? Flush() : lv::kNoErr;
  }

  lv::OSErr Flush() {
    lv::OSErr error = media_.AppendRuns(batch_, choices_, listedSizes_);
    batch_.clear();
    listedSizes_.clear();
    sizes_.clear();
    // The tables were checked: values the media refuses are beyond what it can represent.
    return error == lv::kParamErr ? lv::kInvalidMovieResource : error;
  }

  lv::MediaRecord& media_;
  std::vector<lvp::DescriptionChoice> choices_;
  std::vector<lvp::SampleRun> batch_;
  std::vector<lvp::ListedSizes> listedSizes_;  // by place in the batch, up to its last listed run
  std::vector<uint32_t> sizes_;
  lvp::SampleRun run_ = Empty();  // the run being gathered
  uint64_t bytes_ = 0;            // of its samples
  bool listed_ = false;           // its sizes are listed, from listedFrom_ in sizes_
  size_t listedFrom_ = 0;
};

}  // namespace

lv::OSErr AddSamples(const SampleTables& tables, lv::MediaRecord& media) {
  RunBatches batches(media);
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
      uint32_t alike = std::min({chunk.samples - s, sizes.Alike(), durations.Alike(),
                                 offsets ? offsets->Alike() : IteratorBase::kAllAlike, sync.Alike(),
                                 dependencies.Alike()});
      lvp::SampleRun samples;
      samples.dataOffset = offset;
      samples.size = sizes.Next();
      samples.duration = durations.Next();
      uint32_t composition = offsets ? offsets->Next() : 0;
      samples.compositionOffset = signedOffsets ? int64_t(int32_t(composition)) : composition;
      samples.flags = dependencies.Next() | (sync.Next() ? 0 : lvp::kSampleNotSync);
      samples.descriptionIndex = chunk.description;
      samples.count = alike;
      sizes.Skip(alike - 1);
      durations.Skip(alike - 1);
      if (offsets) offsets->Skip(alike - 1);
      sync.Skip(alike - 1);
      dependencies.Skip(alike - 1);
      offset += uint64_t(samples.size) * alike;
      s += alike;
      if (lv::OSErr error = batches.Add(samples)) return error;
    }
  }
  bool failed = chunks.Failed() || sizes.Failed() || durations.Failed() ||
                (offsets && offsets->Failed()) || sync.Failed() || dependencies.Failed();
  if (failed) return lv::kInvalidMovieResource;
  return batches.Finish();
}

}  // namespace lvp::resource
