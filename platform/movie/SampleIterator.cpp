/*
 * Walks a sample table in decode order, keeping one cursor per column and gathering their current
 * values into a single Sample. The constructor places the cursors and each increment moves them
 * all together, after which Load refills that Sample. The size cursor alone decides the end, so
 * the other columns must cover the same samples.
 */
#include "platform/movie/SampleIterator.h"

#include <algorithm>

#include "platform/movie/SampleTable.h"

namespace lvp {
namespace {

// Sample numbers start at 1 and table indexes at 0; number 0 is taken as 1, which keeps the
// subtraction from wrapping.
uint32_t IndexOf(uint32_t number) {
  return std::max(number, 1u) - 1;
}

}  // namespace

SampleIterator::SampleIterator(const SampleTable& table, uint32_t number,
                               std::span<const uint8_t> memory)
    : memory_(memory),
      sizes_(table.SizeTable().From(IndexOf(number))),
      durations_(table.DurationTable().From(IndexOf(number))),
      compositionOffsets_(table.CompositionOffsetTable().From(IndexOf(number))),
      descriptions_(table.DescriptionTable().From(IndexOf(number))),
      flags_(table.FlagTable().From(IndexOf(number))),
      sync_(table.Sync().From(IndexOf(number))),
      chunks_(table.Chunks().From(IndexOf(number))),
      atEnd_(sizes_.AtEnd()) {
  if (!atEnd_) Load();
}

SampleIterator& SampleIterator::operator++() {
  if (atEnd_) return *this;
  sizes_.Next();
  durations_.Next();
  compositionOffsets_.Next();
  descriptions_.Next();
  flags_.Next();
  sync_.Next();
  chunks_.Next();
  atEnd_ = sizes_.AtEnd();
  if (!atEnd_) Load();
  return *this;
}

void SampleIterator::Load() {
  const ChunkTable::Chunk& chunk = chunks_.Current();
  sample_.number = sizes_.Index() + 1;
  sample_.size = sizes_.Value();
  sample_.dataOffset = chunk.OffsetAfter(sizes_.SumBefore());
  sample_.inMemory = chunk.inMemory;
  sample_.decodeTime = durations_.SumBefore();
  sample_.duration = durations_.Value();
  sample_.compositionOffset = compositionOffsets_.Value();
  sample_.descriptionIndex = descriptions_.Value();
  sample_.sync = sync_.Sync();
  sample_.flags = flags_.Value() | (sample_.sync ? 0 : kSampleNotSync);
  // Testing the offset first keeps the subtraction from wrapping. With 100 bytes in memory, offset
  // 90 and size 20, only 10 remain, so the span stays empty.
  bool held = sample_.inMemory && sample_.dataOffset <= memory_.size() &&
              sample_.size <= memory_.size() - sample_.dataOffset;
  sample_.bytes =
      held ? memory_.subspan(sample_.dataOffset, sample_.size) : std::span<const uint8_t>();
}

}  // namespace lvp
