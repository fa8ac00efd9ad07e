// When the host answers true to HostLibraryMayUnload, the library drops its own reference to the
// module it loaded, but only while someone else still holds the module: the entries it resolved
// stay in use.
#include <gtest/gtest.h>

#include <optional>

#include "host/HostBinding.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/host/BindingScenario.h"
#include "tests/host/FakeHostProtocol.h"

namespace lv::bindingtest {
namespace {

struct UnloadCase {
  const char* name;
  const char* variant;
  fakehost::HostId id;
  // Whether the test takes a reference before binding, and whether the module must still be loaded
  // once the test has dropped it.
  bool testHoldsModule;
  bool libraryKeepsModule;
};
void PrintTo(const UnloadCase& row, std::ostream* os) {
  *os << row.name;
}

using UnloadDeathTest = ScenarioTable<UnloadCase>;

TEST_P(UnloadDeathTest, TheLibraryKeepsItsReferenceOnlyWhenItMust) {
  UnloadCase c = GetParam();
  EXPECT_SCENARIO([c](Checks& check) {
    const std::string path = FakeHostPath(c.variant);
    UseHostDir(FakeHostDir(c.variant).c_str());
    std::optional<ModuleReference> own;
    // This comes before Bind, so that someone else already holds the module when the library
    // decides about its own reference.
    if (c.testHoldsModule) own.emplace(path);
    if (own) SCENARIO_CHECK(check, own->held());
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    SCENARIO_CHECK(check, HostTickCounter() == c.id);
    SCENARIO_CHECK(check, HostLookupDataSymbol(fakehost::kAllocatorSymbol) != nullptr);
    // From here on only a reference kept by the library can hold the module in memory, which is
    // what IsLoaded then tells.
    own.reset();
    SCENARIO_CHECK(check, IsLoaded(path) == c.libraryKeepsModule);
    // Once the module is gone its resolved entries point at unmapped code, so the host is called
    // only where it stayed.
    if (c.libraryKeepsModule) SCENARIO_CHECK(check, HostTickCounter() == c.id);
  });
}

// Both "unloads" rows use the same host and differ only in testHoldsModule: held elsewhere, the
// module goes with the test's reference; otherwise the library's reference is the last and stays.
INSTANTIATE_TEST_SUITE_P(
    MayUnload, UnloadDeathTest,
    ::testing::Values(UnloadCase{"HostLetsGoWhileHeldElsewhere", "unloads",
                                 fakehost::kUnloadingHost, true, false},
                      UnloadCase{"HostLetsGoButNobodyElseHoldsIt", "unloads",
                                 fakehost::kUnloadingHost, false, true},
                      UnloadCase{"HostKeepsTheReference", "good", fakehost::kGoodHost, true, true},
                      UnloadCase{"HostTooOldToAsk", "old", fakehost::kOldHost, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::bindingtest
