// The block-encoded tables of sizes and of signed offsets against the obvious per-sample
// expansion: random tables whose stretches call for every encoding, read by index, by sum and by
// iterators that start on and beside block boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/movie/OffsetBlocks.h"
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

constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
constexpr int64_t kGreatest = std::numeric_limits<int64_t>::max();

// Composition offsets: none, the few of B-frame patterns, then ever wider ones to the extremes.
const std::vector<int64_t> kOffsetPalettes[] = {
    {0},                                       // runs
    {2, -1},                                   // 1-bit indexes
    {2, -1, 0},                                // 2-bit
    {-3, -2, -1, 0, 1, 2, 3, 4, 1001, -1001},  // 4-bit
    {},                                        // 40 offsets to the extremes
    {},                                        // -128 to 127: plain bytes
    {},                                        // 16 bits
    {},                                        // 32 bits
    {},                                        // any offset, the extremes often
};

int64_t Wide(Dice& dice) {
  uint64_t bits = uint64_t(dice.Roll(1u << 16)) << 48 | uint64_t(dice.Roll(1u << 24)) << 24 |
                  dice.Roll(1u << 24);
  return int64_t(bits);
}

int64_t DrawOffset(Dice& dice, size_t palette) {
  const std::vector<int64_t>& offsets = kOffsetPalettes[palette];
  if (!offsets.empty()) return offsets[dice.Roll(uint32_t(offsets.size()))];
  switch (palette) {
    case 4: {
      uint32_t k = dice.Roll(40);
      return k == 0 ? kLeast : k == 1 ? kGreatest : (int64_t(k) - 20) << 40;
    }
    case 5:
      return int64_t(dice.Roll(256)) - 128;
    case 6:
      return int64_t(dice.Roll(65536)) - 32768;
    case 7:
      return int32_t(dice.Roll(1u << 16) << 16 | dice.Roll(1u << 16));
    default:
      switch (dice.Roll(8)) {
        case 0:
          return kLeast;
        case 1:
          return kGreatest;
        case 2:
          return kLeast + 1;
        default:
          return Wide(dice);
      }
  }
}

template <class Table, class Value>
struct Expansion {
  Table table;
  std::vector<Value> values;
};
using Expanded = Expansion<lvp::SizeBlocks, uint32_t>;
using ExpandedOffsets = Expansion<lvp::OffsetBlocks, int64_t>;

// Appends runs of one to a few samples, now and then a long run, in stretches of one palette.
template <class Table, class Value, class Draw>
void FillFrom(Expansion<Table, Value>& e, uint32_t seed, size_t palettes, Draw draw) {
  Dice dice(seed);
  for (int stretch = 0; stretch < 40; ++stretch) {
    size_t palette = dice.Roll(uint32_t(palettes));
    uint32_t samples = 1 + dice.Roll(3 * kBlock);
    for (uint32_t done = 0; done < samples;) {
      Value value = draw(dice, palette);
      uint32_t count = dice.Roll(30) == 0 ? lvp::SizeBlocks::kRunSamples + dice.Roll(500)
                                          : 1 + dice.Roll(palette == 0 ? 8 : 2);
      e.table.Append(value, count);
      e.values.insert(e.values.end(), count, value);
      done += count;
    }
  }
}

void Fill(Expanded& e, uint32_t seed) {
  FillFrom(e, seed, std::size(kPalettes), Draw);
}
void Fill(ExpandedOffsets& e, uint32_t seed) {
  FillFrom(e, seed, std::size(kOffsetPalettes), DrawOffset);
}

// Iterators from the ends and from on and beside every seventh block boundary.
std::vector<uint32_t> Starts(uint32_t count) {
  std::vector<uint32_t> starts = {0, 1, count - 1, count};
  for (uint32_t b = kBlock; b < count && starts.size() < 40; b += 7 * kBlock)
    starts.insert(starts.end(), {b - 1, b, b + 1});
  return starts;
}

class SizeBlocksTest : public testing::TestWithParam<uint32_t> {};

TEST_P(SizeBlocksTest, MatchesItsExpansion) {
  Expanded e;
  Fill(e, GetParam());
  const std::vector<uint32_t>& slow = e.values;
  ASSERT_EQ(e.table.Count(), slow.size());
  std::vector<uint64_t> before(slow.size() + 1, 0);
  for (size_t i = 0; i < slow.size(); ++i) before[i + 1] = before[i] + slow[i];
  EXPECT_EQ(e.table.Total(), before.back());
  for (uint32_t i = 0; i < slow.size(); ++i) {
    ASSERT_EQ(e.table.At(i), slow[i]) << i;
    ASSERT_EQ(e.table.SumBefore(i), before[i]) << i;
  }
  EXPECT_EQ(e.table.SumBefore(e.table.Count()), before.back());

  for (uint32_t start : Starts(uint32_t(slow.size()))) {
    uint32_t i = start;
    for (auto it = e.table.From(start); !it.AtEnd(); it.Next(), ++i) {
      ASSERT_EQ(it.Index(), i);
      ASSERT_EQ(it.Value(), slow[i]) << "from " << start << " at " << i;
      ASSERT_EQ(it.SumBefore(), before[i]) << "from " << start << " at " << i;
    }
    EXPECT_EQ(i, slow.size());
  }
}

TEST_P(SizeBlocksTest, OffsetsMatchTheirExpansion) {
  ExpandedOffsets e;
  Fill(e, GetParam());
  const std::vector<int64_t>& slow = e.values;
  ASSERT_EQ(e.table.Count(), slow.size());
  EXPECT_EQ(e.table.Least(), *std::min_element(slow.begin(), slow.end()));
  EXPECT_EQ(e.table.Greatest(), *std::max_element(slow.begin(), slow.end()));
  for (uint32_t i = 0; i < slow.size(); ++i) ASSERT_EQ(e.table.At(i), slow[i]) << i;
  for (uint32_t start : Starts(uint32_t(slow.size()))) {
    uint32_t i = start;
    for (auto it = e.table.From(start); !it.AtEnd(); it.Next(), ++i) {
      ASSERT_EQ(it.Index(), i);
      ASSERT_EQ(it.Value(), slow[i]) << "from " << start << " at " << i;
    }
    EXPECT_EQ(i, slow.size());
  }
}

// The encodings of the blocks of the tables the first seeds fill.
template <class Expansion>
size_t EncodingsSeen() {
  std::set<Encoding> seen;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    Expansion e;
    Fill(e, seed);
    for (Encoding encoding : e.table.Encodings()) seen.insert(encoding);
  }
  return seen.size();
}

TEST(SizeBlocks, EveryEncodingIsChosenSomewhere) {
  EXPECT_EQ(EncodingsSeen<Expanded>(), size_t(Encoding::kIndex8) + 1);
}

TEST(OffsetBlocks, EveryEncodingIsChosenSomewhere) {
  EXPECT_EQ(EncodingsSeen<ExpandedOffsets>(), size_t(Encoding::kPlain64) + 1);
}

// Offsets near zero take the narrow encodings whatever their sign; the extremes read back.
TEST(OffsetBlocks, ChoosesByMagnitudeNotSign) {
  struct Case {
    const char* name;
    std::vector<int64_t> pattern;
    Encoding encoding;
  };
  const Case cases[] = {
      {"B-frames", {1001, 3003, 0, 0, 3003, 0, 0}, Encoding::kIndex2},
      {"signed B-frames", {-1001, 2002, -1001, -1001}, Encoding::kIndex1},
      {"small of both signs", {}, Encoding::kPlain8},
      {"the extremes", {kLeast, kGreatest, 0}, Encoding::kIndex2},
      {"a constant", {-7}, Encoding::kRun},
  };
  for (const Case& c : cases) {
    lvp::OffsetBlocks table;
    std::vector<int64_t> slow;
    for (uint32_t i = 0; i < kBlock; ++i) {
      int64_t value = c.pattern.empty() ? int64_t(i) - 128 : c.pattern[i % c.pattern.size()];
      table.Append(value, 1);
      slow.push_back(value);
    }
    EXPECT_EQ(table.Encodings(), std::vector<Encoding>{c.encoding}) << c.name;
    for (uint32_t i = 0; i < kBlock; ++i) ASSERT_EQ(table.At(i), slow[i]) << c.name << " " << i;
  }
}

// Appends into reserved room allocate nothing, so that an append of many runs that was given
// room cannot fail half done. The tables start with open blocks only, so that no room is left
// over from before to hide a reservation that falls short.
template <class Table, class Draw>
void AppendIntoReservedRoom(uint32_t seed, size_t palettes, Draw draw) {
  Dice dice(seed);
  for (int batch = 0; batch < 400; ++batch) {
    size_t palette = dice.Roll(uint32_t(palettes));
    Table table;
    for (uint32_t staged = dice.Roll(kBlock); staged > 0; --staged) table.Append(draw(dice, 5), 1);
    uint32_t runs = 1 + dice.Roll(dice.Roll(4) == 0 ? 400 : 8);
    std::vector<uint32_t> counts;
    uint64_t samples = 0;
    for (uint32_t r = 0; r < runs; ++r) {
      counts.push_back(dice.Roll(20) == 0 ? lvp::SizeBlocks::kRunSamples + dice.Roll(300)
                                          : 1 + dice.Roll(3));
      samples += counts.back();
    }
    Table copy = table;  // holds no more room than it uses
    copy.Reserve(runs, samples);
    size_t room = copy.MemoryBytes();
    for (uint32_t count : counts) copy.Append(draw(dice, palette), count);
    ASSERT_EQ(copy.MemoryBytes(), room) << "seed " << seed << " batch " << batch;
  }
}

TEST(SizeBlocks, AppendsIntoReservedRoomAllocateNothing) {
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    AppendIntoReservedRoom<lvp::SizeBlocks>(seed, std::size(kPalettes), Draw);
    AppendIntoReservedRoom<lvp::OffsetBlocks>(seed, std::size(kOffsetPalettes), DrawOffset);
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
