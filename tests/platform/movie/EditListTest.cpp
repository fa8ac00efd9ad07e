// Edit lists: where a segment goes, when it extends the one before, and what removal shifts.
#include <gtest/gtest.h>

#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/EditList.h"

namespace {

using lvp::EditList;
using lvp::EditSegment;
using lvp::kEmptyMediaTime;
using lvp::kNormalRate;

// Checks edit lists as sequences of movie durations, each with a media start and a rate. The
// insertion and removal tables are run by parameterized tests, which apply their steps to a fresh
// list and compare it through Segments; that helper also checks the list's total. Further tests
// cover conversion between time scales, exact appending, rescaling and range queries. Movie
// positions and durations count movie units, while media times count media units.
constexpr lvp::TimeScales kSame{600, 600};
// The movie scale comes first and the media scale second, so 8000 media units last as long as 600
// movie units.
constexpr lvp::TimeScales kAmr{600, 8000};

// One Insert call. A position of -1 means the end of the list, and a media time of
// kEmptyMediaTime, which is -1, makes a gap.
struct Insertion {
  int64_t at;
  int64_t mediaTime;
  // In media units; Insert works out the movie duration from the scales and the rate.
  int64_t mediaDuration;
  lv::Fixed rate = kNormalRate;
};

// The part of an EditSegment that the tables state. Its media duration is left out and checked
// separately where it matters.
struct Seg {
  int64_t duration;
  int64_t mediaTime;
  lv::Fixed rate = kNormalRate;
  bool operator==(const Seg&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seg& s) {
  return os << "{" << s.duration << ", " << s.mediaTime << ", " << s.rate << "}";
}

// The segments, once it is checked that the list's duration is still theirs.
std::vector<Seg> Segments(const EditList& list) {
  std::vector<Seg> out;
  int64_t total = 0;
  for (const EditSegment& s : list.Segments()) {
    out.push_back({s.duration, s.mediaTime, s.rate});
    total += s.duration;
  }
  // The list reports its own total, which has to agree with its segments after every kind of edit.
  // The check does not stop the test, so the segments are still returned and compared.
  EXPECT_EQ(list.Duration(), total);
  return out;
}

struct InsertCase {
  const char* name;
  std::vector<Insertion> insertions;
  std::vector<Seg> expected;
};

// GoogleTest finds this by argument type and shows the case name in place of the vectors.
void PrintTo(const InsertCase& c, std::ostream* os) {
  *os << c.name;
}

class Insertions : public testing::TestWithParam<InsertCase> {};

// Both scales are 600, so at normal rate media and movie durations are equal and the table can be
// checked without conversion.
TEST_P(Insertions, PlaceAndJoinSegments) {
  EditList list;
  for (const Insertion& i : GetParam().insertions)
    ASSERT_EQ(list.Insert(i.at, i.mediaTime, i.mediaDuration, i.rate, kSame), 0);
  EXPECT_EQ(Segments(list), GetParam().expected);
}

// Inserting 20 at 40 cuts {100, 0} into {40, 0} and {60, 40}, with the new segment between them.
// Inserting at 250 when the list ends at 100 first adds a gap of 150. At twice the rate, 100 units
// of media take 50 of movie time. A segment is extended only if the media follows on and the rate
// is the same.
INSTANTIATE_TEST_SUITE_P(
    Rules, Insertions,
    testing::Values(
        InsertCase{"AppendContinuingMediaExtends", {{-1, 0, 100}, {-1, 100, 50}}, {{150, 0}}},
        InsertCase{"AtTheEndByTimeExtendsToo", {{0, 0, 100}, {100, 100, 50}}, {{150, 0}}},
        InsertCase{"MediaThatDoesNotFollowIsANewSegment",
                   {{-1, 0, 100}, {-1, 300, 50}},
                   {{100, 0}, {50, 300}}},
        InsertCase{"AnotherRateIsANewSegment",
                   {{-1, 0, 100}, {-1, 100, 100, 2 * kNormalRate}},
                   {{100, 0}, {50, 100, 2 * kNormalRate}}},
        InsertCase{"BeyondTheEndLeavesAnEmptyGap",
                   {{-1, 0, 100}, {250, 100, 50}},
                   {{100, 0}, {150, kEmptyMediaTime}, {50, 100}}},
        InsertCase{
            "IntoAnEmptyTrackLaterStartsWithAGap", {{30, 0, 10}}, {{30, kEmptyMediaTime}, {10, 0}}},
        InsertCase{"InTheMiddleSplitsAndShiftsTheRest",
                   {{-1, 0, 100}, {40, 500, 20}},
                   {{40, 0}, {20, 500}, {60, 40}}},
        InsertCase{
            "AtTheStartGoesBeforeEverything", {{-1, 0, 100}, {0, 500, 20}}, {{20, 500}, {100, 0}}},
        InsertCase{"ContinuingMediaAtAnInnerBoundaryExtendsThePreviousSegment",
                   {{-1, 0, 100}, {-1, 900, 10}, {100, 100, 5}},
                   {{105, 0}, {10, 900}}},
        InsertCase{"EmptySegmentsJoin",
                   {{-1, kEmptyMediaTime, 10}, {-1, kEmptyMediaTime, 5}},
                   {{15, kEmptyMediaTime}}},
        InsertCase{"NothingIsInsertedForNoDuration", {{-1, 0, 100}, {400, 100, 0}}, {{100, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditList, RejectsNegativeTimesAndDurations) {
  EditList list;
  // -1 has a meaning of its own as a position and as a media time, so -2 is the first value
  // refused there. Remove has no such special value and refuses -1.
  EXPECT_EQ(list.Insert(-2, 0, 10, kNormalRate, kSame), lv::kParamErr);
  EXPECT_EQ(list.Insert(0, -2, 10, kNormalRate, kSame), lv::kParamErr);
  EXPECT_EQ(list.Insert(0, 0, -10, kNormalRate, kSame), lv::kParamErr);
  EXPECT_EQ(list.Remove(-1, 10, kSame), lv::kParamErr);
  EXPECT_EQ(list.Remove(0, -1, kSame), lv::kParamErr);
  EXPECT_TRUE(list.Segments().empty());
}

struct RemoveCase {
  const char* name;
  int64_t start, duration;
  std::vector<Seg> expected;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
  *os << c.name;
}

class Removals : public testing::TestWithParam<RemoveCase> {};

// Starting from {100 of media 0}{50 empty}{60 of media 500}.
TEST_P(Removals, CutTheRangeAndShiftLaterEdits) {
  EditList list;
  ASSERT_EQ(list.Insert(-1, 0, 100, kNormalRate, kSame), 0);
  // The list ends at 100, so inserting at 150 also creates the gap of 50 between the two media
  // segments.
  ASSERT_EQ(list.Insert(150, 500, 60, kNormalRate, kSame), 0);
  ASSERT_EQ(list.Duration(), 210);
  ASSERT_EQ(list.Remove(GetParam().start, GetParam().duration, kSame), 0);
  EXPECT_EQ(Segments(list), GetParam().expected);
}

// Cutting 10 to 30 leaves media 0 to 10 and media from 30 on. Cutting 90 to 170 takes 10 from the
// first segment, the whole gap and 20 from the last, which then starts at media 520. What follows
// a cut moves forward to close it.
INSTANTIATE_TEST_SUITE_P(
    Rules, Removals,
    testing::Values(
        RemoveCase{"Everything", 0, 210, {}},
        RemoveCase{"WholeMiddleSegment", 100, 50, {{100, 0}, {60, 500}}},
        RemoveCase{
            "InsideOneSegmentKeepsBothEnds", 10, 20, {{10, 0}, {70, 30}, {50, -1}, {60, 500}}},
        RemoveCase{"AcrossSegmentsKeepsTheOuterParts", 90, 80, {{90, 0}, {40, 520}}},
        RemoveCase{"PastTheEndStopsAtTheEnd", 200, 1000, {{100, 0}, {50, -1}, {50, 500}}},
        RemoveCase{"BeyondTheEndRemovesNothing", 210, 5, {{100, 0}, {50, -1}, {60, 500}}},
        RemoveCase{"NoDurationRemovesNothing", 50, 0, {{100, 0}, {50, -1}, {60, 500}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditList, AppendingInPiecesGathersNoRoundingError) {
  // 8000 Hz media into a 600 movie: 1 unit of media is 0.075 of movie time.
  EditList pieces;
  // A piece of 7 media units is 0.525 movie units and would round to 1 by itself, giving 1000 in
  // total. The joined segment must therefore be converted from its summed media duration.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(pieces.Insert(-1, i * 7, 7, kNormalRate, kAmr), 0);
  EXPECT_EQ(Segments(pieces), (std::vector<Seg>{{525, 0}}));  // 7000 * 600 / 8000
}

TEST(EditList, ConvertsMediaTimeRoundingToNearest) {
  struct Case {
    int64_t media;
    lvp::TimeScales scales;
    lv::Fixed rate;
    int64_t movie;
  };
  // A duration above zero never becomes zero, so short media keeps a place in the movie. In the
  // last row 1001 * 1000 / 30000 is 33.37 and rounds down.
  const Case cases[] = {
      {4000, kAmr, kNormalRate, 300},      // 0.5 s
      {20, kAmr, kNormalRate, 2},          // 1.5 rounds up
      {13, kAmr, kNormalRate, 1},          // 0.975
      {6, kAmr, kNormalRate, 1},           // 0.45 would be 0: kept at one unit
      {0, kAmr, kNormalRate, 0},           // nothing stays nothing
      {600, kSame, 2 * kNormalRate, 300},  // twice as fast, half as long
      {600, kSame, 0, 600},                // rate 0 plays once
      {1001, {1000, 30000}, kNormalRate, 33},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lvp::MediaToMovieDuration(c.media, c.scales, c.rate), c.movie) << c.media;
  // The way back multiplies by the rate: 300 movie units at double rate use up 600 media units.
  EXPECT_EQ(lvp::MovieToMediaDuration(300, kAmr, kNormalRate), 4000);
  EXPECT_EQ(lvp::MovieToMediaDuration(300, kSame, 2 * kNormalRate), 600);
}

TEST(EditList, AppendKeepsSegmentsAsGivenWithTheirExactDurations) {
  constexpr lvp::TimeScales kFine{90000, 8000};  // movie units finer than media units
  EditList list;
  ASSERT_EQ(list.Append(12345, 1024, kNormalRate, kFine), 0);
  // Append takes a duration in movie units and stores it unchanged, where Insert takes media
  // units. Joining these two would lose the boundary between them.
  ASSERT_EQ(list.Append(300, 1024 + 1097, kNormalRate, kFine), 0);  // continues: not joined
  ASSERT_EQ(list.Append(50, kEmptyMediaTime, kNormalRate, kFine), 0);
  ASSERT_EQ(list.Append(0, 7, kNormalRate, kFine), 0);  // nothing to add
  EXPECT_EQ(Segments(list), (std::vector<Seg>{{12345, 1024}, {300, 2121}, {50, -1}}));
  EXPECT_EQ(list.Segments()[0].mediaDuration, 1097);  // 12345 * 8000 / 90000, rounded
  EXPECT_EQ(list.Segments()[2].mediaDuration, 0);
  EXPECT_EQ(list.Append(-1, 0, kNormalRate, kFine), lv::kParamErr);
  EXPECT_EQ(list.Append(10, -2, kNormalRate, kFine), lv::kParamErr);
  EXPECT_EQ(list.Duration(), 12345 + 300 + 50);
}

// A coarser movie time scale can round an empty segment to nothing; media added at the end
// still continues the segment before it, as if the empty one were not there.
TEST(EditList, RescalingKeepsTheDurationAndAddingAtTheEndStillJoins) {
  EditList list;
  ASSERT_EQ(list.Insert(-1, 0, 600, kNormalRate, kSame), 0);
  ASSERT_EQ(list.Append(1, kEmptyMediaTime, kNormalRate, kSame), 0);
  constexpr lvp::TimeScales kCoarse{100, 600};
  // At 100 units per second the 600 units of media become 100, and the gap of one unit becomes
  // 0.17, which rounds to 0. The gap remains in the list with no length.
  list.RescaleMovieTime(600, kCoarse);
  EXPECT_EQ(Segments(list), (std::vector<Seg>{{100, 0}, {0, kEmptyMediaTime}}));
  // The media starts at 600, where the first segment's media ends, so 100 movie units are added to
  // that segment and the gap stays behind it.
  ASSERT_EQ(list.Insert(-1, 600, 600, kNormalRate, kCoarse), 0);
  EXPECT_EQ(Segments(list), (std::vector<Seg>{{200, 0}, {0, kEmptyMediaTime}}));
}

TEST(EditList, KnowsItsOffsetAndWhereMediaPlays) {
  EditList list;
  ASSERT_EQ(list.Insert(40, 0, 100, kNormalRate, kSame), 0);
  EXPECT_EQ(list.LeadingEmptyDuration(), 40);
  EXPECT_EQ(list.Duration(), 140);
  EXPECT_FALSE(list.PlaysMediaOver(0, 40));
  // The range covers 39 to 41 and reaches one unit into the media that starts at 40.
  EXPECT_TRUE(list.PlaysMediaOver(39, 2));
  EXPECT_FALSE(list.PlaysMediaOver(40, 0));  // a boundary takes new material
  // A range of no length counts as playing when it lies inside a media segment, because inserting
  // there would split it.
  EXPECT_TRUE(list.PlaysMediaOver(41, 0));
  EXPECT_FALSE(list.PlaysMediaOver(140, 10));
}

}  // namespace
