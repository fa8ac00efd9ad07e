#include "platform/resource/SampleRuns.h"

#include <algorithm>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/Sample.h"
#include "platform/resource/SampleTableIterators.h"

namespace lvp::resource {
namespace {

constexpr size_t kRunsPerBatch = 1024;

// Whether `next`, samples back to back, can join `run`.
bool Continues(const lvp::SampleRun& run, const lvp::SampleRun& next) {
  return run.count > 0 && next.size == run.size && next.duration == run.duration &&
         next.compositionOffset == run.compositionOffset && next.flags == run.flags &&
         next.descriptionIndex == run.descriptionIndex &&
         next.dataOffset == run.dataOffset + uint64_t(run.size) * run.count;
}

class RunBatches {
 public:
  explicit RunBatches(lv::MediaRecord& media) : media_(media) {
    for (const lvp::SampleDescription& d : media.Descriptions())
      choices_.push_back({d.bytes, choices_.size() + 1});
    batch_.reserve(kRunsPerBatch);
  }

  lv::OSErr Add(const lvp::SampleRun& run) {
    batch_.push_back(run);
    return batch_.size() == kRunsPerBatch ? Flush() : lv::kNoErr;
  }

  lv::OSErr Flush() {
    lv::OSErr error = media_.AppendRuns(batch_, choices_);
    batch_.clear();
    // The tables were checked: values the media refuses are beyond what it can represent.
    return error == lv::kParamErr ? lv::kInvalidMovieResource : error;
  }

 private:
  lv::MediaRecord& media_;
  std::vector<lvp::DescriptionChoice> choices_;
  std::vector<lvp::SampleRun> batch_;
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

  lvp::SampleRun run;
  run.count = 0;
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
      if (Continues(run, samples)) {
        run.count += alike;
        continue;
      }
      if (run.count > 0) {
        if (lv::OSErr error = batches.Add(run)) return error;
      }
      run = samples;
    }
  }
  if (run.count > 0) {
    if (lv::OSErr error = batches.Add(run)) return error;
  }
  bool failed = chunks.Failed() || sizes.Failed() || durations.Failed() ||
                (offsets && offsets->Failed()) || sync.Failed() || dependencies.Failed();
  if (failed) return lv::kInvalidMovieResource;
  return batches.Flush();
}

}  // namespace lvp::resource
