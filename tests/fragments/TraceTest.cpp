// The fragment trace in the host's diagnostic log "EatFrag": switched on by the presence of a
// user preference, and written line by line in its fixed texts. The golden traces are of a
// file of two fragments (ftyp 20 bytes, moov 539, moof 88 with an mdat of 27 sample bytes,
// moof 84 with an mdat of 15: 789 bytes), its offsets worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fragments/FragmentDriver.h"
#include "fragments/FragmentState.h"
#include "fragments/FragmentTrace.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/fragments/FragmentFixtures.h"
#include "tests/fragments/SpeechFragments.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Bytes;
using Lines = std::vector<std::string>;

// The preferences of the user and the log folder of the host, for one test.
class TraceSetting {
 public:
  explicit TraceSetting(const std::string& preferences)
      : preferences_("LV_PREFERENCES",
                     folder_.Write("preferences", Bytes(preferences.begin(), preferences.end()))),
        logs_("LV_LOG_DIR", folder_.File("logs")) {}

  bool LogExists() const { return std::filesystem::exists(LogFile()); }
  Lines LogLines() const {
    Lines lines;
    std::ifstream in(LogFile());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string LogFile() const { return folder_.File("logs/EatFrag.log"); }

  lvtest::TempDir folder_;
  lvtest::ScopedEnv preferences_;
  lvtest::ScopedEnv logs_;
};

Bytes TwoFragments() {
  Bytes file = lvtest::FragmentedSpeechFile("3gp6", true, {{13, 14}, {15}});
  EXPECT_EQ(file.size(), 789u) << "the offsets below were worked out for this layout";
  return file;
}

void Import(const Bytes& file, size_t samples = 3) {
  lvtest::HandleDataRef ref(file);
  lvtest::ImporterRun run(ref.get(), "hndl"_4cc);
  EXPECT_EQ(run.Result(), 0);
  EXPECT_EQ(run.SpotsOfFirstTrack().size(), samples);
}

// Up to the walk, for a file of the movie box built here that is all there.
Lines StartLines(const std::string& fileSize) {
  return {
      "-------------------------",
      "Start importing movie fragments",
      "before, movie duration 0, timescale 600, in seconds 0.000000",
      "movie resource has extends atom",
      "1 'trak' atoms found",
      "'trex' - trackid=1, sdindex=1, dur=160 size=13 flags=0000",
      "aval file size " + fileSize + ", max file size " + fileSize,
      "canIdle = 0, willIlde = 0",
      "--- continuing processing, avail file size " + fileSize,
  };
}
const Lines kStart = StartLines("789");
const Lines kFirstMoof = {
    "-----",
    "'moof' offset 0 $00000237, length 0 $00000050",
    "\t'mfhd' seqNum 1 (last=0)",
    "\t----",
    "\t'traf' length 56",
    "\t\t'tfhd' trackID 1, flags 0000000b",
    "\t\t\t baseDataOffset=655 sampleDescIndex=1 defaultSampleDuration=160",
    "\t\t'trun' trackID 1, numSamples 2, dataoffset 0, trunFlags 00000200, length 16",
};
const Lines kFirstSamples = {
    "\t\t\tsample 0",
    "\t\t\t\tsampleduration using traf default = 160",
    "\t\t\t\tsamplesize specified = 13",
    "\t\t\t\tsampleFlags using extends default = 00000000",
    "\t\t\t\tdataoffset = 655",
    "\t\t\t\tnumsamples = 1",
    "\t\t\tsample 1",
    "\t\t\t\tsampleduration using traf default = 160",
    "\t\t\t\tsamplesize specified = 14",
    "\t\t\t\tsampleFlags using extends default = 00000000",
    "\t\t\t\tdataoffset = 668",
    "\t\t\t\tnumsamples = 1",
};
const Lines kSecondMoof = {
    "-----",
    "'moof' offset 0 $000002b2, length 0 $0000004c",
    "\t'mfhd' seqNum 2 (last=1)",
    "\t----",
    "\t'traf' length 52",
    "\t\t'tfhd' trackID 1, flags 0000000b",
    "\t\t\t baseDataOffset=774 sampleDescIndex=1 defaultSampleDuration=160",
    "\t\t'trun' trackID 1, numSamples 1, dataoffset 0, trunFlags 00000200, length 12",
};
const Lines kSecondSamples = {
    "\t\t\tsample 0",
    "\t\t\t\tsampleduration using traf default = 160",
    "\t\t\t\tsamplesize specified = 15",
    "\t\t\t\tsampleFlags using extends default = 00000000",
    "\t\t\t\tdataoffset = 774",
    "\t\t\t\tnumsamples = 1",
};
// Three samples of 160 units at 8000 Hz: 36 units of the movie's 600.
const Lines kEnd = {"after, movie duration 36, timescale 600, in seconds 0.060000"};

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(FragmentTrace, GoldenPlainTrace) {
  TraceSetting setting("EatFragLog=false\n");  // any value switches it on
  Import(TwoFragments());
  EXPECT_EQ(setting.LogLines(), Join({kStart, kFirstMoof, kSecondMoof, kEnd}));
}

TEST(FragmentTrace, GoldenDetailedTrace) {
  TraceSetting setting("EatFragLog=1\nEatFragLog_Detailed=0\n");
  Import(TwoFragments());
  const Lines walkStart = {
      "atom 'ftyp' (0x70797466) length 12, file offset 0",
      "setting current processing offset to 20",
      "atom 'moov' (0x766f6f6d) length 531, file offset 20",
      "setting current processing offset to 559",
      "atom 'moof' (0x666f6f6d) length 80, file offset 559",
  };
  const Lines betweenFragments = {
      "setting current processing offset to 647",
      "atom 'mdat' (0x7461646d) length 27, file offset 647",
      "setting current processing offset to 682",
      "atom 'moof' (0x666f6f6d) length 76, file offset 682",
  };
  const Lines walkEnd = {
      "setting current processing offset to 766",
      "atom 'mdat' (0x7461646d) length 15, file offset 766",
      "setting current processing offset to 789",
      "done - reached max file size 789",
  };
  EXPECT_EQ(setting.LogLines(),
            Join({kStart, walkStart, kFirstMoof, kFirstSamples, betweenFragments, kSecondMoof,
                  kSecondSamples, walkEnd, kEnd}));
}

// A 'moof' of 68 bytes without 'mfhd' after the movie box (559 bytes), then 21 bytes of
// 'mdat'.
TEST(FragmentTrace, GoldenTraceOfAFailure) {
  TraceSetting setting("EatFragLog=1\n");
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {});
  Import(lvtest::Concat(
             {head, lvtest::MoofWithoutMfhd(head.size()), lvtest::Box("mdat").Zeros(13).Build()}),
         0);
  EXPECT_EQ(setting.LogLines(), Join({StartLines("648"),
                                      {"-----", "'moof' offset 0 $00000237, length 0 $0000003c",
                                       "------- MFH_Start returned err -50"}}));
}

// One fragment whose run declares the count and no field of its own: each sample takes the
// 'trex' defaults of 160 units and 13 bytes. *data receives where the samples begin; the
// 'mdat' holds at most the first thousands of them.
Bytes RunWithoutFields(uint32_t count, uint64_t* data) {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {});
  auto moof = [count](uint64_t base) {
    lvtest::TfhdFields fields{.baseDataOffset = base, .sampleDescriptionIndex = 1};
    return lvtest::Box("moof")
        .Children({lvtest::Mfhd(1), lvtest::Traf({lvtest::Tfhd(0x000003, 1, fields),
                                                  lvtest::TrunDeclaring(0, count, {})})})
        .Build();
  };
  *data = head.size() + moof(0).size() + 8;
  return lvtest::Concat(
      {head, moof(*data), lvtest::Box("mdat").Zeros(13 * std::min(count, 2000u)).Build()});
}

// Every sample of such a run has its entry up to the bound; beyond it the rest share one, so
// that a hostile count cannot write a huge log. Ten million samples of 160 units come close to
// the most that the media's duration takes.
TEST(FragmentTrace, DetailedTraceWritesEachSampleOfARunWithoutFieldsUpToABound) {
  const uint32_t bound = lv::kMFH_MostTracedAlikeSamples;
  for (uint32_t count : {3u, bound, bound + 5, 10'000'000u}) {
    SCOPED_TRACE(count);
    TraceSetting setting("EatFragLog=1\nEatFragLog_Detailed=1\n");
    uint64_t data = 0;
    Import(RunWithoutFields(count, &data), count);
    Lines expected;
    auto entry = [&](uint32_t index, uint32_t samples) {
      expected.insert(expected.end(), {"\t\t\tsample " + std::to_string(index),
                                       "\t\t\t\tsampleduration using extends default = 160",
                                       "\t\t\t\tsamplesize using extends default = 13",
                                       "\t\t\t\tsampleFlags using extends default = 00000000",
                                       "\t\t\t\tdataoffset = " + std::to_string(data + 13 * index),
                                       "\t\t\t\tnumsamples = " + std::to_string(samples)});
    };
    for (uint32_t i = 0; i < std::min(count, bound); ++i) entry(i, 1);
    if (count > bound) entry(bound, count - bound);

    Lines lines = setting.LogLines();
    auto run = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("\t\t'trun'"); });
    ASSERT_NE(run, lines.end());
    auto next = std::find_if(run + 1, lines.end(), [](const std::string& line) {
      return line.starts_with("setting current processing offset");
    });
    EXPECT_EQ(Lines(run + 1, next), expected);
  }
}

TEST(FragmentTrace, TraceAppendsAcrossImports) {
  TraceSetting setting("EatFragLog=yes\n");
  Import(TwoFragments());
  Import(TwoFragments());
  Lines once = Join({kStart, kFirstMoof, kSecondMoof, kEnd});
  EXPECT_EQ(setting.LogLines(), Join({once, once}));
}

TEST(FragmentTrace, NothingIsWrittenWithoutTheLogPreference) {
  for (const char* preferences : {"", "EatFragLog_Detailed=1\n", "# EatFragLog=1\n"}) {
    TraceSetting setting(preferences);
    Import(TwoFragments());
    EXPECT_FALSE(setting.LogExists()) << preferences;
  }
}

TEST(FragmentTrace, PreferenceIsOnByItsPresenceAlone) {
  for (const char* value : {"", "0", "false", "no", "1"}) {
    TraceSetting setting(std::string("EatFragLog=") + value + "\n");
    EXPECT_TRUE(lv::MFH_ReadLogPreference("EatFragLog")) << value;
    EXPECT_FALSE(lv::MFH_ReadLogPreference("EatFragLog_Detailed")) << value;
  }
}

TEST(FragmentTrace, LinesAreCutAt511Characters) {
  TraceSetting setting("EatFragLog=1\n");
  lv::MFH_State* state = nullptr;
  ASSERT_EQ(lv::MFH_Create(&state), 0);
  ASSERT_NE(state->trace.Log(), nullptr);
  EXPECT_FALSE(state->trace.Detailed());
  const std::string longText(600, 'x');
  EXPECT_EQ(lv::MFH_Log(state->trace.Log(), 0, "%s", longText.c_str()), 0);
  EXPECT_EQ(lv::MFH_Log(state->trace.Log(), 0, "%.4s|%.8x|%ld", "moofmore", 0x666f6f6du, -2L), 0);
  EXPECT_EQ(lv::MFH_Log(nullptr, 0, "%s", "nowhere"), lv::kParamErr);
  state->trace.Detail("%s", "only with the detailed lines");
  state->trace.Unhandled("sdtp"_4cc);
  lv::MFH_Dispose(state);
  EXPECT_EQ(setting.LogLines(), (Lines{std::string(511, 'x'), "moof|666f6f6d|-2",
                                       "   unhandled atom 'sdtp' $70746473"}));
}

// A log that cannot be opened fails the fragment import, not the import of the movie.
TEST(FragmentTrace, LogThatCannotBeOpenedStopsOnlyTheFragments) {
  TraceSetting setting("EatFragLog=1\n");
  lvtest::TempDir blocker;
  std::string file = blocker.Write("file", {1});
  lvtest::ScopedEnv logs("LV_LOG_DIR", file + "/logs");  // below a file: no folder can be made
  lv::MFH_State* state = reinterpret_cast<lv::MFH_State*>(1);
  EXPECT_NE(lv::MFH_Create(&state), 0);
  EXPECT_EQ(state, nullptr);
  lvtest::HandleDataRef ref(TwoFragments());
  lvtest::ImporterRun run(ref.get(), "hndl"_4cc);
  EXPECT_EQ(run.Result(), 0);
  EXPECT_EQ(run.Movie().TrackCount(), 1u);
  EXPECT_TRUE(run.SpotsOfFirstTrack().empty());
}

}  // namespace
