#include "platform/resource/SampleTableIterators.h"

namespace lvp::resource {

bool CountedValues::Load() {
  while (left_ == 0) {
    if (!entries_.Read32(left_) || !entries_.Read32(value_)) {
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

namespace {

// Big-endian words of `Width` bytes from `bytes`, which the cursor has checked hold `count`.
template <size_t Width>
uint64_t Words(const uint8_t* bytes, uint32_t count, uint32_t* out) {
  uint64_t sum = 0;
  for (uint32_t i = 0; i < count; ++i, bytes += Width) {
    uint32_t word = 0;
    for (size_t b = 0; b < Width; ++b) word = word << 8 | bytes[b];
    out[i] = word;
    sum += word;
  }
  return sum;
}

}  // namespace

uint64_t SampleSizes::ReadInto(uint32_t* out, uint32_t samples) {
  // Whole bytes a size: the stretch is checked once, then read as words.
  lv::ByteCursor stretch;
  size_t width = table_.fieldBits / 8;
  if (table_.fieldBits >= 8 && place_.entries.Sub(width * samples, stretch)) {
    if (width == 4) return Words<4>(stretch.Current(), samples, out);
    if (width == 2) return Words<2>(stretch.Current(), samples, out);
    return Words<1>(stretch.Current(), samples, out);
  }
  uint64_t sum = 0;
  for (uint32_t k = 0; k < samples; ++k) {
    if (!Read(place_, out[k])) {
      failed_ = true;
      out[k] = 0;
    }
    sum += out[k];
  }
  return sum;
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
  if (!entries_.Read32(nextSync_)) failed_ = true;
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
  bool read =
      entries_.Read32(first) && entries_.Read32(info.samples) && entries_.Read32(info.description);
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
