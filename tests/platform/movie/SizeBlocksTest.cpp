// The block-encoded size table against the obvious per-sample expansion: random tables whose
// stretches call for every encoding, read by index, by sum and by iterators that start on and
// beside block boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/movie/SizeBlocks.h"
#include "tests/platform/movie/SlowTable.h"

namespace {

using Encoding = lvp::SizeBlocks::Encoding;
using movietest::Dice;
constexpr uint32_t kBlock = lvp::SizeBlocks::kBlockSamples;

// Stretches of samples, each drawn from a palette that calls for one encoding.
struct Palette {
  std::vector<uint32_t> sizes;
};
const Palette kPalettes[] = {
    {{13}},                                    // runs
    {{32, 6}},                                 // 1-bit indexes
    {{32, 6, 1}},                              // 2-bit
    {{13, 14, 16, 18, 20, 21, 27, 32, 6, 1}},  // 4-bit
    {{}},                                      // up to 40 sizes over 16 bits: 8-bit indexes
    {{}},                                      // any size below 256: plain bytes
    {{}},                                      // any size below 65536
    {{}},                                      // any size at all
};

uint32_t Draw(Dice& dice, size_t palette) {
  const std::vector<uint32_t>& sizes = kPalettes[palette].sizes;
  if (!sizes.empty()) return sizes[dice.Roll(uint32_t(sizes.size()))];
  switch (palette) {
    case 4:
      return 70000 + 1000 * dice.Roll(40);
    case 5:
      return dice.Roll(256);
    case 6:
      return dice.Roll(65536);
    default:
      return dice.Roll(0xFFFFFFFFu) * 2 + dice.Roll(2);
  }
}

struct Expanded {
  lvp::SizeBlocks table;
  std::vector<uint32_t> sizes;
};

// Appends runs of one to a few samples, now and then a long run, in stretches of one palette.
void Fill(Expanded& e, uint32_t seed) {
  Dice dice(seed);
  for (int stretch = 0; stretch < 40; ++stretch) {
    size_t palette = dice.Roll(std::size(kPalettes));
    uint32_t samples = 1 + dice.Roll(3 * kBlock);
    for (uint32_t done = 0; done < samples;) {
      uint32_t size = Draw(dice, palette);
      uint32_t count = dice.Roll(30) == 0 ? lvp::SizeBlocks::kRunSamples + dice.Roll(500)
                                          : 1 + dice.Roll(palette == 0 ? 8 : 2);
      e.table.Append(size, count);
      e.sizes.insert(e.sizes.end(), count, size);
      done += count;
    }
  }
}

class SizeBlocksTest : public testing::TestWithParam<uint32_t> {};

TEST_P(SizeBlocksTest, MatchesItsExpansion) {
  Expanded e;
  Fill(e, GetParam());
  const std::vector<uint32_t>& slow = e.sizes;
  ASSERT_EQ(e.table.Count(), slow.size());
  std::vector<uint64_t> before(slow.size() + 1, 0);
  for (size_t i = 0; i < slow.size(); ++i) before[i + 1] = before[i] + slow[i];
  EXPECT_EQ(e.table.Total(), before.back());
  for (uint32_t i = 0; i < slow.size(); ++i) {
    ASSERT_EQ(e.table.At(i), slow[i]) << i;
    ASSERT_EQ(e.table.SumBefore(i), before[i]) << i;
  }
  EXPECT_EQ(e.table.SumBefore(e.table.Count()), before.back());

  std::vector<uint32_t> starts = {0, 1, uint32_t(slow.size() - 1), uint32_t(slow.size())};
  for (uint32_t b = kBlock; b < slow.size() && starts.size() < 40; b += 7 * kBlock)
    starts.insert(starts.end(), {b - 1, b, b + 1});
  for (uint32_t start : starts) {
    uint32_t i = start;
    for (auto it = e.table.From(start); !it.AtEnd(); it.Next(), ++i) {
      ASSERT_EQ(it.Index(), i);
      ASSERT_EQ(it.Value(), slow[i]) << "from " << start << " at " << i;
      ASSERT_EQ(it.SumBefore(), before[i]) << "from " << start << " at " << i;
    }
    EXPECT_EQ(i, slow.size());
  }
}

TEST(SizeBlocks, EveryEncodingIsChosenSomewhere) {
  std::set<Encoding> seen;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    Expanded e;
    Fill(e, seed);
    for (Encoding encoding : e.table.Encodings()) seen.insert(encoding);
  }
  EXPECT_EQ(seen.size(), size_t(Encoding::kIndex8) + 1);
}

// What a block costs decides its encoding: about the four bytes a sample of a plain table for any
// sizes, under one for the few sizes of speech with pauses, and next to nothing for one size.
TEST(SizeBlocks, HoldsNoMoreThanThePlainTable) {
  struct Case {
    const char* name;
    size_t palette;
    double bytesPerSample;
  };
  const Case cases[] = {{"one size", 0, 0}, {"pauses", 2, 1.0}, {"any size", 7, 4.1}};
  for (const Case& c : cases) {
    // Filled at once, as a movie's table is, from a sample at a time.
    constexpr uint32_t kSamples = 100 * kBlock;
    lvp::SizeBlocks table;
    table.Reserve(kSamples, kSamples);
    Dice dice(5);
    for (uint32_t i = 0; i < kSamples; ++i) table.Append(Draw(dice, c.palette), 1);
    table.Trim();
    EXPECT_LE(table.MemoryBytes(), c.bytesPerSample * kSamples + 2048) << c.name;
  }
}

TEST(SizeBlocks, RunsJoinAcrossAppends) {
  lvp::SizeBlocks table;
  for (int i = 0; i < 5000; ++i) table.Append(32, 1 + i % 3);
  table.Append(32, 100000);
  EXPECT_EQ(table.Encodings(), std::vector<Encoding>{Encoding::kRun});
  EXPECT_EQ(table.Total(), uint64_t(32) * table.Count());
  EXPECT_EQ(table.SumBefore(table.Count() - 1), uint64_t(32) * (table.Count() - 1));
}

// Runs keep no bytes: a table of runs alone reads its values without an offset into none.
TEST(SizeBlocks, ATableOfRunsAloneReadsItsValues) {
  lvp::SizeBlocks table;
  table.Append(32, 3 * kBlock);
  ASSERT_EQ(table.Encodings(), std::vector<Encoding>{Encoding::kRun});
  EXPECT_EQ(table.At(0), 32u);
  EXPECT_EQ(table.At(2 * kBlock + 1), 32u);
  EXPECT_EQ(table.From(kBlock).Value(), 32u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SizeBlocksTest, testing::Values(1u, 2u, 77u, 2024u, 0xBEEFu));

}  // namespace
