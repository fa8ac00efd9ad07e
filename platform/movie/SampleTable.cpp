#include "platform/movie/SampleTable.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "host/HostErrors.h"

namespace lvp {
namespace {

// Whether `count` more samples of `run` keep every total of the table representable.
bool RunFits(const SampleRun& run, uint32_t samples, int64_t decodeDuration) {
  constexpr int64_t kMaxTime = std::numeric_limits<int64_t>::max();
  constexpr uint64_t kMaxOffset = std::numeric_limits<uint64_t>::max();
  if (run.count > std::numeric_limits<uint32_t>::max() - samples) return false;
  if (run.duration > 0 && run.duration > (kMaxTime - decodeDuration) / int64_t(run.count))
    return false;
  uint64_t bytes = uint64_t(run.size) * run.count;
  if (run.dataOffset > kMaxOffset - bytes) return false;
  // A display time must stay representable too.
  int64_t end = decodeDuration + run.duration * int64_t(run.count);
  return run.compositionOffset <= 0
             ? end >= std::numeric_limits<int64_t>::min() - run.compositionOffset
             : end <= kMaxTime - run.compositionOffset;
}

}  // namespace

void SampleTable::Reserve(size_t runs) {
  Reserve(runs, UINT64_MAX);
}

void SampleTable::Reserve(size_t runs, uint64_t samples) {
  sizes_.Reserve(runs, samples);
  durations_.Reserve(runs);
  compositionOffsets_.Reserve(runs, samples);
  descriptions_.Reserve(runs);
  flags_.Reserve(runs);
  sync_.Reserve(runs);
  chunks_.Reserve(runs);
}

lv::OSErr SampleTable::Append(const SampleRun& run) {
  return AppendAll({&run, 1});
}

lv::OSErr SampleTable::AppendAll(std::span<const SampleRun> runs) {
  uint32_t samples = Count();
  uint32_t added = 0;
  int64_t decodeDuration = DecodeDuration();
  for (const SampleRun& run : runs) {
    if (run.count == 0) continue;
    if (run.duration < 0 || run.descriptionIndex == 0) return lv::kParamErr;
    if (!RunFits(run, samples, decodeDuration)) return lv::kParamErr;
    samples += run.count;
    added += run.count;
    decodeDuration += run.duration * int64_t(run.count);
  }
  try {
    Reserve(runs.size(), added);
  } catch (const std::bad_alloc&) {
    return lv::kMemFullErr;
  }
  for (const SampleRun& run : runs) Commit(run);
  sizes_.Trim();
  compositionOffsets_.Trim();
  return lv::kNoErr;
}

void SampleTable::Commit(const SampleRun& run) {
  if (run.count == 0) return;
  int64_t decodeStart = durations_.Total();
  int64_t first = decodeStart + run.compositionOffset;
  int64_t end = decodeStart + run.duration * int64_t(run.count) + run.compositionOffset;
  displayStart_ = Count() == 0 ? first : std::min(displayStart_, first);
  displayEnd_ = Count() == 0 ? end : std::max(displayEnd_, end);

  // A chunk holds samples of one description, as the chunks of a movie file do.
  bool sameDescription = Count() > 0 && descriptions_.Runs().back().value == run.descriptionIndex;
  chunks_.Append(run.dataOffset, run.count, uint64_t(run.size) * run.count, sizes_.Total(),
                 run.inMemory, sameDescription);
  sizes_.Append(run.size, run.count);
  durations_.Append(run.duration, run.count);
  compositionOffsets_.Append(run.compositionOffset, run.count);
  descriptions_.Append(run.descriptionIndex, run.count);
  flags_.Append(run.flags & ~kSampleNotSync, run.count);
  sync_.Append((run.flags & kSampleNotSync) == 0, run.count);
}

Sample SampleTable::At(uint32_t number) const {
  uint32_t index = number - 1;
  Sample sample;
  sample.number = number;
  sample.size = sizes_.At(index);
  size_t chunk = chunks_.ChunkOf(index);
  sample.inMemory = chunks_.Chunks()[chunk].inMemory;
  sample.dataOffset = chunks_.OffsetOf(index, sizes_.SumBefore(index));
  sample.decodeTime = durations_.SumBefore(index);
  sample.duration = durations_.At(index);
  sample.compositionOffset = compositionOffsets_.At(index);
  sample.descriptionIndex = descriptions_.At(index);
  sample.sync = sync_.IsSync(index);
  sample.flags = flags_.At(index) | (sample.sync ? 0 : kSampleNotSync);
  return sample;
}

uint32_t SampleTable::NumberAtDecodeTime(int64_t time) const {
  uint32_t index = durations_.IndexAt(time);
  return index < Count() ? index + 1 : 0;
}

size_t SampleTable::MemoryBytes() const {
  return sizeof *this + sizes_.MemoryBytes() + durations_.MemoryBytes() +
         compositionOffsets_.MemoryBytes() + descriptions_.MemoryBytes() + flags_.MemoryBytes() +
         sync_.MemoryBytes() + chunks_.MemoryBytes();
}

}  // namespace lvp
