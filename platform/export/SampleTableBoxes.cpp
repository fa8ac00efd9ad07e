/*
 * Writes the 'stbl' box of one track, with a helper for each child box that appends to the same
 * writer. The sample tables supply times, offsets, sync marks, flags and sizes, while the
 * placement supplies chunks and their file positions. Boxes that may be absent are decided on
 * before they are opened, so a helper that returns early leaves no bytes behind. Row counts stand
 * ahead of the rows, so each is known before its first row is written.
 */
#include "platform/export/SampleTableBoxes.h"

#include <algorithm>
#include <limits>

#include "base/FourCCs.h"

namespace lvp {
namespace {

// A run stores only its first sample, so its length comes from where it ends: runs starting at 0
// and 5 in a table of 8 samples have lengths 5 and 3.
template <class T>
uint32_t RunLength(const RunTable<T>& table, size_t run) {
  return table.RunEnd(run) - table.Runs()[run].first;
}

// Calls `row(count, value)` for each stretch of samples of one offset, in order.
template <class Row>
void ForEachStretch(const SampleTable::CompositionOffsets& offsets, Row row) {
  for (auto it = offsets.From(0); !it.AtEnd();) {
    int64_t value = it.Value();
    uint32_t count = 0;
    // This loop alone moves the iterator, and it takes at least the sample whose value was just
    // read, so the outer loop ends. Offsets 0, 0, 512, 0 give the rows (2, 0), (1, 512), (1, 0).
    for (; !it.AtEnd() && it.Value() == value; it.Next()) ++count;
    row(count, value);
  }
}

// Entries go out as given, so each must already begin with its own size and format.
void PutDescriptions(lv::ByteWriter& out, std::span<const std::vector<uint8_t>> entries) {
  auto box = out.Open(lv::box::kStsd);
  out.PutFullBoxHeader(0, 0).Put32(uint32_t(entries.size()));
  for (const std::vector<uint8_t>& entry : entries) out.PutBytes(entry);
  out.Close(box);
}

void PutDecodeTimes(lv::ByteWriter& out, const SampleTable& samples) {
  const RunTable<int64_t>& durations = samples.DurationTable().Values();
  auto box = out.Open(lv::box::kStts);
  out.PutFullBoxHeader(0, 0).Put32(uint32_t(durations.Runs().size()));
  for (size_t run = 0; run < durations.Runs().size(); ++run)
    out.Put32(RunLength(durations, run)).Put32(uint32_t(durations.Runs()[run].value));
  out.Close(box);
}

void PutCompositionOffsets(lv::ByteWriter& out, const SampleTable& samples) {
  const SampleTable::CompositionOffsets& offsets = samples.CompositionOffsetTable();
  if (offsets.Least() == 0 && offsets.Greatest() == 0) return;
  // A first pass only counts, because the row count precedes the rows; the second makes the same
  // walk, so the two agree.
  uint32_t rows = 0;
  ForEachStretch(offsets, [&rows](uint32_t, int64_t) { ++rows; });
  // Version 1 holds signed offsets.
  auto box = out.Open(lv::box::kCtts);
  out.PutFullBoxHeader(offsets.Least() < 0 ? 1 : 0, 0).Put32(rows);
  // The cast keeps a negative offset's two's complement bits: -512 becomes 0xFFFFFE00, which
  // version 1 reads back as -512.
  ForEachStretch(
      offsets, [&out](uint32_t count, int64_t value) { out.Put32(count).Put32(uint32_t(value)); });
  out.Close(box);
}

void PutSyncSamples(lv::ByteWriter& out, const SampleTable& samples) {
  const SyncTable& sync = samples.Sync();
  // Without this box a reader takes every sample as a sync sample. A track that has samples but no
  // sync sample therefore still gets the box, with a count of 0.
  if (sync.SyncCount() == samples.Count()) return;
  auto box = out.Open(lv::box::kStss);
  out.PutFullBoxHeader(0, 0).Put32(sync.SyncCount());
  // The table counts samples from 0 and the box from 1: indexes 0 and 30 are written as 1 and 31.
  for (auto it = sync.SyncSamples(); !it.AtEnd(); it.Next()) out.Put32(it.Index() + 1);
  out.Close(box);
}

// 'sdtp': one byte a sample of the host's dependency flags (bits 24 to 29 of its flags, in the
// box's order), when a sample has any.
void PutDependencies(lv::ByteWriter& out, const SampleTable& samples) {
  constexpr uint32_t kDependencyBits =
      kSampleHasRedundancyMask | kSampleIsDependedOnMask | kSampleDependsOnMask;
  const RunTable<uint32_t>& flags = samples.FlagTable();
  auto runs = flags.Runs();
  if (std::none_of(runs.begin(), runs.end(),
                   [](const auto& r) { return (r.value & kDependencyBits) != 0; }))
    return;
  auto box = out.Open(lv::box::kSdtp);
  out.PutFullBoxHeader(0, 0);
  // The box has no count of its own, so samples without flags need their zero byte too, or later
  // bytes would belong to the wrong samples.
  for (size_t run = 0; run < runs.size(); ++run)
    for (uint32_t n = RunLength(flags, run); n > 0; --n)
      out.Put8(uint8_t((runs[run].value & kDependencyBits) >> 24));
  out.Close(box);
}

void PutChunkRuns(lv::ByteWriter& out, const TrackPlacement& place,
                  const std::vector<size_t>& chunks) {
  struct Row {
    uint32_t firstChunk, samples, description;
  };
  std::vector<Row> rows;
  for (size_t i = 0; i < chunks.size(); ++i) {
    const PlacedChunk& c = place.layout->chunks[chunks[i]];
    // A row holds until the next one starts, so a chunk like the one before adds nothing. Chunks
    // of 10, 10, 10 and 4 samples with description 1 give (1, 10, 1) and (4, 4, 1).
    if (!rows.empty() && rows.back().samples == c.count && rows.back().description == c.description)
      continue;
    // The chunk number is the place in this track's own list, from 1, not the index in the layout
    // shared by the tracks.
    rows.push_back({uint32_t(i + 1), c.count, c.description});
  }
  auto box = out.Open(lv::box::kStsc);
  out.PutFullBoxHeader(0, 0).Put32(uint32_t(rows.size()));
  for (const Row& r : rows) out.Put32(r.firstChunk).Put32(r.samples).Put32(r.description);
  out.Close(box);
}

void PutSizes(lv::ByteWriter& out, const SampleTable& samples) {
  const SampleTable::Sizes& sizes = samples.SizeTable();
  uint32_t count = samples.Count();
  // An empty table is not asked for a first size; it ends up written as size 0, count 0.
  uint32_t first = count ? sizes.At(0) : 0;
  bool constant = true;
  for (auto it = sizes.From(0); constant && !it.AtEnd(); it.Next()) constant = it.Value() == first;
  auto box = out.Open(lv::box::kStsz);
  out.PutFullBoxHeader(0, 0);
  // A size field of 0 says that the sizes follow, so samples all of size 0 are listed.
  if (constant && (first != 0 || count == 0)) {
    out.Put32(first).Put32(count);
  } else {
    out.Put32(0).Put32(count);
    for (auto it = sizes.From(0); !it.AtEnd(); it.Next()) out.Put32(it.Value());
  }
  out.Close(box);
}

void PutChunkOffsets(lv::ByteWriter& out, const TrackPlacement& place,
                     const std::vector<size_t>& chunks) {
  bool wide = place.form->wideOffsets;
  auto box = out.Open(wide ? lv::box::kCo64 : lv::box::kStco);
  out.PutFullBoxHeader(0, 0).Put32(uint32_t(chunks.size()));
  for (size_t index : chunks) {
    // Layout offsets count from the start of the payload: with a payload at 4096, a chunk at 1000
    // is written as 5096.
    uint64_t offset = place.form->payloadStart + place.layout->chunks[index].offset;
    if (wide)
      out.Put64(offset);
    else
      out.Put32(uint32_t(offset));
  }
  out.Close(box);
}

}  // namespace

void PutSampleTable(lv::ByteWriter& out, const SampleTable& samples,
                    std::span<const std::vector<uint8_t>> entries, const TrackPlacement& place) {
  // One list serves both 'stsc' and 'stco' or 'co64', so chunk numbers in the first match the
  // order of offsets in the other.
  std::vector<size_t> chunks = place.layout->ChunksOf(place.track);
  auto box = out.Open(lv::box::kStbl);
  PutDescriptions(out, entries);
  PutDecodeTimes(out, samples);
  PutCompositionOffsets(out, samples);
  PutSyncSamples(out, samples);
  PutDependencies(out, samples);
  PutChunkRuns(out, place, chunks);
  PutSizes(out, samples);
  PutChunkOffsets(out, place, chunks);
  out.Close(box);
}

}  // namespace lvp
