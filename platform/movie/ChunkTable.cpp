#include "platform/movie/ChunkTable.h"

namespace lvp {

void ChunkTable::Append(uint64_t offset, uint32_t count, uint64_t bytes, uint64_t bytesBefore,
                        bool inMemory, bool mayJoin) {
  if (count == 0) return;
  bool joins = mayJoin && !chunks_.empty() && chunks_.back().inMemory == inMemory && offset == end_;
  if (!joins) chunks_.push_back({count_, inMemory, offset - bytesBefore});
  count_ += count;
  end_ = offset + bytes;
}

void ChunkTable::Reserve(size_t extraChunks) {
  ReserveRows(chunks_, extraChunks);
}

ChunkTable::Iterator::Iterator(const ChunkTable& table, uint32_t index)
    : table_(&table), index_(index), chunk_(index < table.count_ ? table.ChunkOf(index) : 0) {}

}  // namespace lvp
