/*
 * Builds and searches a run-length table of sync samples. Append adds a range only for sync
 * samples that do not continue the last one, so ranges stay sorted, with at least one other sample
 * between neighbours. The lookups and the iterator share one binary search for the first range
 * ending after an index.
 */
#include "platform/movie/SyncTable.h"

#include <algorithm>

#include "platform/movie/RunTable.h"

namespace lvp {

void SyncTable::Append(bool sync, uint32_t count) {
  if (count == 0) return;
  if (sync) {
    // Appending 3 and then 2 sync samples to an empty table leaves the single range {0, 5}.
    if (!ranges_.empty() && ranges_.back().first + ranges_.back().count == count_)
      ranges_.back().count += count;
    else
      ranges_.push_back({count_, count});
    syncCount_ += count;
  }
  count_ += count;
}

void SyncTable::Reserve(size_t extraRanges) {
  ReserveRows(ranges_, extraRanges);
}

size_t SyncTable::RangeAfter(uint32_t index) const {
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), index,
                             [](uint32_t i, const Range& r) { return i < r.first + r.count; });
  return size_t(it - ranges_.begin());
}

bool SyncTable::IsSync(uint32_t index) const {
  size_t r = RangeAfter(index);
  return r < ranges_.size() && ranges_[r].first <= index;
}

uint32_t SyncTable::NextSync(uint32_t index) const {
  if (index >= count_) return count_;
  size_t r = RangeAfter(index);
  if (r == ranges_.size()) return count_;
  return std::max(index, ranges_[r].first);
}

uint32_t SyncTable::PreviousSync(uint32_t index) const {
  if (index >= count_) return count_;
  size_t r = RangeAfter(index);
  if (r < ranges_.size() && ranges_[r].first <= index) return index;
  // The index lies outside every range here, so the range before it ends nearest: with only {2, 3}
  // and index 7, the answer is 4.
  return r == 0 ? count_ : ranges_[r - 1].first + ranges_[r - 1].count - 1;
}

SyncTable::Iterator::Iterator(const SyncTable& table, uint32_t index)
    : table_(&table), index_(index), range_(table.RangeAfter(index)) {}

bool SyncTable::Iterator::Sync() const {
  const auto& ranges = table_->ranges_;
  while (range_ < ranges.size() && ranges[range_].first + ranges[range_].count <= index_) ++range_;
  return range_ < ranges.size() && ranges[range_].first <= index_;
}

}  // namespace lvp
