// The sample table boxes of a media, checked against each other before anything is built:
// every count times its entry size fits its box, and every table speaks of the same samples
// and chunks.
#pragma once

#include <cstdint>
#include <optional>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {

// The sample table's children that the host reads.
struct SampleTableBoxes {
  std::optional<ResourceBox> stsd, stts, ctts, stss, stsz, stz2, stsc, stco, co64, sdtp;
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
  ResourceBox stbl;  // where the tables are, for a failure found when the samples are added
};

// Reads and checks the tables of `stbl`, a media with `descriptionCount` sample descriptions:
// -2002 for a box too short for its count, a size table and a chunk offset table given twice,
// a field size other than 4, 8 or 16, durations, composition offsets or dependency flags for
// another number of samples than the size table has, sync sample numbers that are 0, past the
// last sample or going back, and sample-to-chunk entries that do not start at chunk 1, do not
// go forward, name chunks or descriptions that do not exist, or place another number of
// samples than there are.
[[nodiscard]] lv::OSErr ParseSampleTables(const ResourceBox& stbl, const SampleTableBoxes& boxes,
                                          size_t descriptionCount, SampleTables& tables);

}  // namespace lvp::resource
