// Random sample tables built into a media, against the obvious per-sample expansion of the same
// lists.
#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "tests/platform/movie/SlowTable.h"
#include "tests/platform/resource/ResourceFixtures.h"

namespace {

using namespace restest;
using movietest::Dice;

// Per-sample values grouped into {count, value} entries, as 'stts' and 'ctts' hold them.
std::vector<std::pair<uint32_t, uint32_t>> Grouped(const std::vector<uint32_t>& values) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  for (uint32_t v : values) {
    if (!entries.empty() && entries.back().second == v)
      ++entries.back().first;
    else
      entries.push_back({1, v});
  }
  return entries;
}

struct RandomMedia {
  Tables tables;
  uint32_t descriptions = 0;
  std::vector<ExpectedSample> samples;
};

// Sizes either scattered (a quarter repeating the last) or in stretches of one size, from one
// sample to several blocks of the built table long, in a field width chosen at random.
enum class SizeModel { kScattered, kStretches };

// The next sample's size under `model`; `left` counts the samples the current stretch still has.
uint32_t NextSize(Dice& dice, SizeModel model, const Tables& t, uint32_t& left) {
  if (model == SizeModel::kScattered)
    return dice.Roll(4) == 0 && !t.sizes.empty() ? t.sizes.back() : dice.Roll(2000);
  if (left > 0 && !t.sizes.empty()) {
    --left;
    return t.sizes.back();
  }
  constexpr uint32_t kLengths[] = {1, 2, 7, 63, 64, 65, 255, 256, 257, 600};
  left = kLengths[dice.Roll(std::size(kLengths))] - 1;
  uint32_t largest = t.compactBits ? (1u << t.compactBits) - 1 : 100000;
  return dice.Roll(largest + 1);
}

RandomMedia MakeRandomMedia(uint32_t seed, SizeModel model = SizeModel::kScattered) {
  Dice dice(seed);
  RandomMedia m;
  Tables& t = m.tables;
  m.descriptions = 1 + dice.Roll(3);
  uint32_t chunks = 1 + dice.Roll(40);
  uint32_t stretchLeft = 0;
  if (model == SizeModel::kStretches) {
    constexpr uint8_t kBits[] = {0, 4, 8, 16};
    t.compactBits = kBits[dice.Roll(std::size(kBits))];
  }
  t.co64 = dice.Roll(2) == 0;
  uint32_t constant = model == SizeModel::kScattered && dice.Roll(4) == 0 ? 1 + dice.Roll(500) : 0;
  bool hasComposition = dice.Roll(2) == 0;
  t.cttsVersion = uint8_t(dice.Roll(2));
  bool hasSync = dice.Roll(2) == 0;
  bool hasDependencies = dice.Roll(2) == 0;

  std::vector<uint32_t> durations, compositions, sync;
  Bytes dependencies;
  uint32_t perChunk = 0, description = 1;
  uint64_t offset = t.co64 ? (1ull << 33) : 0;
  int64_t decodeTime = 0;
  for (uint32_t c = 1; c <= chunks; ++c) {
    if (c == 1 || dice.Roll(4) == 0) {
      perChunk = model == SizeModel::kStretches ? dice.Roll(300) : dice.Roll(8);
      description = 1 + dice.Roll(m.descriptions);
      t.stsc.push_back({c, perChunk, description});
    }
    offset += dice.Roll(3) == 0 ? 0 : dice.Roll(1000);
    t.chunkOffsets.push_back(offset);
    for (uint32_t s = 0; s < perChunk; ++s) {
      uint32_t number = uint32_t(m.samples.size()) + 1;
      uint32_t size = constant ? constant : NextSize(dice, model, t, stretchLeft);
      if (!constant) t.sizes.push_back(size);
      uint32_t duration =
          dice.Roll(3) == 0 && !durations.empty() ? durations.back() : dice.Roll(900);
      durations.push_back(duration);
      int64_t composition = 0;
      if (hasComposition) {
        int32_t value =
            t.cttsVersion == 1 ? int32_t(dice.Roll(3000)) - 1500 : int32_t(dice.Roll(3000));
        compositions.push_back(uint32_t(value));
        composition = value;
      }
      bool isSync = !hasSync || dice.Roll(3) == 0;
      if (hasSync && isSync) sync.push_back(number);
      uint8_t dependency = hasDependencies ? uint8_t(dice.Roll(256)) : 0;
      if (hasDependencies) dependencies.push_back(dependency);
      uint32_t flags = uint32_t(dependency & 0x3F) << 24 | (isSync ? 0 : lvp::kSampleNotSync);
      m.samples.push_back({offset, size, decodeTime, duration, composition, flags, description});
      offset += size;
      decodeTime += duration;
    }
  }
  if (constant) {
    t.constantSize = constant;
    t.constantCount = uint32_t(m.samples.size());
  }
  t.stts = Grouped(durations);
  if (hasComposition) t.ctts = Grouped(compositions);
  if (hasSync) t.stss = sync;
  if (hasDependencies) t.sdtp = dependencies;
  return m;
}

// Builds the media of `m` and compares every sample with the lists.
void ExpectBuiltAsListed(const RandomMedia& m) {
  Box stsd("stsd");
  stsd.Full(0, 0).U32(m.descriptions);
  for (uint32_t d = 0; d < m.descriptions; ++d)
    stsd.Child(VideoEntry("mp4v", uint16_t(16 + d), 16));
  lvp::MovieOwner movie = lvp::MakeMovie();
  Bytes resource = Moov(Mvhd(600), {Trak(Tkhd(1), Media("vide", 30000, Stbl(stsd, m.tables)))});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  const lv::MediaRecord& media = *movie->IndexedTrack(1)->Media();
  EXPECT_EQ(media.Descriptions().size(), m.descriptions);
  ExpectSamples(media, m.samples);
}

class SampleExpansion : public testing::TestWithParam<uint32_t> {};

TEST_P(SampleExpansion, EverySampleMatchesTheTables) {
  ExpectBuiltAsListed(MakeRandomMedia(GetParam()));
}

// Stretches of one size are taken a stretch at a step: across chunks, at the lengths where the
// built size table changes its blocks, in 32-, 16-, 8- and 4-bit fields.
TEST_P(SampleExpansion, StretchesOfOneSizeMatchTheTables) {
  ExpectBuiltAsListed(MakeRandomMedia(GetParam(), SizeModel::kStretches));
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleExpansion, testing::Range(1u, 41u));

// Samples that differ only in size, more of them in one chunk than one addition to the media
// lists, in chunks whose ends fall anywhere in a stretch: the calls of a long speech file.
TEST(SampleExpansionAtLength, AChunkOfMoreSamplesThanABatchListsMatchesTheTables) {
  RandomMedia m;
  m.descriptions = 1;
  Tables& t = m.tables;
  constexpr uint32_t kChunkSamples[] = {40000, 1, 16384, 16385, 8193};
  uint64_t offset = 5000;
  int64_t decodeTime = 0;
  for (uint32_t samples : kChunkSamples) {
    t.stsc.push_back({uint32_t(t.chunkOffsets.size() + 1), samples, 1});
    t.chunkOffsets.push_back(offset);
    for (uint32_t i = 0; i < samples; ++i) {
      uint32_t inCycle = uint32_t(t.sizes.size()) % 250;
      uint32_t size = inCycle < 150 ? 32 : inCycle % 8 == 6 ? 6 : 1;
      t.sizes.push_back(size);
      m.samples.push_back({offset, size, decodeTime, 160, 0, 0, 1});
      offset += size;
      decodeTime += 160;
    }
  }
  t.stts = {{uint32_t(m.samples.size()), 160}};
  ExpectBuiltAsListed(m);
}

}  // namespace
