// A fragmented file whose movie box holds the first samples (ffmpeg's frag_keyframe without
// empty_moov), with B-frames and no edit list: every sample is kept as ffprobe reads it, and each
// track plays all its media, from media time 0 to its last shown sample, in one edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FfprobeReading.h"
#include "tests/support/ImportedTrackComparison.h"
#include "tests/support/TempDir.h"

namespace {

// Finds the latest display end, which with B-frames need not belong to the last sample decoded.
// Four samples of duration 1 with composition offsets 1, 3, 0, 0 end at 2, 5, 3 and 4, so the
// result is 5. A stream without samples gives 0.
int64_t LastDisplayEnd(const lvtest::ProbedStream& stream) {
  int64_t decodeTime = 0;
  int64_t end = 0;
  for (const lvtest::ProbedSample& s : stream.samples) {
    end = std::max(end, decodeTime + s.compositionOffset + s.duration);
    decodeTime += s.duration;
  }
  return end;
}

TEST(MovieBoxAndFragments, EveryTrackInOneEditOfAllItsMedia) {
  std::optional<std::filesystem::path> ffmpeg = lvtest::FindProgram("ffmpeg");
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffmpeg || !ffprobe) GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
  lvtest::TempDir folder;
  ASSERT_FALSE(folder.Path().empty());
  std::string file = folder.File("movie_box_first.mp4");
  // At 10 frames a second, -g 10 puts a keyframe at least every 10 of the 30 frames, so fragments
  // follow the movie box. -bf 2 allows the B-frames.
  std::string command =
      lvtest::ShellQuoted(ffmpeg->string()) +
      " -nostdin -v error -y -f lavfi -i testsrc=size=160x90:rate=10:duration=3"
      " -f lavfi -i sine=frequency=440:sample_rate=16000:duration=3"
      " -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -threads 1"
      " -c:v libx264 -preset veryfast -g 10 -bf 2 -c:a aac -ac 1 -movflags frag_keyframe " +
      lvtest::ShellQuoted(file);
  ASSERT_EQ(lvtest::RunCommand(command).exitStatus, 0) << command;
  lvtest::Probe probe;
  ASSERT_NO_FATAL_FAILURE(lvtest::ReadWithFfprobe(*ffprobe, file, probe));

  lvtest::RegisterPlugin();
  lvp::ImportRequest request;
  request.path = file;
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  ASSERT_EQ(outcome.result, 0);
  ASSERT_TRUE(outcome.movie);
  const lv::MovieRecord& movie = *outcome.movie;
  ASSERT_EQ(movie.TrackCount(), probe.streams.size());
  for (size_t i = 0; i < probe.streams.size(); ++i) {
    const lvtest::ProbedStream& stream = probe.streams[i];
    SCOPED_TRACE("track " + std::to_string(stream.id) + " (" + stream.codec + ")");
    // These three checks guard the premise: samples in both places and no edit list.
    EXPECT_GT(probe.traks[i].sampleCount, 0) << "the movie box holds samples";
    EXPECT_LT(size_t(probe.traks[i].sampleCount), stream.samples.size()) << "and fragments more";
    EXPECT_FALSE(probe.traks[i].edits) << "the movie box has an edit list";
    // IndexedTrack counts from 1, the probed streams from 0.
    const lv::TrackRecord& track = *movie.IndexedTrack(i + 1);
    lvtest::ExpectTrackEqual(track, stream, probe.traks[i], file);
    auto edits = track.Edits().Segments();
    ASSERT_EQ(edits.size(), 1u);
    // The edit starts at 0 even if composition offsets show the first frame later. Its duration
    // therefore equals the last display end itself, with no start subtracted.
    EXPECT_EQ(edits[0].mediaTime, 0);
    EXPECT_EQ(edits[0].mediaDuration, LastDisplayEnd(stream));
  }
}

}  // namespace
