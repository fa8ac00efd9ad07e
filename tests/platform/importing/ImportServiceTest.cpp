// The import service's idle loop and progress, against a scripted importer registered in the
// test's own process.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"
#include "platform/importing/ImportService.h"
#include "platform/memory/Handles.h"
#include "tests/support/FakeDownloadClock.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;

// A subtype of the test's own, which the requests name so that the service picks this importer.
constexpr lv::FourCC kScriptedSubtype = "scrp"_4cc;
constexpr int32_t kTrackAdded = 0x01;
// Set in the flags given to the importer when the request offers idle time.
constexpr int32_t kGivesIdleTime = 0x10;
// Answered by an import that has more to do; without it the service makes no idle calls.
constexpr int32_t kIncomplete = 0x20;
constexpr int32_t kComplete = 0x40;
// Stands for a flag the caller passes in, which has to reach the importer unchanged.
constexpr int32_t kSomeCallerFlag = 0x100;
constexpr uint32_t kStartTick = 5000;

using FakeClock = lvtest::FakeDownloadClock;

// What the importer does, and what it was given.
struct Script {
  // The fields down to the clock are set by a test before it imports; those after it are filled in
  // by the importer's functions and read by the test afterwards.
  lv::ComponentResult importResult = 0;
  int32_t importFlags = kTrackAdded | kIncomplete;
  int32_t readAtImport = 0;  // bytes of the file that the import reads
  // Counted from 1: with 3, the third idle call is the one that finishes.
  int idleCallsUntilDone = 3;
  bool flagsCompletion = true;  // the last idle call answers 0x40
  bool hasLoadState = true;
  int failingIdleCall = 0;  // that idle call answers kInvalidMovie
  uint32_t ticksPerIdle = 0;
  FakeClock* clock = nullptr;

  // A value that no test passes in, so it shows that no import was called.
  int32_t inFlagsSeen = -1;
  std::vector<int32_t> idleFlagsSeen;
  lv::FourCC dataRefTypeSeen = 0;
  std::vector<char> bytesSeen;  // all of a data reference's data
};

// Global because the importer's functions receive only the call's parameters. It gathers records
// across imports, so each import that is checked needs a fresh one.
Script theScript;

// Reads through the host's data handler rather than the file system, so that a simulated download
// can hold the import up until the bytes have arrived.
lv::ComponentResult ReadFromFile(const lv::FileSpec* file, int32_t size) {
  lv::Handle alias = nullptr;
  if (lv::OSErr error = lvp::HostMakeFileAlias(file, &alias)) return error;
  lv::DataHandler dh = nullptr;
  lv::OSErr error = lvp::HostOpenDataHandler(alias, "alis"_4cc, nullptr, 0, nullptr, 1, &dh);
  // Released before the error is looked at, so the alias is freed whether or not the open worked.
  lvp::HostReleaseHandle(alias);
  if (error) return error;
  std::vector<char> bytes(size_t(size), 0);
  lv::ComponentResult result = lvp::HostDataRead(dh, bytes.data(), 0, uint32_t(size));
  lvp::HostCloseComponent(dh);
  return result;
}

lv::ComponentResult Import(const lv::ComponentParameters& p) {
  // This call has the file at 0, the flags at 6 and the place for the answered flags at 7. The
  // answer is written before anything can fail, so a failed import still reports its flags.
  theScript.inFlagsSeen = int32_t(p.params[6]);
  *reinterpret_cast<int32_t*>(p.params[7]) = theScript.importFlags;
  if (theScript.readAtImport > 0) {
    auto file = reinterpret_cast<const lv::FileSpec*>(p.params[0]);
    if (lv::ComponentResult error = ReadFromFile(file, theScript.readAtImport)) return error;
  }
  return theScript.importResult;
}

// Reads all the data of the reference it is given.
lv::ComponentResult ImportFromDataRef(const lv::ComponentParameters& p) {
  auto dataRef = reinterpret_cast<lv::Handle>(p.params[0]);
  // The reference and its type take two places where Import has one for the file, so the flags and
  // the answer sit one further on, at 7 and 8.
  theScript.dataRefTypeSeen = lv::FourCC(p.params[1]);
  theScript.inFlagsSeen = int32_t(p.params[7]);
  *reinterpret_cast<int32_t*>(p.params[8]) = theScript.importFlags;
  lv::DataHandler dh = nullptr;
  if (lv::OSErr error =
          lvp::HostOpenDataHandler(dataRef, theScript.dataRefTypeSeen, nullptr, 0, nullptr, 1, &dh))
    return error;
  int64_t size = 0;
  lv::ComponentResult result = lvp::HostDataGetFileSize64(dh, &size);
  theScript.bytesSeen.assign(size_t(size), 0);
  if (result == 0 && size > 0)
    result = lvp::HostDataRead(dh, theScript.bytesSeen.data(), 0, uint32_t(size));
  lvp::HostCloseComponent(dh);
  // A failed size query or read comes before the scripted result.
  return result ? result : theScript.importResult;
}

lv::ComponentResult Idle(const lv::ComponentParameters& p) {
  // Recorded first, so the size below is the number of this call, starting at 1.
  theScript.idleFlagsSeen.push_back(int32_t(p.params[0]));
  int call = int(theScript.idleFlagsSeen.size());
  // Time passes inside the call, so the progress reported after it already counts the bytes that
  // arrived meanwhile.
  if (theScript.clock) theScript.clock->now += theScript.ticksPerIdle;
  bool done = call >= theScript.idleCallsUntilDone;
  *reinterpret_cast<int32_t*>(p.params[1]) = done && theScript.flagsCompletion ? kComplete : 0;
  return call == theScript.failingIdleCall ? lv::kInvalidMovie : 0;
}

lv::ComponentResult LoadState(const lv::ComponentParameters& p) {
  // Answers like a component that does not know the selector, which the service must get by
  // without.
  if (!theScript.hasLoadState) return lv::kBadSelector;
  // The same test as in Idle but without flagsCompletion, so a script can let the load state alone
  // tell that the import is done.
  bool done = int(theScript.idleFlagsSeen.size()) >= theScript.idleCallsUntilDone;
  *reinterpret_cast<int32_t*>(p.params[0]) =
      done ? lvp::kLoadStateComplete : lvp::kLoadStatePlayable;
  return 0;
}

struct ScriptedSelector {
  int16_t selector;
  lv::ComponentResult (*handle)(const lv::ComponentParameters&);
};

// Maps each selector to its handler. The first two have nothing to do but must answer 0; whatever
// is not listed gets kBadSelector from ScriptedImporter.
constexpr ScriptedSelector kSelectors[] = {
    {-1, [](const lv::ComponentParameters&) { return lv::ComponentResult(0); }},
    {-2, [](const lv::ComponentParameters&) { return lv::ComponentResult(0); }},
    {2, &Import},
    {16, &ImportFromDataRef},
    {23, &Idle},
    {25, &LoadState},
};

lv::ComponentResult ScriptedImporter(lv::ComponentParameters* params, void*) {
  for (const ScriptedSelector& s : kSelectors)
    if (s.selector == params->what) return s.handle(*params);
  return lv::kBadSelector;
}

class ImportServiceTest : public ::testing::Test {
 protected:
  // Runs once for the suite, as the registration lasts from one test to the next; only the script
  // changes between them.
  static void SetUpTestSuite() {
    lv::ComponentDescription description{"eat "_4cc, kScriptedSubtype, "test"_4cc, 0, 0};
    lvp::RegisterPluginComponent("Scripted", description, &ScriptedImporter, 1, 0);
  }
  void SetUp() override { theScript = Script(); }
  void TearDown() override {
    // Rate and clock belong to the whole process. They are reset here and not in the test, so that
    // an assertion that ends the test early cannot leave its local clock set for the next one.
    lvp::SetSimulatedDownloadRate(0);
    lvp::SetDownloadClock(nullptr);
  }

  lvp::ImportRequest Request() const {
    lvp::ImportRequest request;
    request.path = path_;
    request.importerSubtype = kScriptedSubtype;
    return request;
  }

  lvtest::TempDir dir_;
  // The 1000 bytes are the file size that the progress tests expect. dir_ has to be declared first
  // because this initializer writes into it.
  std::string path_ = dir_.Write("arriving.bin", std::vector<uint8_t>(1000, 0x42));
};

// One run of the idle loop: arrange changes a default script, and the other fields are what the
// outcome must then hold.
struct LoopCase {
  const char* name;
  void (*arrange)(Script&);
  lv::ComponentResult result;
  int idleCalls;
  int32_t resultFlags;
  int32_t loadState;
};

// By default the import answers 0x21, and three idle calls finish it: 0x20 is then gone from the
// flags, leaving 0x01. When the second call fails, the loop stops with 0x20 still set and the load
// state at the 10000 last seen. Without pending work the load state is still read once; after a
// failed import it stays 0.
const LoopCase kLoops[] = {
    {"the last idle call says complete", [](Script&) {}, 0, 3, kTrackAdded, 100000},
    {"only the load state says complete", [](Script& s) { s.flagsCompletion = false; }, 0, 3,
     kTrackAdded, 100000},
    {"no load state: the idle flag alone", [](Script& s) { s.hasLoadState = false; }, 0, 3,
     kTrackAdded, 0},
    {"a failing idle call ends the loop", [](Script& s) { s.failingIdleCall = 2; },
     lv::kInvalidMovie, 2, kTrackAdded | kIncomplete, 10000},
    {"nothing pending after the import", [](Script& s) { s.importFlags = kTrackAdded; }, 0, 0,
     kTrackAdded, 10000},
    {"a failed import is not idled", [](Script& s) { s.importResult = lv::kParamErr; },
     lv::kParamErr, 0, kTrackAdded | kIncomplete, 0},
};

TEST_F(ImportServiceTest, IdlesUntilTheImporterSaysItIsComplete) {
  for (const LoopCase& c : kLoops) {
    SCOPED_TRACE(c.name);
    // SetUp resets the script only once per test, and idle calls left from the case before would
    // make this one finish too early.
    theScript = Script();
    c.arrange(theScript);
    lvp::ImportOutcome outcome = lvp::ImportFile(Request());
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.idleCalls, c.idleCalls);
    EXPECT_EQ(int(theScript.idleFlagsSeen.size()), c.idleCalls);
    EXPECT_EQ(outcome.resultFlags, c.resultFlags);
    EXPECT_EQ(outcome.loadState, c.loadState);
  }
}

TEST_F(ImportServiceTest, IdleTimeIsOfferedWithFlag0x10AndIdleCallsGetTheSameFlags) {
  for (bool givesIdleTime : {false, true}) {
    SCOPED_TRACE(givesIdleTime);
    theScript = Script();
    lvp::ImportRequest request = Request();
    request.inFlags = kSomeCallerFlag;
    request.givesIdleTime = givesIdleTime;
    ASSERT_EQ(lvp::ImportFile(request).result, 0);
    // With idle time offered this is 0x100 | 0x10 = 0x110, and the import and all three idle calls
    // must see it.
    int32_t expected = kSomeCallerFlag | (givesIdleTime ? kGivesIdleTime : 0);
    EXPECT_EQ(theScript.inFlagsSeen, expected);
    EXPECT_EQ(theScript.idleFlagsSeen, std::vector<int32_t>(3, expected));
  }
}

// One progress report, in a form that can be compared and printed as a whole.
struct Told {
  int64_t available, file;
  int32_t loadState;
  bool complete;
  bool operator==(const Told&) const = default;
};

// Lets a failed comparison print the reports in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Told& t) {
  return out << "{" << t.available << "/" << t.file << ", " << t.loadState << ", " << t.complete
             << "}";
}

// Reported while the import waits for its first 30 bytes (10 a tick), after the import, and
// after each idle call (10 ticks each).
TEST_F(ImportServiceTest, ProgressFollowsTheDownloadAndTheLoadState) {
  FakeClock clock(kStartTick);
  lvp::SetDownloadClock(&clock);
  // 600 bytes a second at 60 ticks a second is 10 bytes a tick.
  ASSERT_EQ(lvp::SetSimulatedDownloadRate(600), 0);
  theScript.readAtImport = 30;
  theScript.clock = &clock;
  theScript.ticksPerIdle = 10;
  std::vector<Told> told;
  lvp::ImportRequest request = Request();
  request.givesIdleTime = true;
  // Called from within ImportFile, so the vector it captures by reference outlives every call.
  request.progress = [&](const lvp::ImportProgress& p) {
    told.push_back({p.availableBytes, p.fileBytes, p.loadState, p.complete});
  };
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  ASSERT_EQ(outcome.result, 0);
  // The first three reports come while the read waits, with load state 0 because the import has
  // not returned. The next has the same 30 bytes but is playable. Each idle call then adds 10
  // ticks of 10 bytes: 130, 230, 330. The last is complete with 330 of 1000 bytes there, because
  // the importer decides that and not the download.
  const std::vector<Told> expected = {
      {10, 1000, 0, false},      {20, 1000, 0, false},      {30, 1000, 0, false},
      {30, 1000, 10000, false},  {130, 1000, 10000, false}, {230, 1000, 10000, false},
      {330, 1000, 100000, true},
  };
  EXPECT_EQ(told, expected);
  // Setting an observer hands back the one before it, so an empty answer shows that the service
  // took its own away.
  EXPECT_FALSE(lvp::SetDownloadWaitObserver(nullptr)) << "the service's observer stays behind";
}

TEST_F(ImportServiceTest, ALocalFileIsWhollyThereFromTheStart) {
  std::vector<Told> told;
  lvp::ImportRequest request = Request();
  request.progress = [&](const lvp::ImportProgress& p) {
    told.push_back({p.availableBytes, p.fileBytes, p.loadState, p.complete});
  };
  ASSERT_EQ(lvp::ImportFile(request).result, 0);
  // One report after the import and one after each of the three idle calls; with nothing to wait
  // for, there are none before.
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told.front(), (Told{1000, 1000, 10000, false}));
  EXPECT_EQ(told.back(), (Told{1000, 1000, 100000, true}));
}

// Bytes held in memory reach the importer through a 'hndl' reference; the outcome keeps them.
TEST_F(ImportServiceTest, BytesHeldInMemoryAreImportedThroughAHandleReference) {
  theScript.importFlags = kTrackAdded;
  const std::vector<uint8_t> bytes = {'i', 'n', ' ', 'm', 'e', 'm', 'o', 'r', 'y'};
  lvp::ImportRequest request = Request();
  // Not the name of a file: the importer is given the bytes set below instead.
  request.path = "-";
  request.data = bytes;
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(theScript.dataRefTypeSeen, "hndl"_4cc);
  EXPECT_EQ(theScript.bytesSeen, std::vector<char>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(outcome.data);
  EXPECT_EQ(lvp::HandleSize(outcome.data.get()), int32_t(bytes.size()));
  EXPECT_TRUE(outcome.movie);

  // Into a movie of the caller's, nothing would keep the bytes for it.
  theScript = Script();
  // The request still carries the bytes, and the importer must not even be called: the type it saw
  // stays 0 in the fresh script.
  request.intoMovie = outcome.movie.get();
  lvp::ImportOutcome refused = lvp::ImportFile(request);
  EXPECT_EQ(refused.result, lv::kParamErr);
  EXPECT_EQ(theScript.dataRefTypeSeen, 0u);
}

}  // namespace
