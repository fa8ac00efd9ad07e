// Run-length tables of per-sample values: one row per stretch of equal values, never one per
// sample. Samples are indexed from 0 here; the media speaks of sample numbers from 1.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace lvp {

// Grows a vector's capacity geometrically so that `extra` more rows fit without allocating.
// Appending after this cannot fail, which keeps a multi-row addition all-or-nothing.
template <class Row>
void ReserveRows(std::vector<Row>& rows, size_t extra) {
  size_t need = rows.size() + extra;
  if (rows.capacity() < need) rows.reserve(std::max(need, rows.capacity() * 2));
}

// Rows in order, each holding the samples from its `first` up to the next row's `first` (the last
// up to the table's count). RowHolding answers the row of sample `index`, which is below the
// count; RowEnd the index just after a row's last sample.
template <class Row>
size_t RowHolding(const std::vector<Row>& rows, uint32_t index) {
  auto after = std::upper_bound(rows.begin(), rows.end(), index,
                                [](uint32_t i, const Row& row) { return i < row.first; });
  return size_t(after - rows.begin()) - 1;
}
template <class Row>
uint32_t RowEnd(const std::vector<Row>& rows, size_t row, uint32_t count) {
  return row + 1 < rows.size() ? rows[row + 1].first : count;
}

template <class T>
class RunTable {
 public:
  // Covers the samples from `first` up to the next run's first sample.
  struct Run {
    uint32_t first;
    T value;
  };

  // Appends `count` samples of one value, joining the last run when the value repeats.
  void Append(T value, uint32_t count) {
    if (count == 0) return;
    if (runs_.empty() || runs_.back().value != value) runs_.push_back({count_, value});
    count_ += count;
  }
  void Reserve(size_t extraRuns) { ReserveRows(runs_, extraRuns); }

  uint32_t Count() const { return count_; }
  std::span<const Run> Runs() const { return runs_; }
  size_t MemoryBytes() const { return runs_.capacity() * sizeof(Run); }

  // The run that holds sample `index` (< Count()).
  size_t RunOf(uint32_t index) const { return RowHolding(runs_, index); }
  uint32_t RunEnd(size_t run) const { return RowEnd(runs_, run, count_); }
  T At(uint32_t index) const { return runs_[RunOf(index)].value; }

  // Walks the samples from one index on, a step per sample, without searching again.
  class Iterator {
   public:
    Iterator(const RunTable& table, uint32_t index)
        : table_(&table), index_(index), run_(index < table.count_ ? table.RunOf(index) : 0) {}
    bool AtEnd() const { return index_ >= table_->count_; }
    uint32_t Index() const { return index_; }
    T Value() const { return table_->runs_[run_].value; }
    void Next() {
      ++index_;
      if (!AtEnd() && index_ == table_->RunEnd(run_)) ++run_;
    }

   private:
    const RunTable* table_;
    uint32_t index_;
    size_t run_;
  };
  Iterator From(uint32_t index) const { return Iterator(*this, index); }

 private:
  std::vector<Run> runs_;
  uint32_t count_ = 0;
};

// A run table that also knows the sum of the values before each run, so that the sum up to a
// sample (its decode time, or its byte position) and the sample at a sum are found by search.
// Values are not negative, so the sums never decrease.
template <class T, class Sum>
class SummedRunTable {
 public:
  void Append(T value, uint32_t count) {
    if (count == 0) return;
    size_t before = values_.Runs().size();
    values_.Append(value, count);
    if (values_.Runs().size() != before) starts_.push_back(total_);
    total_ += Sum(value) * Sum(count);
  }
  void Reserve(size_t extraRuns) {
    values_.Reserve(extraRuns);
    ReserveRows(starts_, extraRuns);
  }

  const RunTable<T>& Values() const { return values_; }
  uint32_t Count() const { return values_.Count(); }
  Sum Total() const { return total_; }
  size_t MemoryBytes() const { return values_.MemoryBytes() + starts_.capacity() * sizeof(Sum); }
  T At(uint32_t index) const { return values_.At(index); }

  // The sum of the values of the samples before `index` (index ≤ Count()).
  Sum SumBefore(uint32_t index) const {
    if (index >= Count()) return total_;
    size_t run = values_.RunOf(index);
    const auto& row = values_.Runs()[run];
    return starts_[run] + Sum(row.value) * Sum(index - row.first);
  }

  // The sample whose span [SumBefore(i), SumBefore(i + 1)) holds `sum`, or Count() when none
  // does. Samples of value 0 span nothing and are never the answer.
  uint32_t IndexAt(Sum sum) const {
    if (sum >= total_) return Count();
    if constexpr (std::is_signed_v<Sum>) {
      if (sum < 0) return Count();
    }
    auto after = std::upper_bound(starts_.begin(), starts_.end(), sum);
    size_t run = size_t(after - starts_.begin()) - 1;
    const auto& row = values_.Runs()[run];
    return row.first + uint32_t((sum - starts_[run]) / Sum(row.value));
  }

  // Walks the samples with the running sum before each.
  class Iterator {
   public:
    Iterator(const SummedRunTable& table, uint32_t index)
        : values_(table.values_.From(index)), sum_(table.SumBefore(index)) {}
    bool AtEnd() const { return values_.AtEnd(); }
    uint32_t Index() const { return values_.Index(); }
    T Value() const { return values_.Value(); }
    Sum SumBefore() const { return sum_; }
    void Next() {
      sum_ += Sum(values_.Value());
      values_.Next();
    }

   private:
    typename RunTable<T>::Iterator values_;
    Sum sum_;
  };
  Iterator From(uint32_t index) const { return Iterator(*this, index); }

 private:
  RunTable<T> values_;
  std::vector<Sum> starts_;  // parallel to the runs
  Sum total_ = 0;
};

}  // namespace lvp
