// The media's sample table against a per-sample expansion of the same runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/SampleTable.h"
#include "tests/platform/movie/SlowTable.h"

namespace {

using movietest::Dice;
using movietest::SlowSample;
using movietest::SlowTable;

// Compares one sample of the table with the same sample of the slow expansion. The slow one
// carries no number, so the caller passes it, counted from 1, and it also labels any failure. The
// sync field is checked against the flags, since the two must agree.
void ExpectSame(const lvp::Sample& got, const SlowSample& want, uint32_t number) {
  SCOPED_TRACE(number);
  EXPECT_EQ(got.number, number);
  EXPECT_EQ(got.dataOffset, want.offset);
  EXPECT_EQ(got.size, want.size);
  EXPECT_EQ(got.decodeTime, want.decodeTime);
  EXPECT_EQ(got.duration, want.duration);
  EXPECT_EQ(got.compositionOffset, want.compositionOffset);
  EXPECT_EQ(got.flags, want.flags);
  EXPECT_EQ(got.sync, (want.flags & lvp::kSampleNotSync) == 0);
  EXPECT_EQ(got.descriptionIndex, want.description);
  EXPECT_EQ(got.inMemory, want.inMemory);
}

// Builds the same random runs into the table under test and into SlowTable, which keeps a plain
// list of samples. The tests then ask the table a question and work out the answer from that list.
// The parameter is the seed, so a failure can be repeated.
class SampleTables : public testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    Dice dice(GetParam());
    for (int r = 0; r < 400; ++r) {
      // The run is drawn with the slow table as it stands, so slow must take each run before the
      // next one is drawn, and both tables must get the same runs in the same order.
      lvp::SampleRun run = movietest::RandomRun(dice, slow);
      ASSERT_EQ(table.Append(run), 0);
      slow.Append(run);
    }
    ASSERT_EQ(table.Count(), slow.Samples().size());
  }
  lvp::SampleTable table;
  SlowTable slow;
};

TEST_P(SampleTables, LooksUpEverySampleByNumber) {
  const auto& samples = slow.Samples();
  for (uint32_t i = 0; i < samples.size(); ++i) ExpectSame(table.At(i + 1), samples[i], i + 1);
  EXPECT_EQ(table.DecodeDuration(), slow.Duration());
}

TEST_P(SampleTables, IteratesEverySampleInDecodeOrder) {
  const auto& samples = slow.Samples();
  // Starts at the first two samples, about a third of the way in and at the last, so iteration
  // must be able to begin in the middle of the table.
  for (uint32_t from : {1u, 2u, uint32_t(samples.size() / 3), uint32_t(samples.size())}) {
    uint32_t number = from;
    for (const lvp::Sample& sample : table.Samples(from)) {
      ExpectSame(sample, samples[number - 1], number);
      ++number;
    }
    // The number has moved past the last sample, so the loop did not stop early.
    EXPECT_EQ(number, samples.size() + 1);
  }
  // Starting one past the last sample gives an empty range, not an error.
  EXPECT_TRUE(table.Samples(table.Count() + 1).begin() == std::default_sentinel);
}

TEST_P(SampleTables, FindsTheSampleAtADecodeTime) {
  const auto& samples = slow.Samples();
  // The step grows with the time: 1 below 301, 2 from there, 11 at 3010. Early times are tried one
  // by one, while a long table still needs few searches. The loop begins at -1 and may reach the
  // end time, where no sample is found and 0 is expected.
  for (int64_t t = -1; t <= slow.Duration(); t += 1 + t / 301) {
    uint32_t expected = 0;
    for (uint32_t i = 0; i < samples.size(); ++i) {
      // A sample covers its start but not its end, so at a boundary the later sample is found, and
      // one with duration 0 is never found.
      if (samples[i].decodeTime <= t && t < samples[i].decodeTime + samples[i].duration) {
        expected = i + 1;
        break;
      }
    }
    ASSERT_EQ(table.NumberAtDecodeTime(t), expected) << "time " << t;
  }
}

TEST_P(SampleTables, KnowsTheDisplaySpanAndTheChunks) {
  const auto& samples = slow.Samples();
  // Start from the opposite extremes so that the first sample sets both. Composition offsets can
  // move samples out of decode order, so every sample has to be looked at, not just the first and
  // last.
  int64_t start = std::numeric_limits<int64_t>::max(), end = std::numeric_limits<int64_t>::min();
  size_t chunkStarts = 0;
  for (const SlowSample& s : samples) {
    start = std::min(start, s.decodeTime + s.compositionOffset);
    end = std::max(end, s.decodeTime + s.compositionOffset + s.duration);
    chunkStarts += s.chunkStart;
  }
  EXPECT_EQ(table.DisplayStart(), start);
  EXPECT_EQ(table.DisplayEnd(), end);
  EXPECT_EQ(table.Chunks().ChunkCount(), chunkStarts);
}

// The same samples as runs of back-to-back samples that differ only in size, their sizes
// listed: the table built from them must be the one built a run of one size at a time.
TEST_P(SampleTables, SizesListedForRunsMakeTheSameTable) {
  // The two lists run in parallel: sizes[i] holds the sizes of the samples in runs[i].
  std::vector<lvp::SampleRun> runs;
  std::vector<std::vector<uint32_t>> sizes;
  uint64_t end = 0;
  for (const SlowSample& s : slow.Samples()) {
    const lvp::SampleRun* last = runs.empty() ? nullptr : &runs.back();
    // A sample joins when it starts where the last one ended and differs in nothing but size.
    // After 20 bytes at 100, a sample at 120 can join; one at 130 starts a new run.
    bool joins = last && s.offset == end && s.duration == last->duration &&
                 s.compositionOffset == last->compositionOffset && s.flags == last->flags &&
                 s.description == last->descriptionIndex && s.inMemory == last->inMemory;
    if (!joins) {
      // Size and count start at 0: the sizes go into the list, and the count grows below with each
      // sample.
      runs.push_back(
          {s.offset, 0, s.duration, s.compositionOffset, s.flags, s.description, 0, s.inMemory});
      sizes.emplace_back();
    }
    ++runs.back().count;
    sizes.back().push_back(s.size);
    end = s.offset + s.size;
  }
  // The runs must average more than four samples, or the listed sizes would hardly be put to use.
  ASSERT_LT(runs.size(), slow.Samples().size() / 4) << "too few samples share a run to test";
  std::vector<lvp::ListedSizes> listed(sizes.begin(), sizes.end());
  lvp::SampleTable built;
  ASSERT_EQ(built.AppendAll(runs, listed), 0);
  const auto& samples = slow.Samples();
  ASSERT_EQ(built.Count(), samples.size());
  for (uint32_t i = 0; i < samples.size(); ++i) ExpectSame(built.At(i + 1), samples[i], i + 1);
  EXPECT_EQ(built.DataBytes(), table.DataBytes());
  EXPECT_EQ(built.DisplayStart(), table.DisplayStart());
  EXPECT_EQ(built.DisplayEnd(), table.DisplayEnd());
  EXPECT_EQ(built.Chunks().ChunkCount(), table.Chunks().ChunkCount());

  // A list of another length than its run's count is refused, and nothing is added.
  auto longer = std::ranges::find_if(sizes, [](const auto& list) { return list.size() > 1; });
  // Needs a list of at least two, so that it is still not empty after losing one entry.
  ASSERT_NE(longer, sizes.end());
  longer->pop_back();
  // The entry was made from the longer list, so it has to be made again after the change.
  listed[size_t(longer - sizes.begin())] = *longer;
  lvp::SampleTable refused;
  EXPECT_EQ(refused.AppendAll(runs, listed), lv::kParamErr);
  EXPECT_EQ(refused.Count(), 0u);
}

// Each seed runs every SampleTables test on its own set of runs.
INSTANTIATE_TEST_SUITE_P(Seeds, SampleTables, testing::Values(3u, 11u, 500u, 65537u));

TEST(SampleTable, RejectsRunsItCannotHoldAndAddsNothingThen) {
  struct Case {
    const char* name;
    lvp::SampleRun run;
  };
  // Each run breaks one limit. The last has a count that fits in 32 bits by itself and goes over
  // only together with the samples before it.
  const Case cases[] = {
      {"negative duration", {0, 10, -1, 0, 0, 1, 1, false}},
      {"description 0", {0, 10, 10, 0, 0, 0, 1, false}},
      {"offset past 2^64", {std::numeric_limits<uint64_t>::max() - 5, 10, 1, 0, 0, 1, 1, false}},
      {"decode time past 2^63", {0, 1, std::numeric_limits<int64_t>::max() / 2, 0, 0, 1, 3, false}},
      {"more than 2^32 - 1 samples",
       {0, 1, 1, 0, 0, 1, std::numeric_limits<uint32_t>::max(), false}},
  };
  for (const Case& c : cases) {
    lvp::SampleTable table;
    // Two samples of duration 1 are there first, so a failed addition must leave a count and a
    // duration of 2, not an empty table.
    ASSERT_EQ(table.Append({0, 4, 1, 0, 0, 1, 2, false}), 0);
    lvp::SampleRun good{100, 4, 1, 0, 0, 1, 1, false};
    // The valid run comes first, so stopping at the bad one is not enough: the good run must not
    // stay either.
    lvp::SampleRun runs[] = {good, c.run};
    EXPECT_EQ(table.AppendAll(runs), lv::kParamErr) << c.name;
    EXPECT_EQ(table.Count(), 2u) << c.name << ": a failed addition left samples behind";
    EXPECT_EQ(table.DecodeDuration(), 2) << c.name;
  }
}

TEST(SampleTable, AMillionAmrReferencesStaySmall) {
  // Ten-frame samples of 12.2 kbit/s speech, added in batches of eight as the importer does.
  lvp::SampleTable table;
  uint64_t offset = 6;
  for (uint32_t i = 0; i < 1000000; i += 8) {
    lvp::SampleRun batch[8];
    for (auto& run : batch) {
      // Each run starts where the last one ended and is otherwise equal, so all of them can merge,
      // within a batch and across batches.
      run = {offset, 320, 1600, 0, 0, 1, 1, false};
      offset += 320;
    }
    ASSERT_EQ(table.AppendAll(batch), 0);
  }
  EXPECT_EQ(table.Count(), 1000000u);
  // 125000 batches could not fit in 4096 bytes if each left an entry of its own.
  EXPECT_LT(table.MemoryBytes(), 4096u);
  lvp::Sample last = table.At(1000000);
  EXPECT_EQ(last.dataOffset, 6u + 999999u * 320u);
  EXPECT_EQ(last.decodeTime, 999999 * 1600);
  // The last time unit of sample 500001, which starts at 500000 * 1600. One unit later belongs to
  // the next sample.
  EXPECT_EQ(table.NumberAtDecodeTime(1600LL * 500000 + 1599), 500001u);
}

}  // namespace
