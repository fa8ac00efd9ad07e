// The host version test: the module's version record, packed 0xMMmmbbrr, must be at least
// 7.0.2; below that HostLookupDataSymbol answers the address of a zero word.
#include <gtest/gtest.h>

#include <fstream>

#include "host/HostBinding.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/host/BindingScenario.h"
#include "tests/host/FakeHostProtocol.h"

namespace lv::bindingtest {
namespace {

// A null item fails here, so this tells the zero word of a rejected host from the null that an
// accepted host gives for an unknown name.
bool AnswersZeroWord(const void* item) {
  return item && *static_cast<const BaseAllocator*>(item) == nullptr;
}

bool AnswersHostsItem(const void* item) {
  return item && *static_cast<const uintptr_t*>(item) == fakehost::kAllocatorValue;
}

TEST(ModuleFileVersion, PacksTheRecordOfTheModule) {
  struct Case {
    const char* variant;
    uint32_t packed;
  };
  // Each byte is one part of the version: 0x07000200 is 7.0.2 with revision 0, and 0x08010305 is
  // 8.1.3 with revision 5. A missing record or a wrong magic packs to 0, which is below the
  // minimum.
  for (const Case& c : {Case{"good", 0x07000200}, Case{"old", 0x07000100},
                        Case{"newer", 0x08010305}, Case{"norecord", 0}, Case{"badmagic", 0}})
    EXPECT_EQ(binding::ModuleFileVersion(FakeHostPath(c.variant).c_str()), c.packed) << c.variant;
}

TEST(ModuleFileVersion, IsNoneForWhatIsNoModule) {
  TempDir dir;
  // This file exists but cannot be loaded, while the second path names no file; both answer 0 like
  // a module without a record.
  std::ofstream(dir.File(kHostModuleName)) << "not a module";
  EXPECT_EQ(binding::ModuleFileVersion(dir.File(kHostModuleName).c_str()), 0u);
  EXPECT_EQ(binding::ModuleFileVersion(dir.File("missing.lvs").c_str()), 0u);
}

struct TooOld {
  const char* name;  // of the fake host variant
  fakehost::HostId id;
};
void PrintTo(const TooOld& row, std::ostream* os) {
  *os << row.name;
}

using TooOldHostDeathTest = ScenarioTable<TooOld>;

TEST_P(TooOldHostDeathTest, DataSymbolsReadAsZeroWhileOtherOperationsWork) {
  TooOld host = GetParam();
  EXPECT_SCENARIO([host](Checks& check) {
    UseHostDir(FakeHostDir(host.name).c_str());
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    const void* item = HostLookupDataSymbol(fakehost::kAllocatorSymbol);
    SCENARIO_CHECK(check, AnswersZeroWord(item));
    // Read as a 32-bit value, the item is zero as well.
    SCENARIO_CHECK(check, *static_cast<const uint32_t*>(item) == 0);
    // The fake itself answers null for an unknown name, so getting the same address shows that the
    // look-up stopped at the version test and never asked the host.
    SCENARIO_CHECK(check, HostLookupDataSymbol("noSuchItem") == item);
    SCENARIO_CHECK(check, HostMakeHandle(5) != nullptr);
    SCENARIO_CHECK(check, HostTickCounter() == host.id);
  });
}

INSTANTIATE_TEST_SUITE_P(Versions, TooOldHostDeathTest,
                         ::testing::Values(TooOld{"old", fakehost::kOldHost},
                                           TooOld{"norecord", fakehost::kNoRecordHost},
                                           TooOld{"badmagic", fakehost::kBadMagicHost}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rewriting the module's record after the first look-up changes nothing: the test ran once.
struct Rewrite {
  const char* name;  // of the fake host variant
  // Values written over the record after the first look-up; passes is the result for the record as
  // it was before.
  uint8_t newMinor, newBuild;
  bool passes;
};
void PrintTo(const Rewrite& row, std::ostream* os) {
  *os << row.name;
}

using VersionCacheDeathTest = ScenarioTable<Rewrite>;

TEST_P(VersionCacheDeathTest, TheTestRunsOnce) {
  Rewrite rewrite = GetParam();
  EXPECT_SCENARIO([rewrite](Checks& check) {
    UseHostDir(FakeHostDir(rewrite.name).c_str());
    auto answersAsExpected = [&](const void* item) {
      return rewrite.passes ? AnswersHostsItem(item) : AnswersZeroWord(item);
    };
    // This look-up has to come before the rewrite, since it makes the version test run on the
    // original record.
    SCENARIO_CHECK(check, answersAsExpected(HostLookupDataSymbol(fakehost::kAllocatorSymbol)));
    // Opening the same path again yields the module that is already loaded, so the writes below
    // change the very record in memory that the binding uses.
    ModuleReference module(FakeHostPath(rewrite.name));
    auto* record = static_cast<HostVersionRecord*>(module.Data(kHostVersionSymbol));
    SCENARIO_CHECK(check, record != nullptr);
    if (!record) return;
    record->minor = rewrite.newMinor;
    record->build = rewrite.newBuild;
    // Makes sure the rewrite really crosses the minimum: "good" drops from 0x07000200 to
    // 0x07000100 and "old" rises the other way. Without that, an unchanged answer below would
    // prove nothing.
    SCENARIO_CHECK(check, (binding::ModuleFileVersion(FakeHostPath(rewrite.name).c_str()) >=
                           0x07000200) != rewrite.passes);
    SCENARIO_CHECK(check, answersAsExpected(HostLookupDataSymbol(fakehost::kAllocatorSymbol)));
    // The stored result must also be what HostVersionGood reports, not one worked out from the new
    // record.
    SCENARIO_CHECK(check, binding::HostVersionGood() == rewrite.passes);
  });
}

// One row for each direction, so that both a pass and a failure are shown to be remembered.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCacheDeathTest,
                         ::testing::Values(Rewrite{"good", 0, 1, true},
                                           Rewrite{"old", 0, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::bindingtest
