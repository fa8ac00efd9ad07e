#include "platform/movie/ChunkTable.h"

#include <algorithm>

#include "platform/movie/RunTable.h"

namespace lvp {

void ChunkTable::Append(uint64_t offset, uint32_t count, uint64_t bytes, uint64_t bytesBefore,
                        bool inMemory, bool mayJoin) {
  if (count == 0) return;
  bool joins = mayJoin && !chunks_.empty() && chunks_.back().inMemory == inMemory && offset == end_;
  if (!joins) chunks_.push_back({count_, inMemory, offset, bytesBefore});
  count_ += count;
  end_ = offset + bytes;
}

void ChunkTable::Reserve(size_t extraChunks) {
  ReserveRows(chunks_, extraChunks);
}

size_t ChunkTable::ChunkOf(uint32_t index) const {
  auto after = std::upper_bound(chunks_.begin(), chunks_.end(), index,
                                [](uint32_t i, const Chunk& chunk) { return i < chunk.first; });
  return size_t(after - chunks_.begin()) - 1;
}

ChunkTable::Iterator::Iterator(const ChunkTable& table, uint32_t index)
    : table_(&table), index_(index), chunk_(index < table.count_ ? table.ChunkOf(index) : 0) {}

}  // namespace lvp
