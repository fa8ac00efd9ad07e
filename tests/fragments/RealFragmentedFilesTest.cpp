// Real fragmented MP4 and 3GPP files, made by ffmpeg (tests/data/make_fragmented_fixtures.sh says
// what each is for) or found in the shared media, imported through the host's import service as
// an application would. Every track must hold what ffprobe (an independent reader) finds in the
// same file, sample by sample, and one edit that plays all of it. The same files imported while
// their data are still arriving (a simulated download, with idle calls or waiting) must give the
// same movie, in the host and as lvimport prints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FfprobeReading.h"
#include "tests/support/FileTestName.h"
#include "tests/support/ImportedTrackComparison.h"
#include "tests/support/RealFileSource.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kImportCanIdle = 0x10;
constexpr lv::Fixed kNormalRate = 0x10000;
// A simulated download brings each file in half a second (the importer walks the file at most
// every 15 ticks), so that the import sees it stop in a fragment and go on, whatever its size.
constexpr int64_t kTicksPerFile = 30;
constexpr int64_t kTicksPerSecond = 60;

using lvtest::Source;

struct FragmentedFile {
  std::string name;
  Source source;
};

const FragmentedFile kFiles[] = {
    {"h264_keyframes.mp4", Source::kFixture},
    {"h264_base_moof.mp4", Source::kFixture},
    {"av_omit_offset.mp4", Source::kFixture},
    {"av_separate_moof.mp4", Source::kFixture},
    {"av_keyframes.mp4", Source::kFixture},
    {"av_short_fragments.3gp", Source::kFixture},
    // AVC and AAC in one 'moof', 'tfhd' with explicit base offsets.
    {"sample_fragmented.mp4", Source::kSharedMedia},
};

void PrintTo(const FragmentedFile& file, std::ostream* os) {
  *os << file.name;
}

fs::path PathOf(const FragmentedFile& file) {
  return lvtest::RealFilePath(file.source, "fragmented", file.name);
}

lvp::ImportOutcome Import(const fs::path& path, int32_t inFlags = 0) {
  lvtest::RegisterPlugin();
  lvp::ImportRequest request;
  request.path = path.string();
  request.inFlags = inFlags;
  return lvp::ImportFile(request);
}

// The media time range that the samples are displayed in: from the earliest display time to the
// latest display end.
struct DisplayRange {
  int64_t start = 0, end = 0;
};

DisplayRange DisplayRangeOf(const lvtest::ProbedStream& stream) {
  DisplayRange range;
  int64_t decodeTime = 0;
  for (size_t i = 0; i < stream.samples.size(); ++i) {
    const lvtest::ProbedSample& s = stream.samples[i];
    int64_t shown = decodeTime + s.compositionOffset;
    range.start = i == 0 ? shown : std::min(range.start, shown);
    range.end = i == 0 ? shown + s.duration : std::max(range.end, shown + s.duration);
    decodeTime += s.duration;
  }
  return range;
}

// The movie boxes of these files have no edit list, so a track's edits are those that its
// fragments placed: they continue one another, so one edit plays the whole display range.
void ExpectOneEditOfAll(const lv::TrackRecord& track, const lvtest::ProbedStream& stream,
                        lv::TimeScale movieScale) {
  std::span<const lvp::EditSegment> edits = track.Edits().Segments();
  ASSERT_EQ(edits.size(), 1u) << "the fragments' edits were not joined";
  DisplayRange range = DisplayRangeOf(stream);
  EXPECT_EQ(edits[0].mediaTime, range.start);
  EXPECT_EQ(edits[0].mediaDuration, range.end - range.start);
  EXPECT_EQ(edits[0].rate, kNormalRate);
  // The movie's time scale is another; the host may round the last unit either way.
  double inMovie = double(range.end - range.start) * movieScale / stream.timeScale;
  EXPECT_NEAR(double(edits[0].duration), inMovie, 1.0);
}

class RealFragmentedFile : public testing::TestWithParam<FragmentedFile> {
 protected:
  void SetUp() override {
    path_ = PathOf(GetParam());
    if (fs::exists(path_)) return;
    if (GetParam().source == Source::kSharedMedia) GTEST_SKIP() << path_ << " is not here";
    FAIL() << path_ << " is missing";
  }

  fs::path path_;
};

TEST_P(RealFragmentedFile, KeepsWhatFfprobeReads) {
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";
  lvtest::Probe probe;
  ASSERT_NO_FATAL_FAILURE(lvtest::ReadWithFfprobe(*ffprobe, path_, probe));

  lvp::ImportOutcome outcome = Import(path_);
  ASSERT_NE(outcome.component, nullptr);
  EXPECT_EQ(outcome.component->name, "Eat3GPP");
  ASSERT_EQ(outcome.result, 0);
  ASSERT_TRUE(outcome.movie);
  const lv::MovieRecord& movie = *outcome.movie;
  EXPECT_EQ(movie.Scale(), probe.movieScale);
  ASSERT_EQ(movie.TrackCount(), probe.streams.size());
  for (size_t i = 0; i < probe.streams.size(); ++i) {
    const lvtest::ProbedStream& stream = probe.streams[i];
    const lvtest::ProbedTrak& trak = probe.traks[i];
    SCOPED_TRACE("track " + std::to_string(stream.id) + " (" + stream.codec + ")");
    // The movie box declares the track and no samples: all of them come from fragments.
    EXPECT_EQ(trak.sampleCount, 0);
    ASSERT_FALSE(trak.edits) << "the movie box has an edit list";
    lv::TrackRecord* track = movie.IndexedTrack(i + 1);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->ID(), stream.id);
    lvtest::ExpectTrackEqual(*track, stream, trak, path_);
    ExpectOneEditOfAll(*track, stream, movie.Scale());
  }
}

// Data handlers opened while it lives receive their data at a rate; none when it goes.
class SimulatedDownload {
 public:
  explicit SimulatedDownload(int64_t bytesPerSecond) {
    EXPECT_EQ(lvp::SetSimulatedDownloadRate(bytesPerSecond), 0);
  }
  ~SimulatedDownload() { EXPECT_EQ(lvp::SetSimulatedDownloadRate(0), 0); }
  SimulatedDownload(const SimulatedDownload&) = delete;
  SimulatedDownload& operator=(const SimulatedDownload&) = delete;
};

int64_t DownloadRateFor(const fs::path& path) {
  return std::max<int64_t>(1, int64_t(fs::file_size(path)) * kTicksPerSecond / kTicksPerFile);
}

void ExpectSameSamples(const lv::MediaRecord& got, const lv::MediaRecord& want) {
  std::vector<lvp::Sample> gotSamples, wantSamples;
  for (const lvp::Sample& s : got.AllSamples()) gotSamples.push_back(s);
  for (const lvp::Sample& s : want.AllSamples()) wantSamples.push_back(s);
  ASSERT_EQ(gotSamples.size(), wantSamples.size());
  for (size_t i = 0; i < gotSamples.size(); ++i) {
    const lvp::Sample& g = gotSamples[i];
    const lvp::Sample& w = wantSamples[i];
    bool same = g.dataOffset == w.dataOffset && g.size == w.size && g.decodeTime == w.decodeTime &&
                g.duration == w.duration && g.compositionOffset == w.compositionOffset &&
                g.flags == w.flags && g.descriptionIndex == w.descriptionIndex && g.sync == w.sync;
    if (!same) {
      ADD_FAILURE() << "sample " << i + 1 << " differs: offset " << g.dataOffset << " / "
                    << w.dataOffset << ", size " << g.size << " / " << w.size << ", time "
                    << g.decodeTime << " / " << w.decodeTime << ", flags " << g.flags << " / "
                    << w.flags;
      return;
    }
  }
}

void ExpectSameEdits(const lv::TrackRecord& got, const lv::TrackRecord& want) {
  std::span<const lvp::EditSegment> g = got.Edits().Segments(), w = want.Edits().Segments();
  ASSERT_EQ(g.size(), w.size());
  for (size_t i = 0; i < g.size(); ++i) {
    SCOPED_TRACE("edit " + std::to_string(i + 1));
    EXPECT_EQ(g[i].duration, w[i].duration);
    EXPECT_EQ(g[i].mediaTime, w[i].mediaTime);
    EXPECT_EQ(g[i].mediaDuration, w[i].mediaDuration);
    EXPECT_EQ(g[i].rate, w[i].rate);
  }
}

void ExpectSameMovie(const lv::MovieRecord& got, const lv::MovieRecord& want) {
  EXPECT_EQ(got.Scale(), want.Scale());
  EXPECT_EQ(got.Duration(), want.Duration());
  EXPECT_EQ(got.Properties(), want.Properties());
  ASSERT_EQ(got.TrackCount(), want.TrackCount());
  for (size_t i = 1; i <= want.TrackCount(); ++i) {
    const lv::TrackRecord& g = *got.IndexedTrack(i);
    const lv::TrackRecord& w = *want.IndexedTrack(i);
    SCOPED_TRACE("track " + std::to_string(w.ID()));
    EXPECT_EQ(g.ID(), w.ID());
    ExpectSameEdits(g, w);
    ASSERT_TRUE(g.Media() && w.Media());
    EXPECT_EQ(g.Media()->Descriptions().size(), w.Media()->Descriptions().size());
    ExpectSameSamples(*g.Media(), *w.Media());
  }
}

TEST_P(RealFragmentedFile, ArrivingDataGiveTheSameMovie) {
  lvp::ImportOutcome whole = Import(path_);
  ASSERT_EQ(whole.result, 0);
  ASSERT_TRUE(whole.movie);
  ASSERT_GT(whole.movie->TrackCount(), 0u);

  struct Way {
    const char* name;
    int32_t inFlags;
  };
  // With idle time the import goes on in idle calls; without, it waits for the data.
  for (Way way : {Way{"idle calls", kImportCanIdle}, Way{"waiting", 0}}) {
    SCOPED_TRACE(way.name);
    lvp::ImportOutcome arriving;
    {
      SimulatedDownload download(DownloadRateFor(path_));
      arriving = Import(path_, way.inFlags);
    }
    ASSERT_EQ(arriving.result, 0);
    ASSERT_TRUE(arriving.movie);
    ExpectSameMovie(*arriving.movie, *whole.movie);
  }
}

TEST_P(RealFragmentedFile, LvimportPrintsTheSameMovieWhileTheDataArrive) {
  std::string program = lvtest::ShellQuoted(LVIMPORT_PROGRAM) + " --json --samples ";
  std::string file = " " + lvtest::ShellQuoted(path_.string());
  lvtest::CommandResult whole = lvtest::RunCommand(program + file);
  ASSERT_EQ(whole.exitStatus, 0) << whole.output;
  ASSERT_NE(whole.output.find("\"samples\""), std::string::npos) << whole.output;

  std::string rate = "--download-rate " + std::to_string(DownloadRateFor(path_));
  for (std::string options : {rate, rate + " --no-idle"}) {
    SCOPED_TRACE(options);
    lvtest::CommandResult arriving = lvtest::RunCommand(program + options + file);
    ASSERT_EQ(arriving.exitStatus, 0) << arriving.output;
    EXPECT_EQ(arriving.output, whole.output);
  }
}

std::string TestName(const testing::TestParamInfo<FragmentedFile>& info) {
  return lvtest::FileTestName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Files, RealFragmentedFile, testing::ValuesIn(kFiles), TestName);

}  // namespace
