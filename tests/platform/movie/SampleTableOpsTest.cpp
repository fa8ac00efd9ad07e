// Sample tables that an importer fills and then adds to a media, as the fragment import does.
#include <gtest/gtest.h>

#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/movie/Movie.h"
#include "tests/platform/movie/MovieTestHelpers.h"

namespace {

using namespace lv::fourcc_literals;
using movietest::HandleOf;
using Bytes = std::vector<uint8_t>;

// Gives each test a video media and an empty sample table, both with time scale 30000, since a
// table of another scale is refused by the media. A test adds descriptions to the table, adds runs
// of sample references that name them by id, then adds a range of the table to the media and reads
// the result back through Samples.
class SampleTableOps : public testing::Test, protected movietest::MovieFixtureBase {
 protected:
  void SetUp() override {
    track = lvp::HostCreateTrack(movie.get(), 0, 0, 0);
    media = lvp::HostCreateMedia(track, "vide"_4cc, 30000, nullptr, 0);
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(lvp::HostCreateSampleTable(nullptr, 30000, 0, &table), 0);
    ASSERT_NE(table, nullptr);
  }
  // Releases only the table. The movie belongs to MovieFixtureBase and goes later, when the
  // fixture itself is destroyed.
  void TearDown() override { lvp::HostReleaseSampleTable(table); }

  // Returns the id that sample references must name. A mediaIndex above 0 is a hint, counted from
  // 1, at the media's description with the same bytes; 0 gives no hint. If the call fails, the
  // test is marked failed but goes on.
  int64_t AddDescription(const Bytes& bytes, int32_t mediaIndex = 0) {
    auto h = HandleOf(bytes);
    int64_t id = 0;
    EXPECT_EQ(lvp::HostAddSampleDescriptionToTable(table, h.get(), mediaIndex, &id), 0);
    return id;
  }
  // Copies the samples into a vector, whose index is one less than the sample number.
  std::vector<lvp::Sample> Samples() const {
    std::vector<lvp::Sample> out;
    for (const lvp::Sample& s : media->AllSamples()) out.push_back(s);
    return out;
  }

  lv::Track track = nullptr;
  lv::Media media = nullptr;
  lv::SampleTable table = nullptr;
  Bytes avc = {'d', 'e', 's', 'c', 1};
};

TEST_F(SampleTableOps, AMergedRunAddsEveryOneOfItsSamples) {
  int64_t id = AddDescription(avc);
  int64_t first = 0, second = 0;
  ASSERT_EQ(lvp::HostAddSampleReferencesToTable(table, 1000, 100, 1001, 0, 3, 0, id, &first), 0);
  // The first run holds samples 1 to 3, so this one starts at number 4. Its flags value of 1 marks
  // the sample as not sync.
  ASSERT_EQ(lvp::HostAddSampleReferencesToTable(table, 5000, 50, 1001, 2002, 1, 1, id, &second), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 4);
  // Four samples of 1001 each.
  EXPECT_EQ(lvp::HostGetSampleTableDecodeDuration(table, 0), 4004);

  // Starts at -1 so that the expected 0 can only come from the call.
  lv::TimeValue64 at = -1;
  ASSERT_EQ(lvp::HostAddSampleTableToMedia(media, table, 1, 4, &at), 0);
  EXPECT_EQ(at, 0);
  auto samples = Samples();
  ASSERT_EQ(samples.size(), 4u);
  // The third sample of the first run: 1000 + 2 * 100.
  EXPECT_EQ(samples[2].dataOffset, 1200u);
  EXPECT_EQ(samples[3].dataOffset, 5000u);
  EXPECT_EQ(samples[3].compositionOffset, 2002);
  EXPECT_FALSE(samples[3].sync);
  EXPECT_EQ(lvp::HostGetMediaDecodeDuration(media), 4004);
  // Both runs name the same description, which must reach the media only once.
  ASSERT_EQ(media->Descriptions().size(), 1u);
  EXPECT_EQ(media->Descriptions()[0].bytes, avc);
}

TEST_F(SampleTableOps, APartOfTheTableCanBeAdded) {
  int64_t id = AddDescription(avc);
  ASSERT_EQ(lvp::HostAddSampleReferencesToTable(table, 0, 10, 5, 0, 4, 0, id, nullptr), 0);
  // Takes samples 2 and 3 of four. With 10 bytes each from offset 0, they lie at 10 and 20.
  ASSERT_EQ(lvp::HostAddSampleTableToMedia(media, table, 2, 2, nullptr), 0);
  auto samples = Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].dataOffset, 10u);
  EXPECT_EQ(samples[1].dataOffset, 20u);

  // The same table can be added again. The new samples start at the media's decode end, 2 * 5 =
  // 10.
  lv::TimeValue64 at = -1;
  ASSERT_EQ(lvp::HostAddSampleTableToMedia(media, table, 1, 4, &at), 0);
  EXPECT_EQ(at, 10);  // after the two samples already there
}

TEST_F(SampleTableOps, RangesOutsideTheTableAddNothing) {
  int64_t id = AddDescription(avc);
  ASSERT_EQ(lvp::HostAddSampleReferencesToTable(table, 0, 10, 5, 0, 3, 0, id, nullptr), 0);
  struct Case {
    int64_t first, count;
  };
  // The table holds samples 1 to 3. The ranges start before 1, run one past the end, start after
  // the end, and have a negative count.
  for (Case c : {Case{0, 1}, Case{1, 4}, Case{4, 1}, Case{2, -1}}) {
    EXPECT_EQ(lvp::HostAddSampleTableToMedia(media, table, c.first, c.count, nullptr),
              lv::kParamErr)
        << c.first << " " << c.count;
  }
  EXPECT_EQ(media->Samples().Count(), 0u);
  // The description must not be left behind either, so the range has to be checked before anything
  // is added to the media.
  EXPECT_TRUE(media->Descriptions().empty());
}

TEST_F(SampleTableOps, BadReferencesAreRefused) {
  int64_t id = AddDescription(avc);
  // The only id handed out is id, so id + 1 names no description.
  EXPECT_EQ(lvp::HostAddSampleReferencesToTable(table, 0, 1, 1, 0, 1, 0, id + 1, nullptr),
            lv::kParamErr);
  EXPECT_EQ(lvp::HostAddSampleReferencesToTable(table, -1, 1, 1, 0, 1, 0, id, nullptr),
            lv::kParamErr);
  EXPECT_EQ(lvp::HostAddSampleReferencesToTable(table, 0, 1, -1, 0, 1, 0, id, nullptr),
            lv::kParamErr);
  EXPECT_EQ(lvp::HostAddSampleReferencesToTable(table, 0, 1, 1, 0, -1, 0, id, nullptr),
            lv::kParamErr);
  EXPECT_EQ(lvp::HostAddSampleReferencesToTable(nullptr, 0, 1, 1, 0, 1, 0, id, nullptr),
            lv::kParamErr);
  // The table is still empty, so none of the refused calls left samples in it.
  EXPECT_EQ(lvp::HostGetSampleTableDecodeDuration(table, 0), 0);

  lv::SampleTable otherScale = nullptr;
  ASSERT_EQ(lvp::HostCreateSampleTable(nullptr, 600, 0, &otherScale), 0);
  // The scale of 600 does not match the media's 30000, and the call is refused even though it asks
  // for no samples.
  EXPECT_EQ(lvp::HostAddSampleTableToMedia(media, otherScale, 1, 0, nullptr), lv::kParamErr);
  lvp::HostReleaseSampleTable(otherScale);
  EXPECT_EQ(lvp::HostCreateSampleTable(nullptr, 0, 0, &otherScale), lv::kParamErr);
  // The variable last held the table released above; a failed creation must leave null in it.
  EXPECT_EQ(otherScale, nullptr);
}

TEST_F(SampleTableOps, DescriptionsFindTheirPlaceInTheMedia) {
  // Two equal descriptions in the media, as a movie resource may hold them.
  media->AddDescription(avc);
  media->AddDescription(avc);
  Bytes other = {'o', 't', 'h', 'e', 'r'};
  // Both of the media's descriptions match these bytes, so only the hint can lead to the second
  // instead of the first.
  int64_t hinted = AddDescription(avc, 2);
  int64_t wrongHint = AddDescription(other, 1);  // the hint names a description of other bytes
  ASSERT_EQ(lvp::HostAddSampleReferencesToTable(table, 0, 1, 1, 0, 1, 0, hinted, nullptr), 0);
  ASSERT_EQ(lvp::HostAddSampleReferencesToTable(table, 1, 1, 1, 0, 1, 0, wrongHint, nullptr), 0);
  ASSERT_EQ(lvp::HostAddSampleTableToMedia(media, table, 1, 2, nullptr), 0);
  auto samples = Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].descriptionIndex, 2u);
  // The hinted description has other bytes, so the hint is dropped. No other one matches, and the
  // description is appended as number 3, which is index 2 in Descriptions.
  EXPECT_EQ(samples[1].descriptionIndex, 3u);
  EXPECT_EQ(media->Descriptions()[2].bytes, other);
}

}  // namespace
