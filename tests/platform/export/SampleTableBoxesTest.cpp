// A track's sample table boxes written from the compact tables: which boxes there are and what
// they hold, read back with the box reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/BoxReader.h"
#include "base/ByteWriter.h"
#include "host/HostErrors.h"
#include "platform/export/SampleTableBoxes.h"

namespace {

using lvp::SampleRun;
using lvp::SampleTable;

struct Stretch {
  uint32_t count, size;
  int64_t duration, offset;
  uint32_t flags = 0;
};

SampleTable TableOf(const std::vector<Stretch>& stretches) {
  SampleTable table;
  for (const Stretch& s : stretches) {
    SampleRun run;
    run.size = s.size;
    run.duration = s.duration;
    run.compositionOffset = s.offset;
    run.flags = s.flags;
    run.count = s.count;
    EXPECT_EQ(table.Append(run), lv::kNoErr);
  }
  return table;
}

// The 32-bit words of each box inside the 'stbl', by type, in order.
std::vector<std::pair<std::string, std::vector<uint32_t>>> Boxes(const SampleTable& table,
                                                                 bool wide) {
  lvp::LayoutTrack track{&table, 1000};
  lvp::ChunkLayout layout = lvp::PlanChunks({&track, 1});
  lvp::OffsetForm form;
  form.wideOffsets = wide;
  form.payloadStart = 0x100;
  lv::ByteWriter out;
  std::vector<std::vector<uint8_t>> entries = {{0, 0, 0, 8, 't', 'e', 's', 't'}};
  lvp::PutSampleTable(out, table, entries, {&layout, 0, &form});
  std::vector<std::pair<std::string, std::vector<uint32_t>>> boxes;
  lv::ByteCursor file(out.Bytes());
  lv::Box stbl, child;
  EXPECT_TRUE(lv::NextBox(file, lv::kIsoBoxes, stbl));
  while (lv::NextBox(stbl.payload, lv::kIsoBoxes, child)) {
    std::string type;
    for (int shift = 24; shift >= 0; shift -= 8) type += char(child.type >> shift);
    std::vector<uint32_t> words;
    for (uint32_t word = 0; child.payload.Read32(word);) words.push_back(word);
    boxes.emplace_back(type, words);
  }
  return boxes;
}

TEST(SampleTableBoxes, OnlyTheBoxesTheSamplesNeed) {
  // One size, no composition offsets, every sample a sync sample; chunks of half a second.
  SampleTable table = TableOf({{3, 10, 200, 0}, {4, 10, 100, 0}});
  auto boxes = Boxes(table, false);
  std::vector<std::pair<std::string, std::vector<uint32_t>>> expected = {
      {"stsd", {0, 1, 8, 0x74657374}},     {"stts", {0, 2, 3, 200, 4, 100}},
      {"stsc", {0, 2, 1, 3, 1, 2, 4, 1}},  {"stsz", {0, 10, 7}},
      {"stco", {0, 2, 0x100, 0x100 + 30}},
  };
  EXPECT_EQ(boxes, expected);
}

TEST(SampleTableBoxes, OffsetsSyncSamplesAndSizesWhenTheyVary) {
  // Dependency flags: is depended on (2 << 26), depends on (1 << 28), no redundancy (2 << 24).
  SampleTable table = TableOf({{1, 50, 100, 0, 2u << 26},
                               {1, 20, 100, 200, lvp::kSampleNotSync | 1u << 28},
                               {1, 30, 100, -100, lvp::kSampleNotSync | 1u << 28 | 2u << 24},
                               {1, 40, 100, 0}});
  auto boxes = Boxes(table, true);
  std::vector<std::pair<std::string, std::vector<uint32_t>>> expected = {
      {"stsd", {0, 1, 8, 0x74657374}},
      {"stts", {0, 1, 4, 100}},
      // Version 1: a negative offset.
      {"ctts", {0x01000000, 4, 1, 0, 1, 200, 1, uint32_t(-100), 1, 0}},
      {"stss", {0, 2, 1, 4}},
      {"sdtp", {0, 0x08101200}},  // a byte a sample: 0x08, 0x10, 0x12, 0x00
      {"stsc", {0, 1, 1, 4, 1}},
      {"stsz", {0, 0, 4, 50, 20, 30, 40}},
      {"co64", {0, 1, 0, 0x100}},
  };
  EXPECT_EQ(boxes, expected);
}

// A size field of 0 would say that the sizes follow: samples of no bytes are listed.
TEST(SampleTableBoxes, SamplesOfNoBytesAreListed) {
  SampleTable table = TableOf({{2, 0, 100, 0}});
  auto boxes = Boxes(table, false);
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[3], (std::pair<std::string, std::vector<uint32_t>>{"stsz", {0, 0, 2, 0, 0}}));
  EXPECT_EQ(Boxes(SampleTable(), false)[3],
            (std::pair<std::string, std::vector<uint32_t>>{"stsz", {0, 0, 0}}));
}

// A row of 'ctts' is a stretch of one offset however the samples were appended: one at a time,
// across the table's blocks, in a pattern of B-frames.
TEST(SampleTableBoxes, CompositionOffsetRowsAreStretchesOfOneOffset) {
  std::vector<Stretch> stretches;
  for (int64_t offset : {1001, 3003, 0, 0, 3003, 0, 0}) stretches.push_back({1, 10, 1001, offset});
  for (int i = 0; i < 300; ++i) stretches.push_back({1, 10, 1001, 0});
  stretches.push_back({1, 10, 1001, 5});
  stretches.push_back({700, 10, 1001, 5});
  auto boxes = Boxes(TableOf(stretches), false);
  auto ctts =
      std::find_if(boxes.begin(), boxes.end(), [](const auto& b) { return b.first == "ctts"; });
  ASSERT_NE(ctts, boxes.end());
  EXPECT_EQ(ctts->second,
            (std::vector<uint32_t>{0, 6, 1, 1001, 1, 3003, 2, 0, 1, 3003, 302, 0, 701, 5}));
}

}  // namespace
