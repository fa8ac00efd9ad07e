#include "platform/resource/SampleTableIterators.h"

#include <cstring>

#include "platform/resource/AtomView.h"

namespace lvp::resource {

bool CountedValues::Load() {
  while (left_ == 0) {
    if (ReadFields(entries_, left_, value_)) {
      failed_ = true;
      return false;
    }
  }
  return true;
}

uint32_t CountedValues::Next() {
  if (!Load()) return 0;
  --left_;
  return value_;
}

uint32_t CountedValues::Alike() {
  return Load() ? left_ : 1;
}

void CountedValues::Skip(uint32_t samples) {
  left_ -= samples < left_ ? samples : left_;
}

bool SampleSizes::Read(Place& place, uint32_t& size) const {
  bool read = true;
  if (table_.fieldBits == 32) {
    read = place.entries.Read32(size);
  } else if (table_.fieldBits == 16) {
    uint16_t narrow = 0;
    read = place.entries.Read16(narrow);
    size = narrow;
  } else if (table_.fieldBits == 8) {
    uint8_t narrow = 0;
    read = place.entries.Read8(narrow);
    size = narrow;
  } else {
    // The first size of a pair is in the high half of its byte.
    if (!place.secondHalf) read = place.entries.Read8(place.pair);
    size = place.secondHalf ? place.pair & 0x0F : place.pair >> 4;
    place.secondHalf = !place.secondHalf;
  }
  return read;
}

uint32_t SampleSizes::Next() {
  if (table_.fieldBits == 0) return table_.constantSize;
  uint32_t size = 0;
  bool read = Read(place_, size);
  failed_ = failed_ || !read;
  if (alike_ > 0) --alike_;
  return read ? size : 0;
}

namespace {

// How many sizes of `Width` bytes from the cursor's on equal the first, up to `limit`; 0 when none
// is left. Equal sizes are equal bytes, so the entries the cursor holds are compared as they are.
template <size_t Width>
uint32_t CountRepeats(const lv::ByteCursor& entries, uint32_t limit) {
  const uint8_t* first = entries.Current();
  size_t left = entries.Remaining() / Width;
  if (left == 0) return 0;
  uint32_t count = 1;
  while (count < limit && count < left &&
         std::memcmp(first + size_t(count) * Width, first, Width) == 0)
    ++count;
  return count;
}

}  // namespace

uint32_t SampleSizes::Alike() {
  if (table_.fieldBits == 0) return kAllAlike;
  if (alike_ > 0) return alike_;
  if (table_.fieldBits == 32) {
    alike_ = CountRepeats<4>(place_.entries, kAllAlike);
  } else if (table_.fieldBits == 16) {
    alike_ = CountRepeats<2>(place_.entries, kAllAlike);
  } else if (table_.fieldBits == 8) {
    alike_ = CountRepeats<1>(place_.entries, kAllAlike);
  } else {
    Place ahead = place_;
    uint32_t first = 0, size = 0;
    if (Read(ahead, first)) {
      alike_ = 1;
      while (alike_ < kAllAlike && Read(ahead, size) && size == first) ++alike_;
    }
  }
  return alike_ > 0 ? alike_ : 1;  // with none left, Next finds the table short
}

void SampleSizes::Skip(uint32_t samples) {
  if (table_.fieldBits == 0 || samples == 0) return;
  alike_ -= samples < alike_ ? samples : alike_;
  uint32_t size = 0;
  if (table_.fieldBits >= 8) {
    if (!place_.entries.Skip(size_t(samples) * (table_.fieldBits / 8))) failed_ = true;
    return;
  }
  for (uint32_t k = 0; k < samples; ++k) {
    if (!Read(place_, size)) failed_ = true;
  }
}

SyncSamples::SyncSamples(const std::optional<EntryTable>& table)
    : present_(table.has_value()),
      entries_(table ? table->entries : lv::ByteCursor()),
      left_(table ? table->count : 0) {
  LoadNext();
}

bool SyncSamples::LoadNext() {
  nextSync_ = 0;
  if (left_ == 0) return false;
  --left_;
  if (ReadFields(entries_, nextSync_)) failed_ = true;
  return !failed_;
}

// The sample after number_ is a sync sample alone; before the next sync sample (or without
// one) the samples are all alike.
uint32_t SyncSamples::Alike() {
  if (!present_) return kAllAlike;
  while (nextSync_ != 0 && nextSync_ <= number_) LoadNext();
  if (nextSync_ == 0) return kAllAlike;
  return nextSync_ == number_ + 1 ? 1 : nextSync_ - number_ - 1;
}

bool SyncSamples::Next() {
  ++number_;
  if (!present_) return true;
  // Repeated numbers are passed over.
  while (nextSync_ != 0 && nextSync_ < number_) LoadNext();
  return nextSync_ == number_;
}

Chunks::Chunks(const SampleTables& tables)
    : offsets_(tables.chunkOffsets.entries),
      offsetBytes_(tables.offsetBytes),
      entries_(tables.sampleToChunk.entries),
      entriesLeft_(tables.sampleToChunk.count) {
  if (!ReadEntry(nextFirst_, next_)) nextFirst_ = 0;
}

bool Chunks::ReadEntry(uint32_t& first, ChunkInfo& info) {
  if (entriesLeft_ == 0) return false;
  --entriesLeft_;
  bool read = ReadFields(entries_, first, info.samples, info.description) == lv::kNoErr;
  failed_ = failed_ || !read;
  return read;
}

ChunkInfo Chunks::Next() {
  ++chunk_;
  if (nextFirst_ != 0 && nextFirst_ == chunk_) {
    current_ = next_;
    if (!ReadEntry(nextFirst_, next_)) nextFirst_ = 0;
  }
  ChunkInfo info = current_;
  uint32_t narrow = 0;
  bool read = offsetBytes_ == 8 ? offsets_.Read64(info.offset) : offsets_.Read32(narrow);
  if (offsetBytes_ != 8) info.offset = narrow;
  failed_ = failed_ || !read;
  return info;
}

uint32_t DependencyFlags::Next() {
  uint8_t byte = 0;
  if (!bytes_) return 0;
  if (!bytes_->Read8(byte)) failed_ = true;
  // ISO/IEC 14496-12 'sdtp', high bits first: is_leading (not kept), sample_depends_on,
  // sample_is_depended_on, sample_has_redundancy, two bits each; the host keeps the last three
  // in the same order in bits 24 to 29.
  return uint32_t(byte & 0x3F) << 24;
}

}  // namespace lvp::resource
