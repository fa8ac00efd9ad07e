// One iterator per sample table box, each answering for the next sample (or chunk) in turn,
// so that a media's samples are expanded without a record per sample. The tables are checked
// first (ParseSampleTables); a read that still finds no entry marks the iterator failed.
//
// A table may declare billions of samples in a few bytes (one entry of a count, a constant
// size): each sample iterator also tells how many of its next samples share the next one's
// value (Alike) and steps past those after the first (Skip), so that the samples are expanded
// in steps of entries rather than of samples.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "base/ByteCursor.h"
#include "platform/resource/SampleTableBoxes.h"

namespace lvp::resource {

class IteratorBase {
 public:
  bool Failed() const { return failed_; }
  // What Alike answers for a table that gives every sample the same value.
  static constexpr uint32_t kAllAlike = std::numeric_limits<uint32_t>::max();

 protected:
  bool failed_ = false;
};

// {count, value} entries ('stts', 'ctts'): the value of each sample.
class CountedValues : public IteratorBase {
 public:
  explicit CountedValues(const EntryTable& table) : entries_(table.entries) {}
  uint32_t Next();
  uint32_t Alike();             // at least 1
  void Skip(uint32_t samples);  // after Next, at most Alike() - 1 of the samples it counted

 private:
  bool Load();  // the entry of the next sample; false when there is none

  lv::ByteCursor entries_;
  uint32_t left_ = 0;
  uint32_t value_ = 0;
};

// The sizes of the samples: one for all, or listed, which are read a stretch at a time into the
// list a run of samples keeps.
class SampleSizes : public IteratorBase {
 public:
  explicit SampleSizes(const SampleSizeTable& table) : table_(table), place_{table.entries} {}
  bool Listed() const { return table_.fieldBits != 0; }
  uint32_t Constant() const { return table_.constantSize; }
  // Reads the next `samples` listed sizes into `sizes` (0 for each that is missing) and answers
  // their sum.
  uint64_t ReadInto(uint32_t* sizes, uint32_t samples);

 private:
  struct Place {
    lv::ByteCursor entries;
    uint8_t pair = 0;  // the byte of two 4-bit sizes whose second is next
    bool secondHalf = false;
  };
  bool Read(Place& place, uint32_t& size) const;

  SampleSizeTable table_;
  Place place_;
};

// Whether each sample is a sync sample; every one is without a table.
class SyncSamples : public IteratorBase {
 public:
  explicit SyncSamples(const std::optional<EntryTable>& table);
  bool Next();
  uint32_t Alike();
  void Skip(uint32_t samples) { number_ += samples; }

 private:
  bool LoadNext();

  bool present_;
  lv::ByteCursor entries_;
  uint32_t left_ = 0;
  uint32_t number_ = 0;    // of the sample last answered, from 1
  uint32_t nextSync_ = 0;  // 0 when no sync sample is left
};

struct ChunkInfo {
  uint64_t offset = 0;
  uint32_t samples = 0;
  uint32_t description = 0;  // from 1
};

// The chunks in order, with the samples that the sample-to-chunk table gives each.
class Chunks : public IteratorBase {
 public:
  explicit Chunks(const SampleTables& tables);
  ChunkInfo Next();

 private:
  bool ReadEntry(uint32_t& first, ChunkInfo& info);

  lv::ByteCursor offsets_;
  uint8_t offsetBytes_;
  lv::ByteCursor entries_;
  uint32_t entriesLeft_;
  uint32_t chunk_ = 0;  // the chunk last answered, from 1
  ChunkInfo current_;
  uint32_t nextFirst_ = 0;  // first chunk of the next entry; 0 after the last
  ChunkInfo next_;
};

// The host's dependency flags of each sample, 0 without a table.
class DependencyFlags : public IteratorBase {
 public:
  explicit DependencyFlags(const std::optional<lv::ByteCursor>& bytes) : bytes_(bytes) {}
  uint32_t Next();
  uint32_t Alike() const { return bytes_ ? 1 : kAllAlike; }
  void Skip(uint32_t) {}  // only without a table are there samples to skip

 private:
  std::optional<lv::ByteCursor> bytes_;
};

}  // namespace lvp::resource
