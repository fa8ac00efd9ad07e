// The layout of a written 'mdat': half-second chunks per track, interleaved by decode time, and
// the switch to 64-bit offsets, worked out on sample tables of given sizes without writing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/HostErrors.h"
#include "platform/export/ChunkLayout.h"

namespace {

using lvp::ChunkLayout;
using lvp::LayoutTrack;
using lvp::SampleRun;
using lvp::SampleTable;

struct Stretch {
  uint32_t count;
  uint32_t size;
  int64_t duration;
  uint32_t description = 1;
};

SampleTable TableOf(const std::vector<Stretch>& runs) {
  SampleTable table;
  uint64_t offset = 0;
  for (const Stretch& r : runs) {
    SampleRun run;
    run.dataOffset = offset;
    run.size = r.size;
    run.duration = r.duration;
    run.count = r.count;
    run.descriptionIndex = r.description;
    EXPECT_EQ(table.Append(run), lv::kNoErr);
    offset += uint64_t(r.size) * r.count;
  }
  return table;
}

// Track, first sample and count of each chunk in file order.
struct ChunkFacts {
  uint32_t track, first, count;
  bool operator==(const ChunkFacts&) const = default;
};
std::vector<ChunkFacts> FactsOf(const ChunkLayout& layout) {
  std::vector<ChunkFacts> facts;
  for (const lvp::PlacedChunk& c : layout.chunks)
    facts.push_back({c.track, c.firstSample, c.count});
  return facts;
}

TEST(ChunkLayout, ChunksHoldHalfASecondAndTracksInterleaveByDecodeTime) {
  // Speech of 20 ms frames at 8000 Hz; video of 1/5 s frames at 600.
  SampleTable speech = TableOf({{60, 32, 160}});
  SampleTable video = TableOf({{6, 1000, 120}});
  LayoutTrack tracks[] = {{&video, 600}, {&speech, 8000}};
  ChunkLayout layout = lvp::PlanChunks(tracks);
  // Video chunks begin at 0, 0.6 s; speech chunks at 0, 0.5 s, 1.0 s. Equal times keep the
  // movie's track order.
  std::vector<ChunkFacts> expected = {{0, 0, 3}, {1, 0, 25}, {1, 25, 25}, {0, 3, 3}, {1, 50, 10}};
  EXPECT_EQ(FactsOf(layout), expected);
  uint64_t offset = 0;
  for (const lvp::PlacedChunk& c : layout.chunks) {
    EXPECT_EQ(c.offset, offset);
    EXPECT_EQ(c.bytes, uint64_t(c.count) * (c.track == 0 ? 1000 : 32));
    offset += c.bytes;
  }
  EXPECT_EQ(layout.payloadBytes, 6 * 1000 + 60 * 32u);
  EXPECT_EQ(layout.ChunksOf(1), (std::vector<size_t>{1, 2, 4}));
}

TEST(ChunkLayout, AChunkNeverMixesDescriptionsAndEmptyTracksHaveNone) {
  SampleTable mixed = TableOf({{3, 10, 100, 1}, {2, 10, 100, 2}, {2, 10, 100, 1}});
  SampleTable empty;
  LayoutTrack tracks[] = {{&empty, 1000}, {&mixed, 1000}};
  ChunkLayout layout = lvp::PlanChunks(tracks);
  std::vector<ChunkFacts> expected = {{1, 0, 3}, {1, 3, 2}, {1, 5, 2}};
  EXPECT_EQ(FactsOf(layout), expected);
  EXPECT_EQ(layout.chunks[1].description, 2u);
}

TEST(ChunkLayout, OffsetsSwitchToSixtyFourBitsOnlyWhenAChunkBeginsBeyondFourGigabytes) {
  constexpr uint64_t k4G = uint64_t(1) << 32;
  constexpr uint32_t kMiB = 1 << 20;
  const struct {
    const char* what;
    std::vector<Stretch> runs;  // one sample a second, so one sample a chunk
    uint64_t narrowHead, wideHead;
    bool wide;
    uint32_t mdatHeader;
  } cases[] = {
      {"small", {{10, 1000, 1000}}, 900, 940, false, 8},
      // 4096 MiB of payload: the 'mdat' needs a 64-bit size, but its last chunk begins at
      // 4095 MiB plus the head, which 32 bits still hold.
      {"large box, narrow offsets", {{4096, kMiB, 1000}}, 900, 940, false, 16},
      // A head that pushes the last chunk past 2^32 - 1.
      {"head pushes the last chunk over", {{4096, kMiB, 1000}}, kMiB + 1, kMiB + 100, true, 16},
      // 5000 samples of a mebibyte: far past 4 GiB.
      {"five gigabytes", {{5000, kMiB, 1000}}, 900, 940, true, 16},
  };
  for (const auto& c : cases) {
    SampleTable table = TableOf(c.runs);
    LayoutTrack tracks[] = {{&table, 1000}};
    ChunkLayout layout = lvp::PlanChunks(tracks);
    lvp::OffsetForm form =
        lvp::ChooseOffsetForm(layout, [&](bool wide) { return wide ? c.wideHead : c.narrowHead; });
    EXPECT_EQ(form.wideOffsets, c.wide) << c.what;
    EXPECT_EQ(form.mdatHeaderBytes, c.mdatHeader) << c.what;
    EXPECT_EQ(form.payloadStart, (c.wide ? c.wideHead : c.narrowHead) + c.mdatHeader) << c.what;
    uint64_t lastChunk = form.payloadStart + layout.chunks.back().offset;
    EXPECT_EQ(lastChunk >= k4G, c.wide) << c.what;
  }
}

}  // namespace
