// Without a host every operation answers its not-bound fallback, and each call tries again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/HostBinding.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/host/BindingScenario.h"
#include "tests/host/FakeHostProtocol.h"

namespace lv::bindingtest {
namespace {

// Counts handler runs, so that a fallback which ran the handler anyway would show.
int gHandlerCalls = 0;
ComponentResult CountingHandler(void*, const ComponentParameters*) {
  return ++gHandlerCalls;
}

// One operation and the test of its fallback; call is the text printed when that test fails.
struct FallbackCase {
  const char* call;
  std::function<bool()> answersFallback;
};

// There is a row for each kind of result: codes and counts answer kHostNotBound, pointers null and
// the boolean false.
const FallbackCase kFallbacks[] = {
    {"error result", [] { return HostResizeHandle(nullptr, 4) == kHostNotBound; }},
    {"last error", [] { return HostLastAllocError() == kHostNotBound; }},
    {"component result",
     [] {
       ComponentParameters params{};
       return HostCallComponent(nullptr, &params) == kHostNotBound;
     }},
    {"count", [] { return HostHandleLength(nullptr) == kHostNotBound; }},
    {"16-bit value", [] { return HostCompareText("a", "a", 1, 1) == kHostNotBound; }},
    {"handle", [] { return HostMakeHandle(16) == nullptr; }},
    {"block", [] { return HostMakeZeroedBlock(16) == nullptr; }},
    {"object", [] { return HostFindComponent(nullptr, nullptr) == nullptr; }},
    {"boolean", [] { return !HostLibraryMayUnload(); }},
    {"nothing",
     [] {
       // With no result to compare, the row passes if the call returns at all.
       HostFreeHandle(nullptr);
       return true;
     }},
    {"call with storage",
     [] {
       ComponentParameters params{};
       // The table is walked twice in one process, so the count is compared with its value just
       // before the call, not with zero.
       int before = gHandlerCalls;
       return HostCallWithStorage(nullptr, &params, CountingHandler) == kHostNotBound &&
              gHandlerCalls == before;
     }},
    {"data symbol reads as none",
     [] {
       // Unlike the pointer rows, this expects a real address whose word is null, so a caller can
       // read through it.
       const void* item = HostLookupDataSymbol(fakehost::kAllocatorSymbol);
       return item && *static_cast<const BaseAllocator*>(item) == nullptr;
     }},
};

class NoHostDeathTest : public BindingTest {
 protected:
  // The base sets the death test style and must still run. Skipping here keeps the bodies from
  // running where a host beside the tests would be bound.
  void SetUp() override {
    BindingTest::SetUp();
    if (HostInstalledBesideTests()) GTEST_SKIP() << "a host module is installed";
  }
};

TEST_F(NoHostDeathTest, EveryOperationAnswersItsFallback) {
  EXPECT_SCENARIO([](Checks& check) {
    UseHostDir(nullptr);
    // The second round shows that failed attempts leave the fallbacks as they were.
    for (int round = 0; round < 2; ++round)
      for (const FallbackCase& fallback : kFallbacks)
        check(fallback.answersFallback(), fallback.call, __LINE__);
    SCENARIO_CHECK(check, binding::Bind() == kHostNotBound);
  });
}

TEST_F(NoHostDeathTest, EachCallTriesTheBindingAgain) {
  EXPECT_SCENARIO([](Checks& check) {
    TempDir sysDir;
    // The folder is still empty, so the attempts below find no host.
    UseHostDir(sysDir.Path().c_str());
    SCENARIO_CHECK(check, HostMakeHandle(12) == nullptr);
    const void* before = HostLookupDataSymbol(fakehost::kAllocatorSymbol);
    SCENARIO_CHECK(check, *static_cast<const BaseAllocator*>(before) == nullptr);

    // LVSysDir stays the same and only the folder's content changes, so the next call succeeds
    // only if it searches again.
    std::filesystem::copy_file(FakeHostPath("good"), sysDir.File(kHostModuleName));
    Handle h = HostMakeHandle(12);
    SCENARIO_CHECK(check, h != nullptr);
    if (h) SCENARIO_CHECK(check, reinterpret_cast<fakehost::MakeHandleLog*>(*h)->lastSize == 12);
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    // The version test could not run without a host, so it was not cached as failed.
    const void* after = HostLookupDataSymbol(fakehost::kAllocatorSymbol);
    // The earlier address was that of the zero word; a new one shows that the look-up now reaches
    // the host.
    SCENARIO_CHECK(check, after != before);
    SCENARIO_CHECK(check,
                   after && *static_cast<const uintptr_t*>(after) == fakehost::kAllocatorValue);
  });
}

}  // namespace
}  // namespace lv::bindingtest
