// A track's edits as the resource lists them, or the whole media without a list, up to the end
// of its last displayed sample.
#include <gtest/gtest.h>

#include "platform/movie/Movie.h"
#include "tests/platform/resource/ResourceFixtures.h"

namespace {

using namespace restest;

struct Seg {
  int64_t duration;
  int64_t mediaTime;
  lv::Fixed rate;
  bool operator==(const Seg&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seg& s) {
  return os << "{" << s.duration << ", " << s.mediaTime << ", " << s.rate << "}";
}

std::vector<Seg> Segments(const lv::TrackRecord& track) {
  std::vector<Seg> out;
  for (const lvp::EditSegment& s : track.Edits().Segments())
    out.push_back({s.duration, s.mediaTime, s.rate});
  return out;
}

class Edits : public testing::TestWithParam<uint8_t> {
 protected:
  lvp::MovieOwner movie = lvp::MakeMovie();
};

TEST_P(Edits, AreKeptAsListedWithExactDurations) {
  // 90000 movie units per second against 8000 media units: durations that a conversion
  // through media time would round.
  Box edts = Elst({{300, -1, 0x10000}, {12345, 1024, 0x10000}, {7, 1024, 0x8000}, {900, 40, 0}},
                  GetParam());
  Bytes resource = Moov(Mvhd(90000), {Trak(Tkhd(1), SoundMedia(), {edts})});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  const lv::TrackRecord& track = *movie->IndexedTrack(1);
  EXPECT_EQ(Segments(track),
            (std::vector<Seg>{
                {300, -1, 0x10000}, {12345, 1024, 0x10000}, {7, 1024, 0x8000}, {900, 40, 0}}));
  EXPECT_EQ(track.Duration(), 300 + 12345 + 7 + 900);
  EXPECT_EQ(track.Offset(), 300);
}

INSTANTIATE_TEST_SUITE_P(Versions, Edits, testing::Values(0, 1));

TEST_F(Edits, WithoutAListTheWholeMediaPlaysFromTheStart) {
  // Three samples of 512 units at 8000 per second, 115.2 movie units: rounded to 115.
  Bytes resource = Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(), {Box("edts")})});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  EXPECT_EQ(Segments(*movie->IndexedTrack(1)), (std::vector<Seg>{{115, 0, 0x10000}}));
}

TEST_F(Edits, WithoutAListTheMediaPlaysUpToItsLastDisplayedSample) {
  // Decode times end at 1536; the third sample, decoded at 1024, is shown from 1536 to 2048.
  Tables tables = SmallTables();
  tables.ctts = {{{2, 0}, {1, 512}}};
  Bytes resource = Moov(Mvhd(8000), {Trak(Tkhd(1), SoundMedia(tables))});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  EXPECT_EQ(Segments(*movie->IndexedTrack(1)), (std::vector<Seg>{{2048, 0, 0x10000}}));
}

TEST_F(Edits, AnEmptyListCountsAsNone) {
  Bytes resource = Moov(Mvhd(8000), {Trak(Tkhd(1), SoundMedia(), {Elst({})})});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  EXPECT_EQ(Segments(*movie->IndexedTrack(1)), (std::vector<Seg>{{1536, 0, 0x10000}}));
}

TEST_F(Edits, AMovieWithTracksKeepsItsScaleAndTheEditsAreConverted) {
  movie->NewTrackWithID(9, 0, 0, 0);
  Bytes resource = Moov(
      Mvhd(1000), {Trak(Tkhd(1), SoundMedia(), {Elst({{1000, -1, 0x10000}, {2001, 0, 0x10000}})})});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  EXPECT_EQ(movie->Scale(), lvp::kDefaultMovieTimeScale);
  EXPECT_EQ(Segments(*movie->TrackByID(1)),
            (std::vector<Seg>{{600, -1, 0x10000}, {1201, 0, 0x10000}}));
}

}  // namespace
