// A host lacking one of its three entries: the attempt answers -2094 and the binding stays
// pending; the entries it did find are used.
#include <gtest/gtest.h>

#include "host/HostBinding.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/host/BindingScenario.h"
#include "tests/host/FakeHostProtocol.h"

namespace lv::bindingtest {
namespace {

ComponentResult AnsweringHandler(void*, const ComponentParameters*) {
  return 77;
}

struct LackingEntry {
  const char* name;  // of the fake host variant
  fakehost::HostId id;
  bool dispatcherFound;
  bool callWithStorageFound;
};
void PrintTo(const LackingEntry& row, std::ostream* os) {
  *os << row.name;
}

using LackingEntryDeathTest = ScenarioTable<LackingEntry>;

TEST_P(LackingEntryDeathTest, BindingStaysPending) {
  LackingEntry lacking = GetParam();
  EXPECT_SCENARIO([lacking](Checks& check) {
    UseHostDir(FakeHostDir(lacking.name).c_str());
    SCENARIO_CHECK(check, binding::Bind() == kHostEntryMissing);
    // A bound library answers success here; the hook is still set, so the attempt runs again.
    SCENARIO_CHECK(check, binding::Bind() == kHostEntryMissing);

    bool reached = HostMakeHandle(4) != nullptr;
    SCENARIO_CHECK(check, reached == lacking.dispatcherFound);
    SCENARIO_CHECK(check,
                   HostLastAllocError() == (lacking.dispatcherFound ? kNoErr : kHostNotBound));
    SCENARIO_CHECK(check, HostTickCounter() == (lacking.dispatcherFound ? uint32_t(lacking.id)
                                                                        : uint32_t(kHostNotBound)));
    ComponentParameters params{};
    SCENARIO_CHECK(check, HostCallWithStorage(nullptr, &params, AnsweringHandler) ==
                              (lacking.callWithStorageFound ? 77 : kHostNotBound));
    SCENARIO_CHECK(check, binding::Bind() == kHostEntryMissing);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LackingEntryDeathTest,
    ::testing::Values(LackingEntry{"nodispatcher", fakehost::kNoDispatcherHost, false, true},
                      LackingEntry{"nocallcomponent", fakehost::kNoCallComponentHost, true, true},
                      LackingEntry{"nocallwithstorage", fakehost::kNoCallWithStorageHost, true,
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::bindingtest
