// Where samples lie. A chunk is a stretch of samples back to back in one place (the media's data
// reference, or the bytes the media keeps in memory), so a sample's offset is its chunk's offset
// plus the sizes of the samples before it in that chunk. Chunks of as many samples each that lie
// at a steady distance after one another (a fragment of one sample after another, each behind a
// header of the same size) share one row, so that such files cost no memory per chunk.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/PlatformApi.h"
#include "platform/movie/RunTable.h"

namespace lvp {

class LVP_API ChunkTable {
 public:
  struct Chunk {
    uint32_t first;  // index of its first sample
    bool inMemory;   // its bytes are kept by the media, not in the data reference
    uint64_t base;   // the offset of its first sample less the sizes before it, modulo 2^64

    // The offset of a sample of the chunk, given the sizes of all samples before it.
    uint64_t OffsetAfter(uint64_t bytesBeforeSample) const { return base + bytesBeforeSample; }
  };

  // Appends `count` samples of `bytes` bytes in all, the first at `offset`; `bytesBefore` is the
  // size of all samples already in the table. They join the last chunk when they continue it
  // and `mayJoin` is true.
  void Append(uint64_t offset, uint32_t count, uint64_t bytes, uint64_t bytesBefore, bool inMemory,
              bool mayJoin);
  void Reserve(size_t extraChunks);

  uint32_t Count() const { return count_; }
  uint32_t ChunkCount() const { return chunkCount_; }
  size_t MemoryBytes() const { return rows_.capacity() * sizeof(Row); }

  // The chunk that holds sample `index` (< Count()), numbered from 0.
  size_t ChunkOf(uint32_t index) const;
  bool InMemory(uint32_t index) const { return rows_[RowHolding(rows_, index)].inMemory; }
  // The offset of sample `index`, given the sizes of all samples before it.
  uint64_t OffsetOf(uint32_t index, uint64_t bytesBeforeIndex) const;

  // Walks the samples with the chunk of each, a step per sample.
  class Iterator {
   public:
    Iterator(const ChunkTable& table, uint32_t index);
    bool AtEnd() const { return index_ >= table_->count_; }
    Chunk Current() const { return table_->ChunkAt(row_, chunk_); }
    size_t ChunkIndex() const { return table_->rows_[row_].firstChunk + chunk_; }
    void Next() {
      ++index_;
      if (!AtEnd() && index_ == end_) NextChunk();
    }

   private:
    void NextChunk();

    const ChunkTable* table_;
    uint32_t index_;
    size_t row_ = 0;
    uint32_t chunk_ = 0;  // in the row
    uint32_t end_ = 0;    // the index after the chunk's last sample
  };
  Iterator From(uint32_t index) const { return Iterator(*this, index); }

 private:
  // Chunks [firstChunk, the next row's firstChunk) of `samples` samples each, the k-th of them
  // from sample first + k * samples with the base base + k * step.
  struct Row {
    uint32_t first;
    uint32_t firstChunk;
    uint64_t base;
    uint32_t samples;
    int32_t step : 31;
    uint32_t inMemory : 1;
  };
  static_assert(sizeof(Row) == 24);

  uint32_t ChunksIn(size_t row) const {
    return (row + 1 < rows_.size() ? rows_[row + 1].firstChunk : chunkCount_) -
           rows_[row].firstChunk;
  }
  Chunk ChunkAt(size_t row, uint32_t chunk) const {
    const Row& r = rows_[row];
    return {r.first + chunk * r.samples, bool(r.inMemory),
            r.base + uint64_t(int64_t(chunk) * r.step)};
  }
  // The chunk of the row that holds sample `index`.
  uint32_t ChunkInRow(const Row& row, uint32_t index) const {
    return (index - row.first) / row.samples;
  }
  // The last chunk becomes a row of its own.
  void SplitLastChunk();
  // A chunk of count samples with this base continues the last row's steps: it is counted in it.
  bool ExtendsLastRow(uint64_t base, uint32_t count, bool inMemory);

  std::vector<Row> rows_;
  uint32_t count_ = 0;
  uint32_t chunkCount_ = 0;
  uint64_t end_ = 0;  // the offset just after the last sample
};

}  // namespace lvp
