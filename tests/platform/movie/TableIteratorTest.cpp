// Each compact table and its iterator against the obvious per-sample expansion of the same data.
#include <gtest/gtest.h>

#include <vector>

#include "platform/movie/ChunkTable.h"
#include "platform/movie/RunTable.h"
#include "platform/movie/SyncTable.h"
#include "tests/platform/movie/SlowTable.h"

namespace {

using movietest::Dice;

// The parameter seeds a Dice, which makes all the random choices of a test, so a failure under one
// seed repeats with the same data.
class TableIterators : public testing::TestWithParam<uint32_t> {};

// Values that often repeat, so that runs of every length appear.
std::vector<std::pair<int64_t, uint32_t>> RandomValueRuns(uint32_t seed) {
  // No value is negative, which the sums test relies on: its running sum never falls. With 0 and 5
  // listed twice, neighbouring draws often agree and give the tables runs to join.
  static const int64_t kValues[] = {0, 0, 5, 5, 9, 1600};
  static const uint32_t kCounts[] = {1, 1, 2, 7, 40};
  Dice dice(seed);
  std::vector<std::pair<int64_t, uint32_t>> runs;
  // A braced list is evaluated from left to right, so the value is rolled before the count and a
  // seed gives the same runs with every compiler.
  for (int i = 0; i < 300; ++i) runs.push_back({dice.Pick(kValues), dice.Pick(kCounts)});
  return runs;
}

TEST_P(TableIterators, RunTableMatchesItsExpansion) {
  lvp::RunTable<int64_t> table;
  std::vector<int64_t> slow;
  for (auto [value, count] : RandomValueRuns(GetParam())) {
    table.Append(value, count);
    slow.insert(slow.end(), count, value);
  }
  ASSERT_EQ(table.Count(), slow.size());
  // Appending 5 twice and then 5 seven times must leave one run of nine, so no run may hold the
  // value of the run before it.
  for (size_t i = 1; i < table.Runs().size(); ++i)
    EXPECT_NE(table.Runs()[i].value, table.Runs()[i - 1].value) << "equal runs were not joined";
  for (uint32_t i = 0; i < slow.size(); ++i) ASSERT_EQ(table.At(i), slow[i]) << i;
  for (uint32_t start : {0u, 1u, uint32_t(slow.size() / 2), uint32_t(slow.size() - 1)}) {
    uint32_t i = start;
    for (auto it = table.From(start); !it.AtEnd(); it.Next(), ++i) {
      ASSERT_EQ(it.Index(), i);
      ASSERT_EQ(it.Value(), slow[i]) << "from " << start << " at " << i;
    }
    // An iterator that stopped early would pass all the checks inside the loop; only the final
    // index shows it.
    EXPECT_EQ(i, slow.size());
  }
  // The count itself is a valid start, one past the last sample, and gives an iterator that is
  // already at its end.
  EXPECT_TRUE(table.From(table.Count()).AtEnd());
}

TEST_P(TableIterators, SummedRunTableFindsSumsBothWays) {
  lvp::SummedRunTable<int64_t, int64_t> table;
  std::vector<int64_t> before;  // the sum before each sample, and the total last
  std::vector<int64_t> values;
  int64_t sum = 0;
  for (auto [value, count] : RandomValueRuns(GetParam())) {
    table.Append(value, count);
    // The sum is recorded before the sample's own value is added: a run of two 5s met at sum 10
    // records 10 and 15 and leaves 20.
    for (uint32_t k = 0; k < count; ++k) {
      before.push_back(sum);
      values.push_back(value);
      sum += value;
    }
  }
  ASSERT_EQ(table.Total(), sum);
  for (uint32_t i = 0; i < values.size(); ++i) ASSERT_EQ(table.SumBefore(i), before[i]) << i;
  EXPECT_EQ(table.SumBefore(table.Count()), sum);

  // The sample whose span holds a sum: the one with before <= s < before + value.
  for (int64_t s = -1; s <= sum; s += 1 + s / 97) {
    // The count is the expected answer when no span holds s, as for -1 and for the total itself. A
    // sample of value 0 has an empty span and is never found: if a 0 and then a 5 both start at
    // 10, sum 10 belongs to the 5. Sums are tried one by one below 97 and in growing steps after
    // that, 101 at 9700.
    uint32_t expected = table.Count();
    for (uint32_t i = 0; i < values.size(); ++i) {
      if (before[i] <= s && s < before[i] + values[i]) {
        expected = i;
        break;
      }
    }
    ASSERT_EQ(table.IndexAt(s), expected) << "sum " << s;
  }

  // The 300 runs hold at least one sample each, so sample 7 exists. Starting there, the iterator
  // must already count the seven values it skipped.
  uint32_t i = 7;
  for (auto it = table.From(7); !it.AtEnd(); it.Next(), ++i) {
    ASSERT_EQ(it.SumBefore(), before[i]);
    ASSERT_EQ(it.Value(), values[i]);
  }
}

TEST_P(TableIterators, SyncTableMatchesItsExpansion) {
  Dice dice(GetParam());
  static const uint32_t kCounts[] = {1, 1, 3, 30};
  lvp::SyncTable table;
  std::vector<bool> slow;
  for (int r = 0; r < 200; ++r) {
    bool sync = dice.Roll(3) != 0;
    uint32_t count = dice.Pick(kCounts);
    table.Append(sync, count);
    slow.insert(slow.end(), count, sync);
  }
  ASSERT_EQ(table.Count(), slow.size());
  uint32_t n = table.Count();
  std::vector<uint32_t> syncIndices;
  for (uint32_t i = 0; i < n; ++i)
    if (slow[i]) syncIndices.push_back(i);
  EXPECT_EQ(table.SyncCount(), syncIndices.size());

  for (uint32_t i = 0; i < n; ++i) {
    ASSERT_EQ(table.IsSync(i), slow[i]) << i;
    // The count n stands for no sync sample on that side. Both searches begin at i itself, so a
    // sync sample is its own next and previous one.
    uint32_t next = n, previous = n;
    for (uint32_t j = i; j < n; ++j)
      if (slow[j]) {
        next = j;
        break;
      }
    // The test lowers j before the body runs, so the body sees i down to 0 and the unsigned index
    // is not used after it wraps.
    for (uint32_t j = i + 1; j-- > 0;)
      if (slow[j]) {
        previous = j;
        break;
      }
    ASSERT_EQ(table.NextSync(i), next) << i;
    ASSERT_EQ(table.PreviousSync(i), previous) << i;
  }

  std::vector<uint32_t> walked;
  for (auto it = table.SyncSamples(); !it.AtEnd(); it.Next()) walked.push_back(it.Index());
  EXPECT_EQ(walked, syncIndices);

  auto it = table.From(5);
  for (uint32_t i = 5; i < n; ++i, it.Next()) ASSERT_EQ(it.Sync(), slow[i]) << i;
}

TEST_P(TableIterators, ChunkTableGivesEveryOffset) {
  Dice dice(GetParam());
  // Samples of size 0 leave the end where it was, so neighbours can share an offset and still lie
  // in different chunks.
  static const uint32_t kSizes[] = {0, 6, 32, 32, 320};
  static const uint32_t kCounts[] = {1, 2, 10};
  lvp::ChunkTable chunks;
  lvp::SummedRunTable<uint32_t, uint64_t> sizes;
  std::vector<uint64_t> offsets;
  std::vector<size_t> chunkOf;
  uint64_t end = 0;
  for (int r = 0; r < 300; ++r) {
    uint32_t size = dice.Pick(kSizes), count = dice.Pick(kCounts);
    bool jump = dice.Roll(4) == 0;
    bool mayJoin = dice.Roll(5) != 0;
    // A jump skips at least one byte, so its offset can't equal the end and must begin a new
    // chunk.
    uint64_t offset = jump ? end + 1 + dice.Roll(5000) : end;
    bool joins = !offsets.empty() && mayJoin && offset == end;
    // The expected chunk stays the same only if the run is allowed to join and begins exactly at
    // the end: with the end at 100, a run at 100 may join, one at 101 may not.
    size_t chunk = offsets.empty() ? 0 : chunkOf.back() + (joins ? 0 : 1);
    // The chunk table is given the sum of the sizes before this run, so it must be appended to
    // before the size table; in the other order the total would already include the run.
    chunks.Append(offset, count, uint64_t(size) * count, sizes.Total(), false, mayJoin);
    sizes.Append(size, count);
    for (uint32_t k = 0; k < count; ++k) {
      offsets.push_back(offset + uint64_t(k) * size);
      chunkOf.push_back(chunk);
    }
    end = offset + uint64_t(size) * count;
  }
  ASSERT_EQ(chunks.Count(), offsets.size());
  EXPECT_EQ(chunks.ChunkCount(), chunkOf.back() + 1);
  for (uint32_t i = 0; i < offsets.size(); ++i) {
    ASSERT_EQ(chunks.ChunkOf(i), chunkOf[i]) << i;
    ASSERT_EQ(chunks.OffsetOf(i, sizes.SumBefore(i)), offsets[i]) << i;
  }
  uint32_t i = 3;
  for (auto it = chunks.From(3); !it.AtEnd(); it.Next(), ++i)
    ASSERT_EQ(it.ChunkIndex(), chunkOf[i]) << i;
  EXPECT_EQ(i, offsets.size());
}

// Chunks of a sample a fragment, each behind a header of the same size: they share rows, and
// a sample that joins the last chunk of such a row, a step that changes, samples in memory and
// steps backwards each still give every offset and chunk.
TEST(ChunkTable, ChunksAtASteadyDistanceShareARow) {
  struct Piece {
    int64_t gap;  // bytes after the end of the samples before
    uint32_t count;
    uint32_t size;
    // Also decides the expected chunk below without comparing offsets, so set it only on a piece
    // with no gap.
    bool join;  // continues the last chunk
    bool inMemory = false;
  };
  std::vector<Piece> pieces;
  // The sizes vary from 700 to 712 but the gap doesn't, so offset less the sum of sizes grows
  // evenly: 100120 for the first chunk, 100940 - 700 = 100240 for the second.
  for (int i = 0; i < 10000; ++i) pieces.push_back({120, 1, 700 + uint32_t(i % 13), false});
  // Adds samples 10000 and 10001 to chunk 9999, the last of the long steady stretch, which then
  // has three samples where the others have one.
  pieces.push_back({0, 2, 50, true});
  for (int i = 0; i < 50; ++i) pieces.push_back({120, 3, 10, false});
  for (int i = 0; i < 50; ++i) pieces.push_back({-200, 3, 10, false});
  for (int i = 0; i < 5; ++i) pieces.push_back({0, 1, 4, false, true});
  // These gaps start at 2147483648, one more than a signed 32-bit number holds, and each is a byte
  // longer than the last.
  for (int i = 0; i < 5; ++i) pieces.push_back({(int64_t(1) << 31) + i, 1, 4, false});
  lvp::ChunkTable chunks;
  lvp::SummedRunTable<uint32_t, uint64_t> sizes;
  std::vector<uint64_t> offsets;
  std::vector<size_t> chunkOf;
  std::vector<bool> inMemory;
  uint64_t end = 100000;
  for (const Piece& p : pieces) {
    // A negative gap wraps when made unsigned, and the addition wraps back: adding -200 gives the
    // end less 200.
    uint64_t offset = end + uint64_t(p.gap);
    size_t chunk = offsets.empty() ? 0 : chunkOf.back() + (p.join ? 0 : 1);
    chunks.Append(offset, p.count, uint64_t(p.size) * p.count, sizes.Total(), p.inMemory, p.join);
    sizes.Append(p.size, p.count);
    for (uint32_t k = 0; k < p.count; ++k) {
      offsets.push_back(offset + uint64_t(k) * p.size);
      chunkOf.push_back(chunk);
      inMemory.push_back(p.inMemory);
    }
    end = offset + uint64_t(p.size) * p.count;
  }
  EXPECT_EQ(chunks.ChunkCount(), chunkOf.back() + 1);
  // The 10111 pieces make 10110 chunks, so the limit allows about a tenth of a byte for each.
  EXPECT_LT(chunks.MemoryBytes(), 1024u) << "a row for each steady stretch, not for each chunk";
  for (uint32_t i = 0; i < offsets.size(); ++i) {
    ASSERT_EQ(chunks.ChunkOf(i), chunkOf[i]) << i;
    ASSERT_EQ(chunks.OffsetOf(i, sizes.SumBefore(i)), offsets[i]) << i;
    ASSERT_EQ(chunks.InMemory(i), inMemory[i]) << i;
  }
  // Starts inside the long steady stretch, ten samples before its joined ones, and walks on
  // through each later kind of piece.
  uint32_t i = 9990;
  for (auto it = chunks.From(i); !it.AtEnd(); it.Next(), ++i) {
    ASSERT_EQ(it.ChunkIndex(), chunkOf[i]) << i;
    ASSERT_EQ(it.Current().OffsetAfter(sizes.SumBefore(i)), offsets[i]) << i;
  }
  EXPECT_EQ(i, offsets.size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableIterators, testing::Values(1u, 2u, 77u, 2024u, 0xBEEFu));

}  // namespace
