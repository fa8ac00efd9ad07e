// Where samples lie. A chunk is a stretch of samples back to back in one place (the media's data
// reference, or the bytes the media keeps in memory), so a sample's offset is its chunk's offset
// plus the sizes of the samples before it in that chunk: one row per chunk, none per sample.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/PlatformApi.h"
#include "platform/movie/RunTable.h"

namespace lvp {

class LVP_API ChunkTable {
 public:
  // One a sample in files of a sample a fragment, so kept to 16 bytes: the offset of the first
  // sample and the sizes of the table's samples before it are held as their difference.
  struct Chunk {
    uint32_t first;  // index of its first sample
    bool inMemory;   // its bytes are kept by the media, not in the data reference
    uint64_t base;   // the offset of its first sample less the sizes before it, modulo 2^64

    // The offset of a sample of the chunk, given the sizes of all samples before it.
    uint64_t OffsetAfter(uint64_t bytesBeforeSample) const { return base + bytesBeforeSample; }
  };
  static_assert(sizeof(Chunk) == 16);

  // Appends `count` samples of `bytes` bytes in all, the first at `offset`; `bytesBefore` is the
  // size of all samples already in the table. They join the last chunk when they continue it
  // and `mayJoin` is true.
  void Append(uint64_t offset, uint32_t count, uint64_t bytes, uint64_t bytesBefore, bool inMemory,
              bool mayJoin);
  void Reserve(size_t extraChunks);

  uint32_t Count() const { return count_; }
  std::span<const Chunk> Chunks() const { return chunks_; }
  size_t MemoryBytes() const { return chunks_.capacity() * sizeof(Chunk); }

  // The chunk that holds sample `index` (< Count()).
  size_t ChunkOf(uint32_t index) const { return RowHolding(chunks_, index); }
  uint32_t ChunkEnd(size_t chunk) const { return RowEnd(chunks_, chunk, count_); }
  // The offset of sample `index`, given the sizes of all samples before it.
  uint64_t OffsetOf(uint32_t index, uint64_t bytesBeforeIndex) const {
    return chunks_[ChunkOf(index)].OffsetAfter(bytesBeforeIndex);
  }

  // Walks the samples with the chunk of each, a step per sample.
  class Iterator {
   public:
    Iterator(const ChunkTable& table, uint32_t index);
    bool AtEnd() const { return index_ >= table_->count_; }
    const Chunk& Current() const { return table_->chunks_[chunk_]; }
    size_t ChunkIndex() const { return chunk_; }
    void Next() {
      ++index_;
      if (!AtEnd() && index_ == table_->ChunkEnd(chunk_)) ++chunk_;
    }

   private:
    const ChunkTable* table_;
    uint32_t index_;
    size_t chunk_;
  };
  Iterator From(uint32_t index) const { return Iterator(*this, index); }

 private:
  std::vector<Chunk> chunks_;
  uint32_t count_ = 0;
  uint64_t end_ = 0;  // the offset just after the last sample
};

}  // namespace lvp
