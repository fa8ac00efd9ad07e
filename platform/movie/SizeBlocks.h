// Per-sample values in blocks, each encoded by what it holds: a run where one value repeats, a
// small dictionary with 1-, 2-, 4- or 8-bit indexes where few values occur, a plain 8-, 16-, 32-
// or 64-bit array otherwise. The newest samples wait in an open block until it is full. A sample
// is found by a binary search over the blocks and a bounded walk inside one; sums of whole blocks
// are kept with the blocks (modulo 2^64). Samples are indexed from 0. Sample sizes are 32-bit
// words; signed values are kept as 64-bit words by OffsetBlocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/PlatformApi.h"

namespace lvp {

enum class BlockEncoding : uint8_t {
  kRun,
  kPlain8,
  kPlain16,
  kPlain32,
  kIndex1,
  kIndex2,
  kIndex4,
  kIndex8,
  kPlain64
};

template <class Word>
class LVP_API ValueBlocks {
 public:
  static constexpr uint32_t kBlockSamples = 256;  // at most, in a block that is not a run
  static constexpr uint32_t kRunSamples = 64;     // an appended run this long is a block itself

  using Encoding = BlockEncoding;

  void Append(Word value, uint32_t count);
  // Makes room for `runs` more appends of `samples` in all that cannot then fail for want of
  // memory.
  void Reserve(size_t runs, uint64_t samples);
  // Gives back room that the appends since the last reservation did not use.
  void Trim() noexcept {
    if (BytesSpare() || BlocksSpare()) Shrink();
  }

  uint32_t Count() const { return openFirst_ + uint32_t(open_.size()); }
  uint64_t Total() const { return total_; }
  Word At(uint32_t index) const;
  // The sum of the values before `index` (index ≤ Count()).
  uint64_t SumBefore(uint32_t index) const;
  size_t MemoryBytes() const;
  // The encoding of each block, in order, for the tests.
  std::vector<Encoding> Encodings() const;

  // Walks the samples from one index on with the sum before each; within a run a step is an
  // addition.
  class Iterator {
   public:
    Iterator(const ValueBlocks& table, uint32_t index);
    bool AtEnd() const { return index_ >= table_->Count(); }
    uint32_t Index() const { return index_; }
    Word Value() const { return value_; }
    uint64_t SumBefore() const { return sum_; }
    void Next() {
      sum_ += value_;
      if (++index_ < blockEnd_) {
        if (!run_) value_ = table_->ValueAt(block_, index_);
      } else if (!AtEnd()) {
        Locate();
      }
    }

   private:
    void Locate();

    const ValueBlocks* table_;
    uint32_t index_;
    uint64_t sum_;
    size_t block_ = 0;
    uint32_t blockEnd_ = 0;
    bool run_ = false;
    Word value_ = 0;
  };
  Iterator From(uint32_t index) const { return Iterator(*this, index); }

 private:
  struct Block {
    uint32_t first;
    Encoding encoding;
    uint8_t lastWord;  // a dictionary's word count less one
    uint64_t sumBefore;
    uint64_t data;  // a run's value, or where the block's bytes begin
  };

  // The block that holds sample `index` (< Count()); blocks_.size() for the open block.
  size_t BlockOf(uint32_t index) const;
  uint32_t BlockEnd(size_t block) const;
  Word ValueAt(size_t block, uint32_t index) const;
  void PushRun(Word value, uint32_t count);
  // Room is given back only beyond what the geometric growth of a reservation leaves, so that
  // a table filled a batch at a time is not copied at every batch, twice.
  bool BytesSpare() const { return bytes_.capacity() > 4 * bytes_.size() + 1024; }
  bool BlocksSpare() const { return blocks_.capacity() > 4 * blocks_.size() + 64; }
  void Shrink() noexcept;
  void Seal();

  std::vector<Block> blocks_;
  std::vector<uint8_t> bytes_;
  std::vector<Word> open_;  // the values after the last block, fewer than kBlockSamples
  uint32_t openFirst_ = 0;
  uint64_t openSumBefore_ = 0;
  uint64_t total_ = 0;
};

extern template class ValueBlocks<uint32_t>;
extern template class ValueBlocks<uint64_t>;

using SizeBlocks = ValueBlocks<uint32_t>;

}  // namespace lvp
