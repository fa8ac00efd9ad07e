// Edits from fragments: the empty edit of an empty-duration track fragment (a media-time
// duration placed on the movie's timeline), edit lists inside a 'traf', and track edits that
// stay one segment while fragments continue the media.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/FragmentEdits.h"
#include "fragments/FragmentState.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "platform/movie/EditList.h"
#include "tests/fragments/FragmentFixtures.h"
#include "tests/platform/resource/ResourceFixtures.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/OwnedHandle.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::FragmentMovie;
using lvtest::Tfhd;
using lvtest::TfhdFields;
using lvtest::Traf;
using lvtest::Trun;
using lvtest::TrunSample;

constexpr uint32_t kTrack = 1;
// Bits 0x1 and 0x2 make Tfhd write the base data offset and the sample description index, the
// first two values of TfhdFields.
constexpr uint32_t kTfhdBaseAndDescription = 0x000003;

// An edit without its rate, which SegmentsOf checks instead. An empty edit has media time -1 and
// media duration 0.
struct Segment {
  int64_t duration;  // movie time scale
  int64_t mediaTime;
  int64_t mediaDuration;
  bool operator==(const Segment&) const = default;
};

void PrintTo(const Segment& s, std::ostream* os) {
  *os << "{" << s.duration << ", media " << s.mediaTime << " for " << s.mediaDuration << "}";
}

// Each segment is expected at normal rate here, so the lists in the tests need not repeat it.
std::vector<Segment> SegmentsOf(const FragmentMovie& movie, uint32_t track = kTrack) {
  std::vector<Segment> out;
  for (const lvp::EditSegment& s : movie.Edits(track)) {
    EXPECT_EQ(s.rate, lv::kMFH_NormalRate);
    out.push_back({s.duration, s.mediaTime, s.mediaDuration});
  }
  return out;
}

// A track fragment of samples of the durations given, 10 bytes each, from an explicit base.
Box SamplesTraf(const std::vector<uint32_t>& durations, uint64_t base = 1000) {
  std::vector<TrunSample> samples;
  for (uint32_t d : durations) samples.push_back({d, 10});
  return Traf({Tfhd(kTfhdBaseAndDescription, kTrack, {base, 1}),
               Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize, samples)});
}

// The run is a decoy: were it read, a sample of duration 500 would turn up in the track. The base
// offset bit is not set, so the 0 given for it is not written.
Box EmptyTraf(uint32_t defaultDuration) {
  return Traf({Tfhd(lv::kMFH_TfhdDurationIsEmpty | lv::kMFH_TfhdDefaultDuration | 0x000002, kTrack,
                    {0, 1, defaultDuration}),
               Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize, {{500, 10}})});
}

// An entry is duration, media time and rate. A declared count of 0 means the true number of
// entries; another value lets the box claim more than it holds.
Box Elst(uint8_t version, const std::vector<std::array<uint32_t, 3>>& entries,
         uint32_t declared = 0) {
  Box elst("elst");
  elst.Full(version, 0).U32(declared ? declared : uint32_t(entries.size()));
  for (const auto& e : entries) elst.U32(e[0]).U32(e[1]).U32(e[2]);
  return elst;
}

TEST(EmptyDurationFragment, LeavesAnEmptyEditInMovieTimeBeforeTheNextSamples) {
  // Media at 3000 units a second, movie at 600: 3000 media units are 600 movie units.
  FragmentMovie movie({{kTrack, 3000}}, 600);
  ASSERT_EQ(movie.ImportTraf(EmptyTraf(3000)), 0);
  EXPECT_TRUE(movie.Samples(kTrack).empty()) << "its runs are not read";
  // The empty edit is held back until samples arrive, since it has to stand in front of them.
  EXPECT_TRUE(SegmentsOf(movie).empty()) << "placed with the next samples";
  ASSERT_EQ(movie.ImportTraf(SamplesTraf({1500})), 0);
  EXPECT_EQ(SegmentsOf(movie), (std::vector<Segment>{{600, -1, 0}, {300, 0, 1500}}));
  ASSERT_EQ(movie.ImportTraf(SamplesTraf({1500})), 0);
  // The second fragment lengthens the media edit from 1500 to 3000 units, 300 to 600 in movie
  // time, and adds no further empty edit.
  EXPECT_EQ(SegmentsOf(movie), (std::vector<Segment>{{600, -1, 0}, {600, 0, 3000}}))
      << "taken once";
}

// Here 1000 media units are 600 movie units. The 'trex' default of 500 thus gives 300. Of two
// empty fragments in a row the last one counts: 1000 gives 600, where a sum of 4000 would give
// 2400.
TEST(EmptyDurationFragment, DurationFromTheCascadeAndTheLastOneBeforeSamples) {
  const struct {
    std::string name;
    std::vector<Box> trafs;
    std::vector<Segment> edits;
  } cases[] = {
      {"'trex' default",
       {Traf({Tfhd(lv::kMFH_TfhdDurationIsEmpty, kTrack)}), SamplesTraf({1000})},
       {{300, -1, 0}, {600, 0, 1000}}},
      {"the later one replaces",
       {EmptyTraf(3000), EmptyTraf(1000), SamplesTraf({1000})},
       {{600, -1, 0}, {600, 0, 1000}}},
      {"after samples",
       {SamplesTraf({1000}), EmptyTraf(2000), SamplesTraf({1000})},
       {{600, 0, 1000}, {1200, -1, 0}, {600, 1000, 1000}}},
      {"a duration of 0 leaves none",
       {Traf(
            {Tfhd(lv::kMFH_TfhdDurationIsEmpty | lv::kMFH_TfhdDefaultDuration, kTrack, {0, 0, 0})}),
        SamplesTraf({1000})},
       {{600, 0, 1000}}},
  };
  for (const auto& c : cases) {
    FragmentMovie movie({{kTrack, 1000}}, 600);
    // Every case gets this 'trex' with a default duration of 500. In the last case the 'tfhd'
    // states a duration of 0, which must win over the 500 and leave no empty edit.
    ASSERT_EQ(movie.ReadExtends({lvtest::Trex(kTrack, 1, 500, 10, 0)}), 0);
    for (const Box& traf : c.trafs) EXPECT_EQ(movie.ImportTraf(traf), 0) << c.name;
    EXPECT_EQ(SegmentsOf(movie), c.edits) << c.name;
  }
}

// The pending empty duration is kept per track, so a movie without 'mvex' needs the table as soon
// as such a fragment comes. Both time scales are 1000, so durations carry over unchanged.
TEST(EmptyDurationFragment, TrackTableMadeOnFirstNeed) {
  FragmentMovie movie({{kTrack, 1000}}, 1000);
  ASSERT_FALSE(movie.State()->trackTable.Exists()) << "no 'mvex' was read";
  ASSERT_EQ(movie.ImportTraf(EmptyTraf(250)), 0);
  ASSERT_TRUE(movie.State()->trackTable.Exists());
  ASSERT_EQ(movie.ImportTraf(SamplesTraf({100})), 0);
  EXPECT_EQ(SegmentsOf(movie), (std::vector<Segment>{{250, -1, 0}, {100, 0, 100}}));
}

// Each case imports the same fragment 50 times and expects a single edit, its start taken from the
// earliest shown sample and its length from the total of the media.
TEST(TrackEdits, ConsecutiveFragmentsExtendOneEdit) {
  const struct {
    std::string name;
    lv::TimeScale mediaScale;
    std::vector<TrunSample> samples;  // each fragment's
    Segment edit;                     // after 50 fragments
  } cases[] = {
      // 50 x 3 x 1024 units at 44100 a second; the movie duration rounds from the total.
      {"audio at 44100",
       44100,
       {{1024, 6}, {1024, 6}, {1024, 6}},
       {lvp::MediaToMovieDuration(153600, {600, 44100}, lv::kMFH_NormalRate), 0, 153600}},
      // I P B B in decode order; shown from 100 on.
      {"video with composition offsets",
       1000,
       {{100, 9, 0, 100}, {100, 9, 0, 300}, {100, 9, 0, 0}, {100, 9, 0, 0}},
       {12000, 100, 20000}},
      // Offsets of a version 1 run that show the first sample before 0 in media time.
      {"video with negative composition offsets",
       1000,
       {{100, 9, 0, -100}, {100, 9, 0, 200}, {100, 9, 0, -100}, {100, 9, 0, -100}},
       {12000, 0, 20000}},
  };
  for (const auto& c : cases) {
    FragmentMovie movie({{kTrack, c.mediaScale}}, 600);
    uint32_t flags =
        lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize | lv::kMFH_TrunCompositionOffset;
    for (int i = 0; i < 50; ++i) {
      // The bases lie 100 bytes apart and a fragment holds at most 4 x 9 bytes, so the data of two
      // fragments never overlaps.
      Box traf = Traf({Tfhd(kTfhdBaseAndDescription, kTrack, {uint64_t(1000 + 100 * i), 1}),
                       Trun(flags, c.samples)});
      ASSERT_EQ(movie.ImportTraf(traf), 0) << c.name << " #" << i;
    }
    EXPECT_EQ(SegmentsOf(movie), std::vector<Segment>{c.edit}) << c.name;
  }
}

// The movie box holds the first samples, with composition offsets and no edit list: the host's
// edit plays them up to the last one shown, and the fragments continue that edit.
TEST(TrackEdits, FragmentsContinueTheEditOfTheMovieBoxSamples) {
  // The movie starts without tracks; the resource built below brings its own, with movie and media
  // both at 8000 units a second.
  FragmentMovie movie({}, 600);
  restest::Tables tables = restest::SmallTables();  // 3 x 512 units at 8000 a second
  // The third sample decodes at 1024 and is shown 512 later, from 1536 to 2048. That is why the
  // edit is 2048 long and not the 1536 of the decode durations.
  tables.ctts = {{{2, 0}, {1, 512}}};
  lvtest::Bytes resource = restest::Moov(
      restest::Mvhd(8000), {restest::Trak(restest::Tkhd(kTrack), restest::SoundMedia(tables))});
  restest::ByteSource source{resource};
  const char* path = restest::kMoviePath;
  // The alias is the path with its terminating zero byte.
  lvtest::OwnedHandle alias(lvtest::HandleOf({path, path + std::strlen(path) + 1}));
  lv::Movie built = movie.Movie();
  lv::Boolean note = 0;
  ASSERT_EQ(lv::HostBuildMovieFromResource(&built, 0x40, &note, &restest::ByteSource::Read, &source,
                                           alias.get(), "alis"_4cc),
            0);
  // The tracks must go into the movie passed in, because the fragment state already points to it.
  ASSERT_EQ(built, movie.Movie());
  ASSERT_EQ(SegmentsOf(movie), (std::vector<Segment>{{2048, 0, 2048}}));
  // The fixture counted the tracks when it was made, before this one existed.
  movie.State()->trackCount = 1;
  Box traf = Traf(
      {Tfhd(kTfhdBaseAndDescription, kTrack, {9000, 1}),
       Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize | lv::kMFH_TrunCompositionOffset,
            {{512, 10, 0, 0}, {512, 10, 0, 512}})});
  ASSERT_EQ(movie.ImportTraf(traf), 0);
  // The new samples decode at 1536 and 2048. The second is shown 512 later, from 2560 to 3072, and
  // that moves the end of the edit.
  EXPECT_EQ(SegmentsOf(movie), (std::vector<Segment>{{3072, 0, 3072}}));
}

TEST(FragmentEditList, ReplacesTheTrackEditsAfterTheRuns) {
  FragmentMovie movie({{kTrack, 1000}}, 600);
  ASSERT_EQ(movie.ImportTraf(SamplesTraf({1000, 1000})), 0);
  // 'edts' stands before the run, yet its second entry needs the run's sample: 1200 movie units
  // are 2000 of media, from 1000 to 3000, and the track held just 2000 before. The 'free' in front
  // of 'elst' has to be skipped.
  Box traf = Traf({Tfhd(kTfhdBaseAndDescription, kTrack, {5000, 1}),
                   Box("edts").Children(
                       {Box("free"), Elst(0, {{600, 0xFFFFFFFF, 0x10000}, {1200, 1000, 0x10000}})}),
                   Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize, {{1000, 10}})});
  ASSERT_EQ(movie.ImportTraf(traf), 0);
  // Had the list not replaced the running edit, there would be one segment of 3000 media units
  // from 0.
  EXPECT_EQ(SegmentsOf(movie), (std::vector<Segment>{{600, -1, 0}, {1200, 1000, 2000}}));
  EXPECT_EQ(movie.Samples(kTrack).size(), 3u);
}

// A refused list must not leave the track half changed: the edit of the first fragment, 600 movie
// units over 1000 of media, has to survive in each case.
TEST(FragmentEditList, MalformedOrForAnotherTrackLeavesTheEdits) {
  const struct {
    std::string name;
    uint32_t track;
    Box elst;
    lv::OSErr result;
  } cases[] = {
      {"version 1", kTrack, Elst(1, {{600, 0, 0x10000}}), lv::kInvalidMovieResource},
      {"an entry past the box", kTrack, Elst(0, {{600, 0, 0x10000}}, 2), lv::kInvalidMovieResource},
      {"cut in its header", kTrack, Box("elst").U32(0), lv::kInvalidMovieResource},
      {"a track the movie does not have", 7, Elst(0, {{600, 0, 0x10000}}),
       lv::kFragmentSequenceErr},
  };
  for (const auto& c : cases) {
    FragmentMovie movie({{kTrack, 1000}}, 600);
    ASSERT_EQ(movie.ImportTraf(SamplesTraf({1000})), 0) << c.name;
    Box traf =
        Traf({Tfhd(kTfhdBaseAndDescription, c.track, {0, 1}), Box("edts").Children({c.elst})});
    EXPECT_EQ(movie.ImportTraf(traf), c.result) << c.name;
    EXPECT_EQ(SegmentsOf(movie), (std::vector<Segment>{{600, 0, 1000}})) << c.name;
  }
}

// The movie duration is brought to the media scale and multiplied by the rate, a 16.16 number: 300
// units are 500 of media, and at 0x8000, one half, 250. A rate of 0 counts as normal speed.
TEST(FragmentEditList, SegmentDurationInMediaTime) {
  FragmentMovie movie({{kTrack, 1000}}, 600);
  lv::Track track = &movie.Track(kTrack);
  const struct {
    lv::TimeValue movieDuration;
    lv::Fixed rate;
    lv::TimeValue media;
  } cases[] = {
      {600, lv::kMFH_NormalRate, 1000}, {600, 0, 1000}, {600, 0x20000, 2000}, {300, 0x8000, 250},
      {0, lv::kMFH_NormalRate, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lv::MFH_EditDurationInMedia(track, c.movieDuration, c.rate), c.media)
        << c.movieDuration << " at " << std::hex << c.rate;
}

}  // namespace
