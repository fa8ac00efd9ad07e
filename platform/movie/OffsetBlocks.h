// Signed per-sample values, such as composition offsets, in the blocks that hold sample sizes:
// each value is kept zig-zagged (0, -1, 1, -2, ... as 0, 1, 2, 3, ...), so that values near zero
// of either sign take the narrow encodings. Samples are indexed from 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/movie/SizeBlocks.h"

namespace lvp {

class OffsetBlocks {
 public:
  using Encoding = BlockEncoding;
  using Words = ValueBlocks<uint64_t>;
  static constexpr uint32_t kBlockSamples = Words::kBlockSamples;

  static constexpr uint64_t Zigzag(int64_t value) {
    return (uint64_t(value) << 1) ^ uint64_t(value >> 63);
  }
  static constexpr int64_t Unzigzag(uint64_t word) {
    return int64_t((word >> 1) ^ (0 - (word & 1)));
  }

  void Append(int64_t value, uint32_t count) {
    if (count == 0) return;
    least_ = Count() == 0 ? value : std::min(least_, value);
    greatest_ = Count() == 0 ? value : std::max(greatest_, value);
    words_.Append(Zigzag(value), count);
  }
  void Reserve(size_t runs, uint64_t samples) { words_.Reserve(runs, samples); }
  void Trim() noexcept { words_.Trim(); }

  uint32_t Count() const { return words_.Count(); }
  int64_t At(uint32_t index) const { return Unzigzag(words_.At(index)); }
  // The least and the greatest value of all samples; both 0 for an empty table.
  int64_t Least() const { return least_; }
  int64_t Greatest() const { return greatest_; }
  size_t MemoryBytes() const { return words_.MemoryBytes(); }
  std::vector<Encoding> Encodings() const { return words_.Encodings(); }

  class Iterator {
   public:
    Iterator(const OffsetBlocks& table, uint32_t index) : words_(table.words_.From(index)) {}
    bool AtEnd() const { return words_.AtEnd(); }
    uint32_t Index() const { return words_.Index(); }
    int64_t Value() const { return Unzigzag(words_.Value()); }
    void Next() { words_.Next(); }

   private:
    Words::Iterator words_;
  };
  Iterator From(uint32_t index) const { return Iterator(*this, index); }

 private:
  Words words_;
  int64_t least_ = 0;
  int64_t greatest_ = 0;
};

}  // namespace lvp
