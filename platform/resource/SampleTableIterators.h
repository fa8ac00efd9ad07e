// One iterator per sample table atom, each answering for the next sample (or chunk) in turn,
// so that a media's samples are expanded without a record per sample. The tables are checked
// first (ParseSampleTables); a read that still finds no entry marks the iterator failed.
#pragma once

#include <cstdint>
#include <optional>

#include "base/ByteCursor.h"
#include "platform/resource/SampleTableAtoms.h"

namespace lvp::resource {

class IteratorBase {
 public:
  bool Failed() const { return failed_; }

 protected:
  bool failed_ = false;
};

// {count, value} entries ('stts', 'ctts'): the value of each sample.
class CountedValues : public IteratorBase {
 public:
  explicit CountedValues(const EntryTable& table) : entries_(table.entries) {}
  uint32_t Next();

 private:
  lv::ByteCursor entries_;
  uint32_t left_ = 0;
  uint32_t value_ = 0;
};

class SampleSizes : public IteratorBase {
 public:
  explicit SampleSizes(const SampleSizeTable& table) : table_(table), entries_(table.entries) {}
  uint32_t Next();

 private:
  SampleSizeTable table_;
  lv::ByteCursor entries_;
  uint8_t pair_ = 0;  // the byte of two 4-bit sizes whose second is next
  bool secondHalf_ = false;
};

// Whether each sample is a sync sample; every one is without a table.
class SyncSamples : public IteratorBase {
 public:
  explicit SyncSamples(const std::optional<EntryTable>& table);
  bool Next();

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

 private:
  std::optional<lv::ByteCursor> bytes_;
};

}  // namespace lvp::resource
