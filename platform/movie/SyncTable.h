// Which samples are sync samples: the sorted sync sample indices, kept as stretches of
// consecutive indices, so that a table of sync samples only costs one row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/PlatformApi.h"

namespace lvp {

class LVP_API SyncTable {
 public:
  struct Range {
    uint32_t first;
    uint32_t count;
  };

  void Append(bool sync, uint32_t count);
  void Reserve(size_t extraRanges);

  uint32_t Count() const { return count_; }          // samples, sync or not
  uint32_t SyncCount() const { return syncCount_; }  // sync samples
  std::span<const Range> Ranges() const { return ranges_; }
  size_t MemoryBytes() const { return ranges_.capacity() * sizeof(Range); }

  bool IsSync(uint32_t index) const;
  // The first sync sample at or after `index`, or Count() when there is none.
  uint32_t NextSync(uint32_t index) const;
  // The last sync sample at or before `index`, or Count() when there is none.
  uint32_t PreviousSync(uint32_t index) const;

  // Walks the sync sample indices in order.
  class SyncIterator {
   public:
    explicit SyncIterator(const SyncTable& table) : table_(&table) {}
    bool AtEnd() const { return range_ >= table_->ranges_.size(); }
    uint32_t Index() const { return table_->ranges_[range_].first + step_; }
    void Next() {
      if (++step_ == table_->ranges_[range_].count) {
        ++range_;
        step_ = 0;
      }
    }

   private:
    const SyncTable* table_;
    size_t range_ = 0;
    uint32_t step_ = 0;
  };
  SyncIterator SyncSamples() const { return SyncIterator(*this); }

  // Walks every sample from one index on, saying whether each is a sync sample.
  class Iterator {
   public:
    Iterator(const SyncTable& table, uint32_t index);
    bool Sync() const;
    void Next() { ++index_; }

   private:
    const SyncTable* table_;
    uint32_t index_;
    mutable size_t range_;  // the first range that does not end before index_
  };
  Iterator From(uint32_t index) const { return Iterator(*this, index); }

 private:
  // The first range that ends after `index`.
  size_t RangeAfter(uint32_t index) const;

  std::vector<Range> ranges_;
  uint32_t count_ = 0;
  uint32_t syncCount_ = 0;
};

}  // namespace lvp
