// The fragment import driver: its answers to the idle and load-state selectors, which files it
// walks, and how it ends on boxes that cannot be read.
#include <gtest/gtest.h>

#include <climits>

#include "fragments/FragmentDriver.h"
#include "fragments/FragmentState.h"
#include "fragments/FragmentWalk.h"
#include "fragments/MovieChanged.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/fragments/SpeechFragments.h"
#include "tests/import3gpp/ImportFixtures.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;
using lvtest::ImporterRun;
using Spot = lvtest::ImporterRun::Spot;

// The wants-idle bit is looked for in the Flags() of an import, the complete bit in the answer of
// an idle call.
constexpr int32_t kWantsIdle = 0x20;
constexpr int32_t kComplete = 0x40;
constexpr int32_t kPlayable = 10000;
constexpr int32_t kLoaded = 100000;

// A state made as the import makes it, disposed of when the test ends.
struct StateOwner {
  // EXPECT does not stop a test, so after a failed create the body still runs and the destructor
  // still calls MFH_Dispose, which takes null.
  StateOwner() { EXPECT_EQ(lv::MFH_Create(&state), 0); }
  ~StateOwner() { lv::MFH_Dispose(state); }
  lv::MFH_State* state = nullptr;
};

// Each case asks both selectors about one state. A null state and a finished one must answer
// alike, complete and loaded; unfinished work gives no flags and the playable load state.
TEST(FragmentDriver, IdleAndLoadStateAnswerWhetherWorkRemains) {
  const struct {
    const char* name;
    bool withState;
    bool done;
    int32_t idleFlags;
    int32_t loadState;
  } cases[] = {
      {"NoState", false, false, kComplete, kLoaded},
      {"Done", true, true, kComplete, kLoaded},
      {"Pending", true, false, 0, kPlayable},
  };
  for (const auto& c : cases) {
    StateOwner owner;
    lv::MFH_State* state = c.withState ? owner.state : nullptr;
    if (state) {
      state->done = c.done;
      // The offset is a mark to look for afterwards: if it is still 1234, the idle call did not
      // move the walk.
      state->currentOffset = 1234;
      state->nextIdleTick = INT32_MAX;  // not yet time for work
    }
    // -1 equals none of the expected answers, so a call that leaves its output unwritten fails.
    int32_t flags = -1;
    EXPECT_EQ(lv::MFH_Idle(state, 0, &flags), 0) << c.name;
    EXPECT_EQ(flags, c.idleFlags) << c.name;
    int32_t load = -1;
    EXPECT_EQ(lv::MFH_LoadState(state, &load), 0) << c.name;
    EXPECT_EQ(load, c.loadState) << c.name;
    EXPECT_EQ(lv::MFH_LoadState(state, nullptr), 0) << c.name;
    if (state) {
      EXPECT_EQ(state->currentOffset, 1234) << c.name << ": no walk before the idle tick";
    }
  }
}

TEST(FragmentDriver, IdleWithoutResultFlagsStillWorks) {
  StateOwner owner;
  // With done set there is nothing to walk, which matters here because this state was given no
  // data handler.
  owner.state->done = 1;
  EXPECT_EQ(lv::MFH_Idle(owner.state, 0, nullptr), 0);
  EXPECT_EQ(lv::MFH_Idle(nullptr, 0, nullptr), 0);
  lv::MFH_Dispose(nullptr);
}

TEST(FragmentDriver, ImportsEveryFragmentOfACompleteFile) {
  Bytes file = lvtest::FragmentedSpeechFile("3gp6", true, {{13, 14}, {15}, {13, 13, 13}});
  lvtest::HandleDataRef ref(file);
  ImporterRun run(ref.get(), "hndl"_4cc);
  ASSERT_EQ(run.Result(), 0);
  EXPECT_EQ(run.Flags() & kWantsIdle, 0) << "nothing is left for idle calls";
  EXPECT_EQ(run.LoadState(), kLoaded);
  EXPECT_EQ(run.Idle(), kComplete);
  std::vector<Spot> spots = run.SpotsOfFirstTrack();
  ASSERT_EQ(spots.size(), 6u);
  // The last fragment's data closes the file, so its last sample must end exactly at the file
  // size; a wrong base for the third fragment would miss it.
  EXPECT_EQ(spots.back().offset + spots.back().size, file.size());
  EXPECT_EQ(spots[1].size, 14u);
}

// Without 'mvex' the brand decides: the same two-sample fragment is imported for "kddi" and "3g2a"
// and passed by for the other two. Either way the import succeeds and reports itself loaded.
TEST(FragmentDriver, WalksFilesWithoutExtendsOnlyForTheBrandsThatFragmentSo) {
  const struct {
    const char* brand;
    size_t samples;
  } cases[] = {{"3gp5", 0}, {"3gp6", 0}, {"kddi", 2}, {"3g2a", 2}};
  for (const auto& c : cases) {
    lvtest::HandleDataRef ref(lvtest::FragmentedSpeechFile(c.brand, false, {{13, 13}}));
    ImporterRun run(ref.get(), "hndl"_4cc);
    ASSERT_EQ(run.Result(), 0) << c.brand;
    EXPECT_EQ(run.Flags() & kWantsIdle, 0) << c.brand;
    EXPECT_EQ(run.LoadState(), kLoaded) << c.brand;
    EXPECT_EQ(run.SpotsOfFirstTrack().size(), c.samples) << c.brand;
  }
}

TEST(FragmentDriver, BoxOfSizeZeroIsEightBytesAndTheWalkGoesOn) {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {});
  Bytes empty = {0, 0, 0, 0, 'f', 'r', 'e', 'e'};
  // The 'moof' is built once with offset 0 just to learn its length, which does not depend on the
  // offset's value. The last 8 is the 'mdat' header, so data points at the first sample byte.
  uint64_t data = head.size() + empty.size() + lvtest::SpeechMoof(1, 0, {13}).Build().size() + 8;
  Bytes file = Concat(
      {head, empty, lvtest::SpeechMoof(1, data, {13}).Build(), Box("mdat").Zeros(13).Build()});
  lvtest::HandleDataRef ref(file);
  ImporterRun run(ref.get(), "hndl"_4cc);
  ASSERT_EQ(run.Result(), 0);
  EXPECT_EQ(run.SpotsOfFirstTrack(), (std::vector<Spot>{{data, 13}}));
}

// A walk over the bytes as an idle call makes it, with the state the import left.
struct Walk {
  // Members are destroyed in reverse order, so the state goes first, while the OpenData whose
  // handler it points to still exists. No import runs here, so the handler and the file size are
  // set by hand.
  explicit Walk(const Bytes& file) : data(file) {
    owner.state->dataHandler = data.get();
    owner.state->fileSize = int64_t(file.size());
  }
  lvtest::OpenData data;
  StateOwner owner;
};

// Such a 'moof' can never be read whole, however much of the file arrives; the walk used to
// wait for it on every idle call.
TEST(FragmentWalk, MoofEndingBeyondTheEndOfTheFileEndsTheFragmentImport) {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {});
  // 1 is the smallest overrun, a 'moof' that lacks a single byte; 1000 is one far past the end.
  for (uint32_t beyond : {1u, 1000u}) {
    Bytes moof = lvtest::SpeechMoof(1, head.size(), {13}).Build();
    // The first 8 bytes, the real header, are dropped and the body is wrapped again, so that just
    // the declared size is wrong.
    Box cut = Box("moof").Raw(moof.data() + 8, moof.size() - 8);
    Walk walk(Concat({head, cut.DeclaredSize(uint32_t(moof.size()) + beyond).Build()}));
    bool found = false;
    EXPECT_EQ(lv::MFH_WalkFile(walk.owner.state, &found), 0) << beyond;
    EXPECT_TRUE(walk.owner.state->done) << beyond;
    EXPECT_FALSE(found) << beyond;
    // The walk ends in front of the 'moof' it could not read, not behind it; done is what keeps
    // later idle calls from trying again.
    EXPECT_EQ(walk.owner.state->currentOffset, int64_t(head.size())) << beyond;
  }
}

TEST(FragmentWalk, PassesOverOtherBoxesByTheirSizesToTheEnd) {
  Bytes file = Concat({lvtest::FragmentedSpeechFile("3gp6", true, {}),
                       Box("mdat").Zeros(100).Build(), Box("free").Build()});
  Walk walk(file);
  EXPECT_EQ(lv::MFH_WalkFile(walk.owner.state, nullptr), 0);
  EXPECT_TRUE(walk.owner.state->done);
  // The empty 'free' is a bare 8-byte header at the very end, so the position rests on its start,
  // 8 bytes short of the file size, although the walk is done.
  EXPECT_EQ(walk.owner.state->currentOffset, int64_t(file.size() - 8))
      << "a last header that ends at the end of the file is not read";
  EXPECT_EQ(walk.owner.state->availableSize, int64_t(file.size()));
}

// Each idle call meets the broken 'moof' again; under the sanitizers this also makes sure that
// none of them leaks the block that the 'moof' was read into.
TEST(FragmentWalk, MoofWithoutMfhdFailsAgainOnEveryCallWithoutLeaking) {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {});
  Walk walk(Concat({head, lvtest::MoofWithoutMfhd(head.size()), Box("mdat").Zeros(13).Build()}));
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(lv::MFH_WalkFile(walk.owner.state, nullptr), lv::kParamErr) << call;
    // Unlike a 'moof' that runs past the end of the file, this one leaves done unset and the
    // offset in place, so the next call starts at the same box.
    EXPECT_FALSE(walk.owner.state->done) << call;
    EXPECT_EQ(walk.owner.state->currentOffset, int64_t(head.size())) << call;
  }
}

TEST(FragmentDriver, FragmentErrorsKeepWhatCameBefore) {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {{13}});
  Bytes file = Concat({head, lvtest::MoofWithoutMfhd(head.size()), Box("mdat").Zeros(13).Build()});
  lvtest::HandleDataRef ref(file);
  // 0x10 lets the importer ask for idle time, so the clear wants-idle bit below shows that the
  // error ended the work, not that idling was ruled out.
  ImporterRun run(ref.get(), "hndl"_4cc, 0x10);
  ASSERT_EQ(run.Result(), 0) << "fragment errors do not fail the import";
  EXPECT_EQ(run.Flags() & kWantsIdle, 0);
  EXPECT_EQ(run.SpotsOfFirstTrack().size(), 1u);
}

// The header declares less than itself: nothing after it can be found.
TEST(FragmentDriver, MalformedTopLevelBoxEndsTheWalk) {
  Bytes head = lvtest::FragmentedSpeechFile("3gp6", true, {{13}});
  // Both sizes are too small for their own header: 5 is less than 8 bytes, and in the second box a
  // size of 1 announces a 64-bit size, 9, that is less than the 16 bytes such a header takes.
  for (Bytes bad : {Bytes{0, 0, 0, 5, 'f', 'r', 'e', 'e'},
                    Bytes{0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 0, 0, 0, 9}}) {
    // A correct fragment follows the bad box, with a base that fits its data, so a walk that got
    // past the box would import a second sample.
    uint64_t data = head.size() + bad.size() + lvtest::SpeechMoof(2, 0, {13}).Build().size() + 8;
    Bytes file = Concat(
        {head, bad, lvtest::SpeechMoof(2, data, {13}).Build(), Box("mdat").Zeros(13).Build()});
    lvtest::HandleDataRef ref(file);
    ImporterRun run(ref.get(), "hndl"_4cc, 0x10);
    ASSERT_EQ(run.Result(), 0);
    EXPECT_EQ(run.Flags() & kWantsIdle, 0) << "no later idle call could get past it";
    EXPECT_EQ(run.LoadState(), kLoaded);
    EXPECT_EQ(run.SpotsOfFirstTrack().size(), 1u);
  }
}

TEST(FragmentDriver, TellsTheMovieThatItChanged) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::MFH_NotifyMovieChanged(movie.get());
  lv::MFH_NotifyMovieChanged(movie.get());
  // The whole map is compared: both calls count under action 1037, and no other action may appear.
  EXPECT_EQ(movie->Actions(), (std::map<int32_t, uint32_t>{{1037, 2}}));
  lv::MFH_NotifyMovieChanged(nullptr);  // nothing is reported
}

}  // namespace
