/*
 * Takes runs of samples apart into one table per property and puts single samples together again
 * from those tables. A batch goes through AppendAll, which checks all of it against running
 * totals, reserves room, and only then lets Commit write, so a refused batch adds no samples.
 * Commit gives each table the same count, which keeps one index the same sample in all of them.
 * Callers number samples from 1 and the tables index from 0; At and NumberAtDecodeTime convert.
 */
#include "platform/movie/SampleTable.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "host/HostErrors.h"

namespace lvp {
namespace {

// The stretches of one size of a run: the run itself unless its sizes are listed.
template <class Visit>
void ForEachSizeStretch(const SampleRun& run, ListedSizes sizes, Visit visit) {
  if (sizes.empty()) {
    visit(run.size, run.count);
    return;
  }
  size_t start = 0;
  // The index runs one past the end so that the last stretch is visited too: sizes 5, 5, 7 give
  // (5, 2) at i = 2 and (7, 1) at i = 3.
  for (size_t i = 1; i <= sizes.size(); ++i) {
    if (i < sizes.size() && sizes[i] == sizes[start]) continue;
    visit(sizes[start], uint32_t(i - start));
    start = i;
  }
}

// The bytes of a run and the number of its stretches of one size, in passes simple enough to be
// taken several sizes at a time.
uint64_t BytesOf(const SampleRun& run, ListedSizes sizes) {
  if (sizes.empty()) return uint64_t(run.size) * run.count;
  uint64_t bytes = 0;
  for (uint32_t size : sizes) bytes += size;
  return bytes;
}
size_t StretchesOf(ListedSizes sizes) {
  size_t changes = 0;
  for (size_t i = 1; i < sizes.size(); ++i) changes += sizes[i] != sizes[i - 1];
  // An empty list counts as one stretch, which matches the single visit a run of one size gets.
  return changes + 1;
}

ListedSizes SizesOf(std::span<const ListedSizes> listed, size_t run) {
  // The list of lists may be shorter than the runs; a run past its end uses its own size.
  return run < listed.size() ? listed[run] : ListedSizes();
}

// Whether `count` more samples of `run`, `bytes` in all, keep every total of the table
// representable.
bool RunFits(const SampleRun& run, uint64_t bytes, uint32_t samples, int64_t decodeDuration) {
  constexpr int64_t kMaxTime = std::numeric_limits<int64_t>::max();
  constexpr uint64_t kMaxOffset = std::numeric_limits<uint64_t>::max();
  if (run.count > std::numeric_limits<uint32_t>::max() - samples) return false;
  // Dividing keeps the product from overflowing before it is tested. The count must not be 0 here,
  // which AppendAll ensures by skipping empty runs.
  if (run.duration > 0 && run.duration > (kMaxTime - decodeDuration) / int64_t(run.count))
    return false;
  if (run.dataOffset > kMaxOffset - bytes) return false;
  // A display time must stay representable too.
  int64_t end = decodeDuration + run.duration * int64_t(run.count);
  return run.compositionOffset <= 0
             ? end >= std::numeric_limits<int64_t>::min() - run.compositionOffset
             : end <= kMaxTime - run.compositionOffset;
}

}  // namespace

void SampleTable::Reserve(size_t runs) {
  // With no sample count to go by, the largest one makes the tables reserve for the worst case of
  // that many runs.
  Reserve(runs, runs, UINT64_MAX);
}

void SampleTable::Reserve(size_t runs, size_t sizeRuns, uint64_t samples) {
  sizes_.Reserve(sizeRuns, samples);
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

lv::OSErr SampleTable::AppendAll(std::span<const SampleRun> runs,
                                 std::span<const ListedSizes> listedSizes) {
  if (listedSizes.size() > runs.size()) return lv::kParamErr;
  uint32_t samples = Count();
  uint32_t added = 0;
  size_t sizeRuns = 0;
  int64_t decodeDuration = DecodeDuration();
  for (size_t r = 0; r < runs.size(); ++r) {
    const SampleRun& run = runs[r];
    ListedSizes sizes = SizesOf(listedSizes, r);
    // Tested before empty runs are skipped, so a list given for a run of no samples is an error.
    if (!sizes.empty() && sizes.size() != run.count) return lv::kParamErr;
    if (run.count == 0) continue;
    if (run.duration < 0 || run.descriptionIndex == 0) return lv::kParamErr;
    sizeRuns += StretchesOf(sizes);
    if (!RunFits(run, BytesOf(run, sizes), samples, decodeDuration)) return lv::kParamErr;
    // The totals move on within the batch, so each run is checked as if those before it were
    // already stored.
    samples += run.count;
    added += run.count;
    decodeDuration += run.duration * int64_t(run.count);
  }
  // Memory is obtained here, before the first Commit, because a failure halfway through the
  // commits would leave some runs added.
  try {
    Reserve(runs.size(), sizeRuns, added);
  } catch (const std::bad_alloc&) {
    return lv::kMemFullErr;
  }
  for (size_t r = 0; r < runs.size(); ++r) Commit(runs[r], SizesOf(listedSizes, r));
  // The room for sizes was an upper bound of up to four bytes a staged sample, while many sizes
  // end up in far fewer bytes.
  sizes_.Trim();
  compositionOffsets_.Trim();
  return lv::kNoErr;
}

void SampleTable::Commit(const SampleRun& run, ListedSizes sizes) {
  if (run.count == 0) return;
  int64_t decodeStart = durations_.Total();
  int64_t first = decodeStart + run.compositionOffset;
  int64_t end = decodeStart + run.duration * int64_t(run.count) + run.compositionOffset;
  // The first run sets both ends, since the initial 0 would otherwise count as a display time. At
  // decode time 1000, five samples of 100 with offset -200 span 800 to 1300.
  displayStart_ = Count() == 0 ? first : std::min(displayStart_, first);
  displayEnd_ = Count() == 0 ? end : std::max(displayEnd_, end);

  // A chunk holds samples of one description, as the chunks of a movie file do.
  bool sameDescription = Count() > 0 && descriptions_.Runs().back().value == run.descriptionIndex;
  // Count() and this total come from sizes_, so whatever needs the state before the run is read
  // ahead of the append below.
  uint64_t bytesBefore = sizes_.Total();
  ForEachSizeStretch(run, sizes,
                     [&](uint32_t size, uint32_t count) { sizes_.Append(size, count); });
  chunks_.Append(run.dataOffset, run.count, sizes_.Total() - bytesBefore, bytesBefore, run.inMemory,
                 sameDescription);
  durations_.Append(run.duration, run.count);
  compositionOffsets_.Append(run.compositionOffset, run.count);
  descriptions_.Append(run.descriptionIndex, run.count);
  // The sync bit is left out because sync_ keeps it; At puts it back.
  flags_.Append(run.flags & ~kSampleNotSync, run.count);
  sync_.Append((run.flags & kSampleNotSync) == 0, run.count);
}

Sample SampleTable::At(uint32_t number) const {
  uint32_t index = number - 1;
  Sample sample;
  sample.number = number;
  sample.size = sizes_.At(index);
  sample.inMemory = chunks_.InMemory(index);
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
