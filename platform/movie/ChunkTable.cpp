/*
 * Stores media chunks compactly: a row stands for a run of chunks with equal sample counts and
 * evenly spaced bases. Append adds at the end, while lookups go from sample index to row to chunk,
 * and the iterator steps through chunks in order. Rows do not store their number of chunks, so
 * chunkCount_ must be kept in step with them.
 */
#include "platform/movie/ChunkTable.h"

namespace lvp {

namespace {

// The steps a row holds.
constexpr int64_t kLargestStep = (int64_t(1) << 30) - 1;

}  // namespace

void ChunkTable::Append(uint64_t offset, uint32_t count, uint64_t bytes, uint64_t bytesBefore,
                        bool inMemory, bool mayJoin) {
  if (count == 0) return;
  bool joins =
      mayJoin && !rows_.empty() && bool(rows_.back().inMemory) == inMemory && offset == end_;
  // The offset less the bytes of all earlier samples. Chunks of 1000 bytes at 0, 1500 and 3000
  // have bases 0, 500 and 1000, so one row with step 500 holds them.
  uint64_t base = offset - bytesBefore;
  if (joins) {
    // The sample count is shared by the whole row, so the last chunk needs its own row before it
    // can grow.
    if (ChunksIn(rows_.size() - 1) > 1) SplitLastChunk();
    rows_.back().samples += count;
  } else if (!ExtendsLastRow(base, count, inMemory)) {
    rows_.push_back({count_, chunkCount_++, base, count, 0, inMemory});
  }
  count_ += count;
  end_ = offset + bytes;
}

// A row's second chunk sets the step; later ones must match it.
bool ChunkTable::ExtendsLastRow(uint64_t base, uint32_t count, bool inMemory) {
  if (rows_.empty()) return false;
  Row& last = rows_.back();
  uint32_t chunks = ChunksIn(rows_.size() - 1);
  int64_t step = int64_t(base - ChunkAt(rows_.size() - 1, chunks - 1).base);
  if (bool(last.inMemory) != inMemory || last.samples != count || step < -kLargestStep ||
      step > kLargestStep || (chunks > 1 && last.step != step))
    return false;
  last.step = int32_t(step);
  ++chunkCount_;
  return true;
}

// The chunk only changes rows, so the total stays the same.
void ChunkTable::SplitLastChunk() {
  size_t row = rows_.size() - 1;
  Chunk last = ChunkAt(row, ChunksIn(row) - 1);
  uint32_t samples = rows_[row].samples;
  rows_.push_back({last.first, chunkCount_ - 1, last.base, samples, 0, last.inMemory});
}

void ChunkTable::Reserve(size_t extraChunks) {
  ReserveRows(rows_, extraChunks);
}

size_t ChunkTable::ChunkOf(uint32_t index) const {
  const Row& row = rows_[RowHolding(rows_, index)];
  return row.firstChunk + ChunkInRow(row, index);
}

uint64_t ChunkTable::OffsetOf(uint32_t index, uint64_t bytesBeforeIndex) const {
  size_t row = RowHolding(rows_, index);
  return ChunkAt(row, ChunkInRow(rows_[row], index)).OffsetAfter(bytesBeforeIndex);
}

ChunkTable::Iterator::Iterator(const ChunkTable& table, uint32_t index)
    : table_(&table), index_(index) {
  if (AtEnd()) return;
  row_ = RowHolding(table.rows_, index);
  chunk_ = table.ChunkInRow(table.rows_[row_], index);
  end_ = table.ChunkAt(row_, chunk_).first + table.rows_[row_].samples;
}

// Another chunk must follow: the next row is read unchecked.
void ChunkTable::Iterator::NextChunk() {
  if (chunk_ + 1 < table_->ChunksIn(row_)) {
    ++chunk_;
  } else {
    ++row_;
    chunk_ = 0;
  }
  end_ = table_->ChunkAt(row_, chunk_).first + table_->rows_[row_].samples;
}

}  // namespace lvp
