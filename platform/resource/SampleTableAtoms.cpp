/*
 * Parses the atoms of a sample table and checks that the tables agree with each other. The sizes
 * come first because they set the sample count, and the chunk offsets set the chunk count; the
 * remaining tables are read next, and their contents are checked against those counts at the end.
 * Entries are not copied: the tables keep cursors into the atom bytes, which must outlive them.
 */
#include "platform/resource/SampleTableAtoms.h"

#include "host/HostErrors.h"
#include "platform/resource/AtomView.h"

namespace lvp::resource {
namespace {

constexpr lv::OSErr kMalformed = lv::kInvalidMovieResource;

// Full header, entry count, then the entries, which must fit the atom.
lv::OSErr ReadEntryTable(lv::ByteCursor body, size_t entrySize, uint8_t maxVersion,
                         EntryTable& table) {
  uint32_t flags = 0;
  if (lv::OSErr error = ReadFullHeader(body, maxVersion, table.version, flags)) return error;
  if (lv::OSErr error = ReadFields(body, table.count)) return error;
  // The product is taken in 64 bits so that a huge count cannot wrap to a small size. Once it has
  // passed, the same product fits size_t below.
  if (uint64_t(table.count) * entrySize > body.Remaining()) return kMalformed;
  return body.Sub(table.count * entrySize, table.entries) ? lv::kNoErr : kMalformed;
}

// A table that is absent holds no entries.
lv::OSErr ReadTableIfPresent(const std::optional<lv::ByteCursor>& atom, size_t entrySize,
                             uint8_t maxVersion, EntryTable& table) {
  return atom ? ReadEntryTable(*atom, entrySize, maxVersion, table) : lv::kNoErr;
}

// A table whose absence means something of its own.
lv::OSErr ReadOptionalTable(const std::optional<lv::ByteCursor>& atom, size_t entrySize,
                            uint8_t maxVersion, std::optional<EntryTable>& table) {
  // A table that is present with no entries thus stays distinct from one that is absent.
  if (atom) table.emplace();
  return atom ? ReadEntryTable(*atom, entrySize, maxVersion, *table) : lv::kNoErr;
}

// 'stsz': a size for all samples, or one 32-bit size each.
lv::OSErr ReadSampleSizes(lv::ByteCursor body, SampleSizeTable& sizes, uint32_t& count) {
  uint8_t version = 0;
  uint32_t flags = 0;
  if (lv::OSErr error = ReadFullHeader(body, 0, version, flags)) return error;
  if (lv::OSErr error = ReadFields(body, sizes.constantSize, count)) return error;
  // A constant size of 0 means that sizes are listed. Otherwise fieldBits is 0, which tells
  // AddSamples that there is no list: 100 samples of 512 bytes each leave the entries empty.
  sizes.fieldBits = sizes.constantSize == 0 ? 32 : 0;
  uint64_t bytes = sizes.fieldBits ? uint64_t(count) * 4 : 0;
  if (bytes > body.Remaining()) return kMalformed;
  return body.Sub(size_t(bytes), sizes.entries) ? lv::kNoErr : kMalformed;
}

// 'stz2': sizes of 4, 8 or 16 bits each, two to a byte for 4 bits.
lv::OSErr ReadCompactSampleSizes(lv::ByteCursor body, SampleSizeTable& sizes, uint32_t& count) {
  uint8_t version = 0;
  uint32_t flags = 0;
  uint8_t reserved[3] = {};
  if (lv::OSErr error = ReadFullHeader(body, 0, version, flags)) return error;
  if (!body.ReadBytes(reserved, sizeof reserved)) return kMalformed;
  if (lv::OSErr error = ReadFields(body, sizes.fieldBits, count)) return error;
  if (sizes.fieldBits != 4 && sizes.fieldBits != 8 && sizes.fieldBits != 16) return kMalformed;
  // Rounded up to whole bytes: five 4-bit sizes take 20 bits, and (20 + 7) / 8 gives 3 bytes.
  uint64_t bytes = (uint64_t(count) * sizes.fieldBits + 7) / 8;
  if (bytes > body.Remaining()) return kMalformed;
  return body.Sub(size_t(bytes), sizes.entries) ? lv::kNoErr : kMalformed;
}

// The samples that a table of {count, value} entries covers.
lv::OSErr CountSamples(EntryTable table, uint64_t& samples) {
  samples = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    uint32_t count = 0, value = 0;
    if (lv::OSErr error = ReadFields(table.entries, count, value)) return error;
    samples += count;
  }
  return lv::kNoErr;
}

// The match must be exact, so an absent table, which covers nothing, passes only when there are no
// samples.
lv::OSErr CheckCovers(const EntryTable& table, uint32_t sampleCount) {
  uint64_t samples = 0;
  if (lv::OSErr error = CountSamples(table, samples)) return error;
  return samples == sampleCount ? lv::kNoErr : kMalformed;
}

lv::OSErr CheckSyncSamples(EntryTable table, uint32_t sampleCount) {
  uint32_t previous = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    uint32_t number = 0;
    if (lv::OSErr error = ReadFields(table.entries, number)) return error;
    // Sample numbers count from 1 and may not go down; a number equal to the one before it passes.
    if (number == 0 || number > sampleCount || number < previous) return kMalformed;
    previous = number;
  }
  return lv::kNoErr;
}

// An entry gives the samples per chunk from its first chunk up to the next entry's first chunk, so
// its samples can be counted only once the next entry is read. With 5 chunks and entries that
// start at chunk 1 with 3 samples and at chunk 4 with 2, the loop adds (4 - 1) * 3 = 9 and the
// last step (5 - 4 + 1) * 2 = 4, 13 in all.
lv::OSErr CheckSampleToChunk(EntryTable table, uint32_t chunkCount, size_t descriptionCount,
                             uint32_t sampleCount) {
  uint64_t samples = 0;
  uint32_t previousFirst = 0;
  uint32_t previousPerChunk = 0;
  for (uint32_t i = 0; i < table.count; ++i) {
    uint32_t first = 0, perChunk = 0, description = 0;
    if (lv::OSErr error = ReadFields(table.entries, first, perChunk, description)) return error;
    bool starts = i > 0 || first == 1;
    // The first entry must start at chunk 1, so no chunk is left without an entry. Rising starts
    // within the chunk count also keep the unsigned subtractions below from wrapping.
    if (!starts || first <= previousFirst || first > chunkCount) return kMalformed;
    if (description == 0 || description > descriptionCount) return kMalformed;
    samples += uint64_t(first - previousFirst) * previousPerChunk;
    previousFirst = first;
    previousPerChunk = perChunk;
  }
  // The last entry runs through the last chunk, that chunk included.
  if (table.count > 0) samples += uint64_t(chunkCount - previousFirst + 1) * previousPerChunk;
  return samples == sampleCount ? lv::kNoErr : kMalformed;
}

lv::OSErr ReadSizes(const SampleTableAtoms& atoms, SampleTables& tables) {
  // Each of the two atoms carries its own sample count, so both together are refused. With
  // neither, the count stays 0.
  if (atoms.stsz && atoms.stz2) return kMalformed;
  if (atoms.stsz) return ReadSampleSizes(*atoms.stsz, tables.sizes, tables.sampleCount);
  if (atoms.stz2) return ReadCompactSampleSizes(*atoms.stz2, tables.sizes, tables.sampleCount);
  return lv::kNoErr;
}

lv::OSErr ReadChunkOffsets(const SampleTableAtoms& atoms, SampleTables& tables) {
  if (atoms.stco && atoms.co64) return kMalformed;
  // When both are absent this refers to the empty stco, and the table is read as one without
  // chunks.
  const std::optional<lv::ByteCursor>& atom = atoms.co64 ? atoms.co64 : atoms.stco;
  tables.offsetBytes = atoms.co64 ? 8 : 4;
  if (lv::OSErr error = ReadTableIfPresent(atom, tables.offsetBytes, 0, tables.chunkOffsets))
    return error;
  tables.chunkCount = tables.chunkOffsets.count;
  return lv::kNoErr;
}

lv::OSErr ReadDependencies(const std::optional<lv::ByteCursor>& sdtp, SampleTables& tables) {
  if (!sdtp) return lv::kNoErr;
  lv::ByteCursor body = *sdtp;
  uint8_t version = 0;
  uint32_t flags = 0;
  if (lv::OSErr error = ReadFullHeader(body, 0, version, flags)) return error;
  // This atom has no count of its own: it holds one byte per sample, so its length must equal the
  // sample count, which ReadSizes has to have set before.
  if (body.Remaining() != tables.sampleCount) return kMalformed;
  tables.dependencies = body;
  return lv::kNoErr;
}

}  // namespace

lv::OSErr ParseSampleTables(const SampleTableAtoms& atoms, size_t descriptionCount,
                            SampleTables& tables) {
  // The reset lets absent atoms count as zero samples, zero chunks and no entries, whatever the
  // caller passed in.
  tables = {};
  if (lv::OSErr error = ReadSizes(atoms, tables)) return error;
  if (lv::OSErr error = ReadChunkOffsets(atoms, tables)) return error;
  if (lv::OSErr error = ReadTableIfPresent(atoms.stts, 8, 0, tables.timeToSample)) return error;
  if (lv::OSErr error = ReadOptionalTable(atoms.ctts, 8, 1, tables.compositionOffsets))
    return error;
  if (lv::OSErr error = ReadOptionalTable(atoms.stss, 4, 0, tables.syncSamples)) return error;
  if (lv::OSErr error = ReadTableIfPresent(atoms.stsc, 12, 0, tables.sampleToChunk)) return error;
  if (lv::OSErr error = ReadDependencies(atoms.sdtp, tables)) return error;

  // From here on the tables are only compared, not changed.
  uint32_t samples = tables.sampleCount;
  if (lv::OSErr error = CheckCovers(tables.timeToSample, samples)) return error;
  if (tables.compositionOffsets) {
    if (lv::OSErr error = CheckCovers(*tables.compositionOffsets, samples)) return error;
  }
  if (tables.syncSamples) {
    if (lv::OSErr error = CheckSyncSamples(*tables.syncSamples, samples)) return error;
  }
  return CheckSampleToChunk(tables.sampleToChunk, tables.chunkCount, descriptionCount, samples);
}

}  // namespace lvp::resource
