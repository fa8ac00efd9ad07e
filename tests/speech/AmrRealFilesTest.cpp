// Real AMR narrow-band files, imported through the host's import service as an application would,
// and compared sample by sample with the frames that ffprobe (an independent reader) finds in the
// same file: ten frames to a sample, the last sample holding what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/components/ComponentManager.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/RealFileSource.h"

namespace {

using namespace lv::fourcc_literals;
namespace fs = std::filesystem;

constexpr uint32_t kFramesPerSample = 10;
constexpr int64_t kFrameDuration = 160;  // 20 ms at 8000 Hz
// This size and the next include the header byte. ExpectFileRole recognises the kind of a frame by
// its size alone.
constexpr uint32_t kNoDataFrameSize = 1;
constexpr uint32_t kSidFrameSize = 6;

using lvtest::Source;

// One file and its role. The table below fills the fields by position, so a new flag belongs at
// the end, or the existing rows change their meaning.
struct RealFile {
  const char* name;
  Source source;
  // What the file is there for, checked on ffprobe's view so that a regenerated file keeps it.
  bool noDataFrames = false;
  bool sidFrames = false;
  bool lastSampleOfOneFrame = false;
};

const RealFile kFiles[] = {
    {"nb_475_2s.amr", Source::kFixture},
    {"nb_795_2s.amr", Source::kFixture},
    {"nb_122_3s.amr", Source::kFixture},
    {"nb_102_dtx.amr", Source::kFixture, true, true},
    {"nb_59_101frames.amr", Source::kFixture, false, false, true},
    {"sample_nb.amr", Source::kSharedMedia},
    {"sample_nb_with_silence_frames.amr", Source::kSharedMedia, true},
    {"speech_nb.amr", Source::kBundledSample, true, true},
};

// gtest finds this by argument-dependent lookup and uses it to show the parameter; without it a
// failure would print the struct's raw bytes.
void PrintTo(const RealFile& file, std::ostream* os) {
  *os << file.name;
}

fs::path PathOf(const RealFile& file) {
  return lvtest::RealFilePath(file.source, "amr", file.name);
}

struct Frame {
  uint64_t pos = 0;
  uint32_t size = 0;
};

// The frames ffprobe reads, one packet each; a failure is reported through gtest.
std::vector<Frame> ProbeFrames(const fs::path& ffprobe, const fs::path& file) {
  // Standard error is joined to the output, so a complaint from ffprobe arrives as a line that is
  // neither a stream nor a packet and is reported as a failure below.
  std::string command = lvtest::ShellQuoted(ffprobe.string()) +
                        " -v error -show_entries stream=codec_name,time_base:packet=pos,size,"
                        "duration -of compact " +
                        lvtest::ShellQuoted(file.string()) + " 2>&1";
  lvtest::CommandResult run = lvtest::RunCommand(command);
  if (!run.ran) {
    ADD_FAILURE() << "could not run " << command;
    return {};
  }
  EXPECT_EQ(run.exitStatus, 0) << run.output;

  std::vector<Frame> frames;
  std::stringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    lvtest::ProbeLine parsed = lvtest::ParseProbeLine(line);
    if (parsed.section == "stream") {
      // Looking up a missing field with [] gives an empty string, so a field that ffprobe left out
      // fails the comparison like a wrong value does.
      EXPECT_EQ(parsed.fields["codec_name"], "amr_nb") << line;
      EXPECT_EQ(parsed.fields["time_base"], "1/8000") << line;
    } else if (parsed.section == "packet") {
      // Each packet must be one frame, or the grouping below means nothing.
      EXPECT_EQ(parsed.fields["duration"], "160") << line;
      frames.push_back(
          {std::stoull(parsed.fields["pos"]), uint32_t(std::stoul(parsed.fields["size"]))});
    } else {
      ADD_FAILURE() << "ffprobe: " << line;
    }
  }
  return frames;
}

using SampleRef = std::tuple<uint64_t, uint32_t, int64_t>;  // offset, size, duration

// The samples the importer should make of these frames.
std::vector<SampleRef> GroupFrames(const std::vector<Frame>& frames) {
  std::vector<SampleRef> samples;
  // 25 frames give the groups 0-9, 10-19 and 20-24; the min keeps the last group within the list.
  for (size_t first = 0; first < frames.size(); first += kFramesPerSample) {
    size_t end = std::min(frames.size(), first + kFramesPerSample);
    uint32_t bytes = 0;
    for (size_t i = first; i < end; ++i) bytes += frames[i].size;
    // A sample is one stretch of the file, from its first frame's position over the sum of the
    // sizes, which relies on the frames lying back to back. A last group of five frames lasts 5 *
    // 160 = 800.
    samples.emplace_back(frames[first].pos, bytes, kFrameDuration * int64_t(end - first));
  }
  return samples;
}

// Each check has the form "not required, or present", so a flag left false asks nothing of the
// file. 101 frames satisfy the last one, since 101 % 10 is 1.
void ExpectFileRole(const RealFile& file, const std::vector<Frame>& frames) {
  auto count = [&](uint32_t size) {
    return std::count_if(frames.begin(), frames.end(),
                         [size](const Frame& f) { return f.size == size; });
  };
  EXPECT_TRUE(!file.noDataFrames || count(kNoDataFrameSize) > 0) << "no no-data frames";
  EXPECT_TRUE(!file.sidFrames || count(kSidFrameSize) > 0) << "no SID frames";
  EXPECT_TRUE(!file.lastSampleOfOneFrame || frames.size() % kFramesPerSample == 1)
      << frames.size() << " frames";
}

class AmrRealFile : public testing::TestWithParam<RealFile> {};

TEST_P(AmrRealFile, ImportsTheFramesFfprobeReads) {
  const RealFile& file = GetParam();
  fs::path path = PathOf(file);
  if (!fs::exists(path)) {
    // Only the shared media may be absent, which skips the test; a missing fixture or bundled
    // sample is a failure. Both macros return from the test.
    if (file.source == Source::kSharedMedia) GTEST_SKIP() << path << " is not here";
    FAIL() << path << " is missing";
  }
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";

  std::vector<Frame> frames = ProbeFrames(*ffprobe, path);
  // With no frames the comparison below would also accept an import that found nothing.
  ASSERT_FALSE(frames.empty());
  ExpectFileRole(file, frames);

  lvtest::RegisterPlugin();
  lvp::ImportRequest request;
  request.path = path.string();
  // The request names the path and no component, so the host makes the choice, and the name
  // checked below shows that it picked the AMR importer.
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  ASSERT_EQ(outcome.result, 0);
  ASSERT_NE(outcome.component, nullptr);
  EXPECT_EQ(outcome.component->name, "ImportAMR");
  // Only the lowest bit is tested; the others may have any value.
  EXPECT_EQ(outcome.resultFlags & 1, 1);
  ASSERT_TRUE(outcome.movie);
  ASSERT_EQ(outcome.movie->TrackCount(), 1u);
  lv::TrackRecord* track = outcome.movie->IndexedTrack(1);
  EXPECT_EQ(outcome.usedTrack, track);
  ASSERT_NE(track->Media(), nullptr);
  const lv::MediaRecord& media = *track->Media();

  EXPECT_EQ(media.HandlerType(), "soun"_4cc);
  EXPECT_EQ(media.Scale(), 8000);
  ASSERT_EQ(media.Descriptions().size(), 1u);
  EXPECT_EQ(media.Descriptions()[0].Format(), "samr"_4cc);
  // The samples stay in the file: the media's one data reference is the file itself.
  ASSERT_EQ(media.DataReferences().size(), 1u);
  std::optional<std::string> referenced = media.DataReferences()[0].AliasPath();
  ASSERT_TRUE(referenced);
  // This compares the files themselves and not the spelling of the paths, so a symbolic link or a
  // relative path on either side still matches.
  EXPECT_TRUE(fs::equivalent(*referenced, path)) << *referenced;

  std::vector<SampleRef> imported;
  for (const lvp::Sample& s : media.AllSamples()) {
    imported.emplace_back(s.dataOffset, s.size, s.duration);
    // Description indexes count from 1, so this is the description at position 0 checked above.
    EXPECT_EQ(s.descriptionIndex, 1u);
    EXPECT_FALSE(s.inMemory);
  }
  EXPECT_EQ(imported, GroupFrames(frames));

  int64_t frameCount = int64_t(frames.size());
  EXPECT_EQ(media.DecodeDuration(), kFrameDuration * frameCount);
  // The track counts in the movie's scale and the media in 8000ths of a second, so both sides are
  // multiplied out rather than divided, and no rounding can hide a difference. With a scale of
  // 600, 101 frames last 1212, and 1212 * 8000 = 160 * 101 * 600.
  EXPECT_EQ(track->Duration() * 8000, kFrameDuration * frameCount * outcome.movie->Scale());
}

// gtest allows only letters, digits and underscores in these names and needs each to be unique, so
// two files must not differ in extension or punctuation alone.
std::string TestName(const testing::TestParamInfo<RealFile>& info) {
  std::string name = fs::path(info.param.name).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, AmrRealFile, testing::ValuesIn(kFiles), TestName);

}  // namespace
