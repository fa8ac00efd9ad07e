// The parts of a fragment state own what they hold: a state disposed of in the middle of its
// work (its log open, bytes read ahead, a run's records, samples staged for a track) gives all
// of it back, and the records of a large run do not outlive the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/FragmentDriver.h"
#include "fragments/FragmentHeaders.h"
#include "fragments/FragmentState.h"
#include "fragments/RunRecords.h"
#include "tests/fragments/AllocationWatch.h"
#include "tests/fragments/FragmentFixtures.h"
#include "tests/fragments/SpeechFragments.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using lvtest::Bytes;
using lvtest::FragmentMovie;
using lvtest::Traf;
using lvtest::Trun;
using lvtest::TrunSample;

constexpr uint32_t kTrack = 1;

// What a state held just before it was disposed of.
struct Held {
  bool log = false;
  bool staged = false;
  uint32_t runRecords = 0;
};

TEST(StateStorage, DisposingOfAStateInTheMiddleOfItsWorkGivesBackAllItHolds) {
  lvtest::TempDir folder;
  const std::string preferences = "EatFragLog=1\nEatFragLog_Detailed=1\n";
  lvtest::ScopedEnv preferencesFile(
      "LV_PREFERENCES", folder.Write("preferences", Bytes(preferences.begin(), preferences.end())));
  lvtest::ScopedEnv logs("LV_LOG_DIR", folder.File("logs"));
  const Bytes moof = lvtest::SpeechMoof(1, 0, {13, 14, 15}).Build();
  lvtest::OpenData data(moof);
  FragmentMovie movie({{kTrack, 8000}});

  auto importUndisposed = [&] {
    lv::MFH_State* state = nullptr;
    Held held;
    if (lv::MFH_Create(&state) != 0) return held;
    state->movie = movie.Movie();
    state->trackCount = 1;
    state->dataHandler = data.get();
    state->fileSize = state->availableSize = int64_t(moof.size());
    // The samples stay staged: nothing adds them to the media before the state goes.
    if (lv::MFH_HandleMoof(state, 8, int64_t(moof.size()) - 8) == 0) {
      lv::MFH_TrackEntry* entry = lv::MFH_FindTrackEntry(state, kTrack);
      held = {state->trace.Log() != nullptr, entry && entry->staged, state->runRecords.Capacity()};
    }
    lv::MFH_Dispose(state);
    return held;
  };
  importUndisposed();  // the host's lasting records, such as the movie's switch, come first
  lvtest::AllocationWatch watch;
  Held held = importUndisposed();
  int64_t kept = watch.Kept();

  EXPECT_TRUE(held.log);
  EXPECT_TRUE(held.staged);
  EXPECT_EQ(held.runRecords, 3u);
  EXPECT_TRUE(movie.Samples(kTrack).empty());
  if (watch.Available()) {
    EXPECT_EQ(kept, 0) << "blocks left behind";
  }
}

// The block serves run after run, growing when a run needs more; one grown past the kept
// size goes with its run.
TEST(StateStorage, TheRecordsOfALargeRunGoWithItAndThoseOfASmallerOneServeTheNext) {
  const struct {
    uint32_t samples;
    uint32_t heldAfter;
  } runs[] = {
      {3, 3},
      {lv::kMFH_KeptRunRecords, lv::kMFH_KeptRunRecords},
      {5, lv::kMFH_KeptRunRecords},
      {lv::kMFH_KeptRunRecords + 1, 0},
      {2, 2},
  };
  FragmentMovie movie({{kTrack, 1000}});
  uint64_t base = 1000;
  size_t samples = 0;
  for (const auto& run : runs) {
    std::vector<TrunSample> sizes(run.samples, TrunSample{.size = 4});
    lv::OSErr error = movie.ImportTraf(
        Traf({lvtest::Tfhd(lv::kMFH_TfhdBaseDataOffset | lv::kMFH_TfhdSampleDescriptionIndex,
                           kTrack, {base, 1}),
              Trun(lv::kMFH_TrunSampleSize, sizes)}));
    ASSERT_EQ(error, 0) << run.samples;
    EXPECT_EQ(movie.State()->runRecords.Capacity(), run.heldAfter) << run.samples;
    base += 4 * run.samples;
    samples += run.samples;
  }
  EXPECT_EQ(movie.Samples(kTrack).size(), samples);
}

}  // namespace
