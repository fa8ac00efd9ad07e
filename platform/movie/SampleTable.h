// A media's samples in decode order, stored compactly: sizes and composition offsets in blocks
// encoded by what they hold, run-length tables of durations, description indices and flags,
// chunks for the offsets and the sorted sync samples. Look-ups by sample number and by decode time
// are binary searches.
#pragma once

#include <cstdint>
#include <span>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/movie/ChunkTable.h"
#include "platform/movie/OffsetBlocks.h"
#include "platform/movie/RunTable.h"
#include "platform/movie/Sample.h"
#include "platform/movie/SampleIterator.h"
#include "platform/movie/SizeBlocks.h"
#include "platform/movie/SyncTable.h"

namespace lvp {

// The sizes of a run's samples, one each; empty for a run of one size.
using ListedSizes = std::span<const uint32_t>;

class LVP_API SampleTable {
 public:
  using Sizes = SizeBlocks;
  using Durations = SummedRunTable<int64_t, int64_t>;
  using CompositionOffsets = OffsetBlocks;

  // Appends a run of samples: -50 for a negative duration, a description index 0 or a table
  // that would pass 2^32 - 1 samples; -108 when memory runs out. Nothing is added on failure.
  [[nodiscard]] lv::OSErr Append(const SampleRun& run);
  // Appends runs in order, all of them or, on failure, none. Where `listedSizes` has a list for
  // a run (the same place), the run's samples have those sizes, one each, and its `size` is not
  // looked at: samples that differ only in size are then one run. -50 too for a list of another
  // length than its run's count.
  [[nodiscard]] lv::OSErr AppendAll(std::span<const SampleRun> runs,
                                    std::span<const ListedSizes> listedSizes = {});
  // Makes room for `runs` more appends that cannot then fail for want of memory.
  void Reserve(size_t runs);

  uint32_t Count() const { return sizes_.Count(); }
  int64_t DecodeDuration() const { return durations_.Total(); }
  uint64_t DataBytes() const { return sizes_.Total(); }
  // The earliest display time and the latest display end (display time plus duration) of all
  // samples; both 0 for an empty table.
  int64_t DisplayStart() const { return displayStart_; }
  int64_t DisplayEnd() const { return displayEnd_; }

  // Sample `number` (from 1 to Count()); bytes stay empty here.
  Sample At(uint32_t number) const;
  // The sample whose decode span holds `time`, or 0 when none does.
  uint32_t NumberAtDecodeTime(int64_t time) const;
  int64_t DecodeTimeOf(uint32_t number) const { return durations_.SumBefore(number - 1); }

  // The samples from `from` on (from 1); `memory` are the bytes the media keeps, if any.
  SampleRange Samples(uint32_t from = 1, std::span<const uint8_t> memory = {}) const {
    return SampleRange(*this, from, memory);
  }

  const Sizes& SizeTable() const { return sizes_; }
  const Durations& DurationTable() const { return durations_; }
  const CompositionOffsets& CompositionOffsetTable() const { return compositionOffsets_; }
  const RunTable<uint32_t>& DescriptionTable() const { return descriptions_; }
  const RunTable<uint32_t>& FlagTable() const { return flags_; }  // all flags but kSampleNotSync
  const SyncTable& Sync() const { return sync_; }
  const ChunkTable& Chunks() const { return chunks_; }

  // Bytes held by the tables, for the benchmarks.
  size_t MemoryBytes() const;

 private:
  // Room for `runs` more appends of `samples` in all, whose sizes come in `sizeRuns` stretches.
  void Reserve(size_t runs, size_t sizeRuns, uint64_t samples);
  // Appends a run that was checked, into room that was reserved.
  void Commit(const SampleRun& run, ListedSizes sizes);

  Sizes sizes_;
  Durations durations_;
  CompositionOffsets compositionOffsets_;
  RunTable<uint32_t> descriptions_;
  RunTable<uint32_t> flags_;
  SyncTable sync_;
  ChunkTable chunks_;
  int64_t displayStart_ = 0;
  int64_t displayEnd_ = 0;
};

}  // namespace lvp
