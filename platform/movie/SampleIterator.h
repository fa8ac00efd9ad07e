// Walks the samples of a table in decode order, one step per sample, with no per-sample array:
// each of the table's own iterators moves along its rows.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>

#include "platform/PlatformApi.h"
#include "platform/movie/ChunkTable.h"
#include "platform/movie/OffsetBlocks.h"
#include "platform/movie/RunTable.h"
#include "platform/movie/Sample.h"
#include "platform/movie/SizeBlocks.h"
#include "platform/movie/SyncTable.h"

namespace lvp {

class SampleTable;

class LVP_API SampleIterator {
 public:
  using value_type = Sample;
  using difference_type = std::ptrdiff_t;

  // From sample `number` (from 1); `memory` are the bytes the media keeps, if any.
  SampleIterator(const SampleTable& table, uint32_t number, std::span<const uint8_t> memory);

  const Sample& operator*() const { return sample_; }
  const Sample* operator->() const { return &sample_; }
  SampleIterator& operator++();
  void operator++(int) { ++*this; }
  bool operator==(std::default_sentinel_t) const { return atEnd_; }

 private:
  void Load();

  std::span<const uint8_t> memory_;
  SizeBlocks::Iterator sizes_;
  SummedRunTable<int64_t, int64_t>::Iterator durations_;
  OffsetBlocks::Iterator compositionOffsets_;
  RunTable<uint32_t>::Iterator descriptions_;
  RunTable<uint32_t>::Iterator flags_;
  SyncTable::Iterator sync_;
  ChunkTable::Iterator chunks_;
  bool atEnd_ = true;
  Sample sample_;
};

// The samples from one number on, for a range-for.
class SampleRange {
 public:
  SampleRange(const SampleTable& table, uint32_t from, std::span<const uint8_t> memory)
      : table_(&table), from_(from), memory_(memory) {}
  SampleIterator begin() const { return SampleIterator(*table_, from_, memory_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  const SampleTable* table_;
  uint32_t from_;
  std::span<const uint8_t> memory_;
};

}  // namespace lvp
