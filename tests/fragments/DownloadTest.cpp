// Fragmented files that are still arriving (the host's simulated download, timed by a clock of
// the test): with idle time the import goes on call by call and ends with the same movie as an
// import of the whole file; without it the import waits for the file.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fragments/FragmentState.h"
#include "host/HostErrors.h"
#include "tests/fragments/FragmentFixtures.h"
#include "tests/fragments/SpeechFragments.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;
using lvtest::ImporterRun;
using Spot = ImporterRun::Spot;

constexpr int32_t kCanIdle = 0x10;
constexpr int32_t kWantsIdle = 0x20;
constexpr int32_t kComplete = 0x40;
constexpr int32_t kPlayable = 10000;
constexpr int32_t kLoaded = 100000;
constexpr int32_t kMovieChanged = 1037;
constexpr int kMostIdleCalls = 1000;

const std::vector<std::vector<uint32_t>> kFragments = {{13, 14}, {15}, {13, 13, 13}, {40}};

std::vector<Spot> WholeImport(const Bytes& file) {
  lvtest::HandleDataRef ref(file);
  ImporterRun run(ref.get(), "hndl"_4cc);
  EXPECT_EQ(run.Result(), 0);
  return run.SpotsOfFirstTrack();
}

// Idle calls, the clock moving on between them, until one reports the import complete; the
// sample counts seen after each call.
std::vector<size_t> IdleUntilComplete(const ImporterRun& run, lvtest::SimulatedArrival& clock) {
  std::vector<size_t> counts;
  for (int call = 0; call < kMostIdleCalls; ++call) {
    EXPECT_EQ(run.LoadState(), kPlayable);
    clock.Advance(1);
    lv::ComponentResult result = -1;
    int32_t flags = run.Idle(&result);
    EXPECT_EQ(result, 0);
    counts.push_back(run.SpotsOfFirstTrack().size());
    if (flags & kComplete) return counts;
    EXPECT_EQ(flags, 0);
  }
  ADD_FAILURE() << "the import never became complete";
  return counts;
}

TEST(FragmentDownload, WithIdleTimeImportsFragmentByFragmentUntilComplete) {
  Bytes file = lvtest::FragmentedSpeechFile("3gp6", true, kFragments);
  lvtest::SimulatedArrival arrival(600);  // 10 bytes a tick
  lvtest::FileRef ref(file);
  ImporterRun run(ref.get(), "alis"_4cc, kCanIdle);
  ASSERT_EQ(run.Result(), 0);
  ASSERT_EQ(run.Flags() & kWantsIdle, kWantsIdle);
  std::vector<size_t> counts = IdleUntilComplete(run, arrival);
  // Only whole fragments, never part of one, and each on the first call after it arrived.
  const std::set<size_t> wholeFragments = {0, 2, 3, 6, 7};
  for (size_t count : counts) EXPECT_TRUE(wholeFragments.count(count)) << count;
  EXPECT_GT(counts.size(), 10u) << "the file came in pieces";
  EXPECT_EQ(run.LoadState(), kLoaded);
  ASSERT_NE(run.State(), nullptr) << "the state stays with the instance until it closes";
  EXPECT_TRUE(run.State()->done);
  EXPECT_EQ(run.SpotsOfFirstTrack(), WholeImport(file));
  EXPECT_GE(run.Movie().Actions().at(kMovieChanged), 1u);
  EXPECT_EQ(run.Idle(), kComplete);
}

// Fragments and data larger than the walk reads ahead at a time, one 'moof' larger than that
// itself: the bytes read ahead stop where the arrived bytes stop, and what arrives later is read
// then.
TEST(FragmentDownload, FragmentsBeyondOneReadAheadArriveAsWhenReadAtOnce) {
  const std::vector<uint32_t> manySmall(lv::kMFH_ReadAheadSize / 4 + 100, 1);
  Bytes file = lvtest::FragmentedSpeechFile(
      "3gp6", true, {{70000, 90000}, {13}, {150000}, manySmall, {200000, 13}, {15}, {300000}});
  ASSERT_GT(file.size(), 3 * size_t(lv::kMFH_ReadAheadSize));
  lvtest::SimulatedArrival arrival(int64_t(file.size()) * 60 / 40);  // in about 40 ticks
  lvtest::FileRef ref(file);
  ImporterRun run(ref.get(), "alis"_4cc, kCanIdle);
  ASSERT_EQ(run.Result(), 0);
  ASSERT_EQ(run.Flags() & kWantsIdle, kWantsIdle);
  std::vector<size_t> counts = IdleUntilComplete(run, arrival);
  EXPECT_GT(std::set<size_t>(counts.begin(), counts.end()).size(), 3u) << "it came in pieces";
  EXPECT_EQ(run.SpotsOfFirstTrack(), WholeImport(file));
}

TEST(FragmentDownload, WithoutIdleTimeWaitsForTheWholeFile) {
  Bytes file = lvtest::FragmentedSpeechFile("3gp6", true, kFragments);
  lvtest::SimulatedArrival arrival(6000);  // 100 bytes a tick
  lvtest::FileRef ref(file);
  ImporterRun run(ref.get(), "alis"_4cc, 0);
  ASSERT_EQ(run.Result(), 0);
  EXPECT_EQ(run.Flags() & kWantsIdle, 0);
  EXPECT_EQ(run.LoadState(), kLoaded);
  EXPECT_EQ(run.SpotsOfFirstTrack(), WholeImport(file));
}

// The last 'moof' declares more bytes than the file has: once the file is all there the import
// is complete with the fragments before it, instead of waiting for bytes that cannot come.
TEST(FragmentDownload, MoofBeyondTheEndOfTheFileDoesNotKeepTheImportWaiting) {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, kFragments);
  Bytes moof = lvtest::SpeechMoof(5, head.size(), {13}).Build();
  Box cut =
      Box("moof").Raw(moof.data() + 8, moof.size() - 8).DeclaredSize(uint32_t(moof.size() + 50));
  Bytes file = Concat({head, cut.Build()});
  lvtest::SimulatedArrival arrival(600);
  lvtest::FileRef ref(file);
  ImporterRun run(ref.get(), "alis"_4cc, kCanIdle);
  ASSERT_EQ(run.Flags() & kWantsIdle, kWantsIdle);
  std::vector<size_t> counts = IdleUntilComplete(run, arrival);
  EXPECT_EQ(counts.back(), 7u);
  EXPECT_EQ(run.LoadState(), kLoaded);
}

// The first fragment holds two samples of track 1, then a track fragment of track 2, which the
// movie lacks; a good fragment follows.
Bytes FileWithAFragmentOfNoTrack() {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {});
  auto moof = [](uint64_t data) {
    lvtest::TfhdFields fields{
        .baseDataOffset = data, .sampleDescriptionIndex = 1, .defaultDuration = 160};
    auto traf = [&](uint32_t track) {
      return Box("traf").Children(
          {lvtest::Tfhd(0x00000B, track, fields), lvtest::Trun(0x000200, {{.size = 13}})});
    };
    return Box("moof").Children({lvtest::Mfhd(1), traf(1), traf(2)}).Build();
  };
  uint64_t data = head.size() + moof(0).size() + 8;
  Bytes first = Concat({head, moof(data), Box("mdat").Zeros(13).Build()});
  uint64_t next = first.size() + lvtest::SpeechMoof(2, 0, {15}).Build().size() + 8;
  return Concat({first, lvtest::SpeechMoof(2, next, {15}).Build(), Box("mdat").Zeros(15).Build()});
}

// An error met on an idle call ends the fragment import as it does on a file read at once: the
// same samples, and no failure of the import, also as the command line tells it.
TEST(FragmentDownload, AFragmentErrorEndsTheImportAsWhenTheFileIsReadAtOnce) {
  Bytes file = FileWithAFragmentOfNoTrack();
  std::vector<Spot> whole = WholeImport(file);
  EXPECT_EQ(whole.size(), 1u) << "what came before the error stays";
  {
    lvtest::SimulatedArrival arrival(600);
    lvtest::FileRef ref(file);
    ImporterRun run(ref.get(), "alis"_4cc, kCanIdle);
    ASSERT_EQ(run.Result(), 0);
    ASSERT_EQ(run.Flags() & kWantsIdle, kWantsIdle) << "the error is met on an idle call";
    IdleUntilComplete(run, arrival);
    EXPECT_EQ(run.LoadState(), kLoaded);
    EXPECT_EQ(run.SpotsOfFirstTrack(), whole);
    EXPECT_EQ(run.Idle(), kComplete);
  }

  lvtest::TempDir folder;
  std::string path = lvtest::ShellQuoted(folder.Write("no_track.3gp", file));
  std::string program = lvtest::ShellQuoted(LVIMPORT_PROGRAM) + " --json --samples ";
  lvtest::CommandResult atOnce = lvtest::RunCommand(program + path);
  EXPECT_EQ(atOnce.exitStatus, 0) << atOnce.output;
  ASSERT_NE(atOnce.output.find("\"samples\""), std::string::npos) << atOnce.output;
  // About a quarter of a second for the whole file.
  std::string rate = std::to_string(file.size() * 4);
  lvtest::CommandResult arriving =
      lvtest::RunCommand(program + "--download-rate " + rate + " " + path);
  EXPECT_EQ(arriving.exitStatus, 0);
  EXPECT_EQ(arriving.output, atOnce.output);
}

// Under the sanitizers this also makes sure that the pending state and its data handler are
// released when the next import replaces them.
TEST(FragmentDownload, NextImportOfTheInstanceReplacesAPendingState) {
  Bytes file = lvtest::FragmentedSpeechFile("3gp6", true, kFragments);
  lvtest::SimulatedArrival arrival(600);
  lvtest::FileRef arriving(file);
  ImporterRun run(arriving.get(), "alis"_4cc, kCanIdle);
  ASSERT_EQ(run.Flags() & kWantsIdle, kWantsIdle);
  ASSERT_NE(run.State(), nullptr);
  lvtest::HandleDataRef whole(lvtest::FragmentedSpeechFile("3gp6", true, {{13}}));
  run.Import(whole.get(), "hndl"_4cc, kCanIdle);
  EXPECT_EQ(run.Result(), 0);
  EXPECT_EQ(run.Flags() & kWantsIdle, 0);
  EXPECT_EQ(run.State(), nullptr);
  EXPECT_EQ(run.LoadState(), kLoaded);
  EXPECT_EQ(run.Idle(), kComplete);
}

}  // namespace
