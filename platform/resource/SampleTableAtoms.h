// The sample table atoms of a media, checked against each other before anything is built:
// every count times its entry size fits its atom, and every table speaks of the same samples
// and chunks.
#pragma once

#include <cstdint>
#include <optional>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"

namespace lvp::resource {

// The payloads of the sample table's children that the host reads.
struct SampleTableAtoms {
  std::optional<lv::ByteCursor> stsd, stts, ctts, stss, stsz, stz2, stsc, stco, co64, sdtp;
};

// What a sample table atom holds after its full header and count: `count` entries of equal size.
struct EntryTable {
  lv::ByteCursor entries;
  uint32_t count = 0;
  uint8_t version = 0;
};

struct SampleSizeTable {
  uint32_t constantSize = 0;  // the size of every sample when fieldBits is 0
  uint8_t fieldBits = 0;      // 32 ('stsz'), 16, 8 or 4 ('stz2') bits per listed size
  lv::ByteCursor entries;
};

struct SampleTables {
  uint32_t sampleCount = 0;
  uint32_t chunkCount = 0;
  EntryTable timeToSample;                       // {count, duration}
  std::optional<EntryTable> compositionOffsets;  // {count, offset}; signed in version 1
  std::optional<EntryTable> syncSamples;         // sample numbers from 1; none: every one is sync
  SampleSizeTable sizes;
  EntryTable sampleToChunk;  // {first chunk, samples per chunk, description}
  EntryTable chunkOffsets;   // 32-bit ('stco') or 64-bit ('co64') offsets
  uint8_t offsetBytes = 4;
  std::optional<lv::ByteCursor> dependencies;  // one byte per sample ('sdtp')
};

// Reads and checks the tables of a media with `descriptionCount` sample descriptions: -2002 for
// an atom too short for its count, a size table and a chunk offset table given twice, a
// field size other than 4, 8 or 16, durations, composition offsets or dependency flags for
// another number of samples than the size table has, sync sample numbers that are 0, past the
// last sample or going back, and sample-to-chunk entries that do not start at chunk 1, do not
// go forward, name chunks or descriptions that do not exist, or place another number of
// samples than there are.
[[nodiscard]] lv::OSErr ParseSampleTables(const SampleTableAtoms& atoms, size_t descriptionCount,
                                          SampleTables& tables);

}  // namespace lvp::resource
