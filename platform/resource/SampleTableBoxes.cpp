/*
 * Reads the size, duration, sync, chunk and dependency tables of one 'stbl' and proves that they
 * agree on one number of samples. ParseSampleTables drives it in two passes: the readers cut each
 * table to its declared count, then the Check functions walk the entries and compare their totals
 * with the sample and chunk counts. Those counts come from the size table and the chunk offset
 * table, so these two are read first. The walks go entry by entry and never sample by sample,
 * because a single entry may declare billions of samples. A refusal names the box at fault, or the
 * 'stbl' when the table is absent.
 */
#include "platform/resource/SampleTableBoxes.h"

#include <array>

#include "base/FourCCs.h"
#include "host/HostErrors.h"

namespace lvp::resource {
namespace {

using Reason = lv::ParseReason;

// A table that is absent holds no entries.
lv::OSErr ReadTableIfPresent(const std::optional<ResourceBox>& box, size_t entrySize,
                             Versions versions, EntryTable& table) {
  // Absent, the table keeps its count of 0, so an 'stts' or 'stsc' that is not there still passes
  // when the media has no samples.
  return box ? ReadEntryTable(*box, entrySize, versions, table) : lv::kNoErr;
}

// A table whose absence means something of its own.
lv::OSErr ReadOptionalTable(const std::optional<ResourceBox>& box, size_t entrySize,
                            Versions versions, std::optional<EntryTable>& table) {
  // Engaged before the read, as the read fills it in place. An 'stss' with no entries thus differs
  // from none at all: SyncSamples then finds no sync sample, where without the box every sample is
  // one.
  if (box) table.emplace();
  return box ? ReadEntryTable(*box, entrySize, versions, *table) : lv::kNoErr;
}

// Of two boxes that do one job, the later is the one too many.
lv::OSErr RefuseSecond(const ResourceBox& a, const ResourceBox& b) {
  return Refuse(a.offset > b.offset ? a : b, Reason::kRepeated);
}

// 'stsz': a size for all samples, or one 32-bit size each.
lv::OSErr ReadSampleSizes(const ResourceBox& stsz, SampleSizeTable& sizes, uint32_t& count) {
  lv::FieldReader io(stsz.payload);
  uint8_t version = 0;
  if (lv::OSErr error = ReadVersion(io, stsz, Versions::kUpTo0, version)) return error;
  io(sizes.constantSize);
  // A nonzero constant size means that no list follows: the entry size is 0, fieldBits becomes 0,
  // and SampleSizes::Listed answers false.
  size_t entrySize = sizes.constantSize == 0 ? 4 : 0;
  io.Count(count, entrySize);
  if (!io.Ok()) return RefuseFields(stsz, io.Failure());
  sizes.fieldBits = uint8_t(entrySize * 8);
  // Size minus what is left is where the reader stopped, which is the first listed size.
  lv::ByteCursor body = stsz.payload;
  (void)body.Seek(stsz.payload.Size() - io.Left());
  (void)body.Sub(size_t(count) * entrySize, sizes.entries);  // checked by Count
  return lv::kNoErr;
}

// 'stz2': sizes of 4, 8 or 16 bits each, two to a byte for 4 bits.
lv::OSErr ReadCompactSampleSizes(const ResourceBox& stz2, SampleSizeTable& sizes, uint32_t& count) {
  lv::FieldReader io(stz2.payload);
  uint8_t version = 0;
  std::array<uint8_t, 3> reserved{};
  if (lv::OSErr error = ReadVersion(io, stz2, Versions::kUpTo0, version)) return error;
  io(reserved);
  io(sizes.fieldBits);
  // No entry size is given here, because 4-bit sizes take half a byte; the list's length is worked
  // out and checked below.
  io(count);
  if (!io.Ok()) return RefuseFields(stz2, io.Failure());
  if (sizes.fieldBits != 4 && sizes.fieldBits != 8 && sizes.fieldBits != 16)
    return RefuseValue(stz2, sizes.fieldBits);
  // Rounded up to whole bytes, so 5 sizes of 4 bits take (20 + 7) / 8 = 3 bytes. The 64-bit
  // product keeps a large count times 16 from wrapping.
  uint64_t bytes = (uint64_t(count) * sizes.fieldBits + 7) / 8;
  size_t start = stz2.payload.Size() - io.Left();
  if (bytes > io.Left())
    return Refuse(stz2, Reason::kEntriesBeyondBox, start + bytes, stz2.payload.Size(), count);
  lv::ByteCursor body = stz2.payload;
  (void)body.Seek(start);
  (void)body.Sub(size_t(bytes), sizes.entries);  // checked above
  return lv::kNoErr;
}

// The next words of an entry. The entries were cut to their count, so that a read that fails
// is only the box's end.
template <class... Words>
bool ReadWords(lv::ByteCursor& entries, Words&... words) {
  // Reads in the order of the arguments and stops at the first word that fails.
  return (entries.Read32(words) && ...);
}

// Reports one byte more than the payload has as the size needed, since a cut entry reached its
// end.
lv::OSErr RefuseCutEntries(const ResourceBox& box) {
  return Refuse(box, Reason::kTooShort, box.payload.Size() + 1, box.payload.Size());
}

// A table that counts samples other than those there are: the table's box, or its absence
// from the sample table.
lv::OSErr RefuseCount(const std::optional<ResourceBox>& box, const ResourceBox& stbl,
                      lv::FourCC type, uint64_t counted) {
  return box ? RefuseValue(*box, counted) : RefuseMissing(stbl, type);
}

// Adds up the counts of {count, value} entries: {3, 10} and {2, 20} cover 5 samples. Fewer or more
// than sampleCount is refused, and an entry with a count of 0 adds nothing. The sum has 64 bits,
// so that large counts cannot wrap round to the right total.
lv::OSErr CheckCovers(const EntryTable& table, const std::optional<ResourceBox>& box,
                      const ResourceBox& stbl, lv::FourCC type, uint32_t sampleCount) {
  lv::ByteCursor entries = table.entries;
  uint64_t samples = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    uint32_t count = 0, value = 0;
    // An entry exists only if its box did, so the box can be dereferenced here.
    if (!ReadWords(entries, count, value)) return RefuseCutEntries(*box);
    samples += count;
  }
  return samples == sampleCount ? lv::kNoErr : RefuseCount(box, stbl, type, samples);
}

lv::OSErr CheckSyncSamples(const EntryTable& table, const ResourceBox& stss, uint32_t sampleCount) {
  lv::ByteCursor entries = table.entries;
  uint32_t previous = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    uint32_t number = 0;
    if (!ReadWords(entries, number)) return RefuseCutEntries(stss);
    // Equal neighbours pass, as SyncSamples steps over repeats: 1, 5, 5, 9 is accepted for 10
    // samples, while 1, 5, 4 is refused at 4.
    if (number == 0 || number > sampleCount || number < previous) return RefuseValue(stss, number);
    previous = number;
  }
  return lv::kNoErr;
}

// An entry holds from its first chunk up to the next entry's, so its samples can be counted only
// once the next entry, or the end of the chunks, is known. With 5 chunks, {first 1, 3 per chunk}
// and {first 4, 2 per chunk} give (4 - 1) * 3 = 9, then (5 - 4 + 1) * 2 = 4: 13 samples.
lv::OSErr CheckSampleToChunk(const EntryTable& table, const SampleTableBoxes& boxes,
                             const ResourceBox& stbl, uint32_t chunkCount, size_t descriptionCount,
                             uint32_t sampleCount) {
  lv::ByteCursor entries = table.entries;
  uint64_t samples = 0;
  uint32_t previousFirst = 0;
  uint32_t previousPerChunk = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    const ResourceBox& stsc = *boxes.stsc;  // there are entries
    uint32_t first = 0, perChunk = 0, description = 0;
    if (!ReadWords(entries, first, perChunk, description)) return RefuseCutEntries(stsc);
    // With no chunk offset table the chunk count is 0 and any chunk would be out of range; the
    // absent table is reported rather than the entry.
    if (first > chunkCount && !boxes.stco && !boxes.co64)
      return RefuseMissing(stbl, lv::box::kStco);
    bool starts = i > 0 || first == 1;
    if (!starts || first <= previousFirst || first > chunkCount) return RefuseValue(stsc, first);
    if (description == 0 || description > descriptionCount) return RefuseValue(stsc, description);
    // On the first entry previousPerChunk is 0, so nothing is added. The check above has made
    // first the greater, so the subtraction cannot wrap.
    samples += uint64_t(first - previousFirst) * previousPerChunk;
    previousFirst = first;
    previousPerChunk = perChunk;
  }
  // The last entry runs to the last chunk, that one included.
  if (table.count > 0) samples += uint64_t(chunkCount - previousFirst + 1) * previousPerChunk;
  return samples == sampleCount ? lv::kNoErr
                                : RefuseCount(boxes.stsc, stbl, lv::box::kStsc, samples);
}

// With neither box the sample count stays 0, and the other tables must then describe no samples
// either.
lv::OSErr ReadSizes(const SampleTableBoxes& boxes, SampleTables& tables) {
  if (boxes.stsz && boxes.stz2) return RefuseSecond(*boxes.stsz, *boxes.stz2);
  if (boxes.stsz) return ReadSampleSizes(*boxes.stsz, tables.sizes, tables.sampleCount);
  if (boxes.stz2) return ReadCompactSampleSizes(*boxes.stz2, tables.sizes, tables.sampleCount);
  return lv::kNoErr;
}

lv::OSErr ReadChunkOffsets(const SampleTableBoxes& boxes, SampleTables& tables) {
  if (boxes.stco && boxes.co64) return RefuseSecond(*boxes.stco, *boxes.co64);
  const std::optional<ResourceBox>& box = boxes.co64 ? boxes.co64 : boxes.stco;
  // Set before the read, which takes it as the entry size; Chunks uses it later to choose between
  // 32-bit and 64-bit reads.
  tables.offsetBytes = boxes.co64 ? 8 : 4;
  if (lv::OSErr error =
          ReadTableIfPresent(box, tables.offsetBytes, Versions::kUpTo0, tables.chunkOffsets))
    return error;
  tables.chunkCount = tables.chunkOffsets.count;
  return lv::kNoErr;
}

lv::OSErr ReadDependencies(const std::optional<ResourceBox>& sdtp, SampleTables& tables) {
  if (!sdtp) return lv::kNoErr;
  lv::FieldReader io(sdtp->payload);
  uint8_t version = 0;
  if (lv::OSErr error = ReadVersion(io, *sdtp, Versions::kUpTo0, version)) return error;
  if (!io.Ok()) return RefuseFields(*sdtp, io.Failure());
  // 'sdtp' carries no count of its own: the bytes left after its header must be exactly one per
  // sample.
  if (io.Left() != tables.sampleCount) return RefuseValue(*sdtp, io.Left());
  lv::ByteCursor body = sdtp->payload;
  (void)body.Seek(lv::kFullBoxHeaderSize);  // read above
  tables.dependencies = body;
  return lv::kNoErr;
}

}  // namespace

lv::OSErr ParseSampleTables(const ResourceBox& stbl, const SampleTableBoxes& boxes,
                            size_t descriptionCount, SampleTables& tables) {
  // Clears what an earlier call left, since an absent box leaves its table as it was.
  tables = {};
  tables.stbl = stbl;
  if (lv::OSErr error = ReadSizes(boxes, tables)) return error;
  if (lv::OSErr error = ReadChunkOffsets(boxes, tables)) return error;
  if (lv::OSErr error = ReadTableIfPresent(boxes.stts, 8, Versions::kUpTo0, tables.timeToSample))
    return error;
  if (lv::OSErr error =
          ReadOptionalTable(boxes.ctts, 8, Versions::kUpTo1, tables.compositionOffsets))
    return error;
  if (lv::OSErr error = ReadOptionalTable(boxes.stss, 4, Versions::kUpTo0, tables.syncSamples))
    return error;
  if (lv::OSErr error = ReadTableIfPresent(boxes.stsc, 12, Versions::kUpTo0, tables.sampleToChunk))
    return error;
  // Needs sampleCount, so it must follow ReadSizes.
  if (lv::OSErr error = ReadDependencies(boxes.sdtp, tables)) return error;

  uint32_t samples = tables.sampleCount;
  if (lv::OSErr error = CheckCovers(tables.timeToSample, boxes.stts, stbl, lv::box::kStts, samples))
    return error;
  if (tables.compositionOffsets) {
    if (lv::OSErr error =
            CheckCovers(*tables.compositionOffsets, boxes.ctts, stbl, lv::box::kCtts, samples))
      return error;
  }
  if (tables.syncSamples) {
    if (lv::OSErr error = CheckSyncSamples(*tables.syncSamples, *boxes.stss, samples)) return error;
  }
  // Last, as it needs both the chunk count and the sample count.
  return CheckSampleToChunk(tables.sampleToChunk, boxes, stbl, tables.chunkCount, descriptionCount,
                            samples);
}

}  // namespace lvp::resource
