// Bound to a host, the library's entries reach the host's functions with the caller's arguments.
#include <gtest/gtest.h>

#include "host/HostBinding.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/host/BindingScenario.h"
#include "tests/host/FakeHostProtocol.h"

namespace lv::bindingtest {
namespace {

using fakehost::MakeHandleLog;

// The fake's handle points to a master pointer that holds the address of its log, so one
// dereference reaches the counters. This holds only for handles of the fake hosts.
const MakeHandleLog* LogOf(Handle h) {
  return reinterpret_cast<const MakeHandleLog*>(*h);
}

struct HandlerCall {
  void* storage = nullptr;
  const ComponentParameters* params = nullptr;
};
HandlerCall gHandlerCall;

// The odd result lets the caller tell that the handler's own answer came back, not an error code
// or zero.
ComponentResult RecordingHandler(void* storage, const ComponentParameters* params) {
  gHandlerCall = {storage, params};
  return 0x1234;
}

using BoundDeathTest = BindingTest;

TEST_F(BoundDeathTest, TheFirstHostCallBinds) {
  EXPECT_SCENARIO([](Checks& check) {
    UseHostDir(FakeHostDir("good").c_str());
    Handle h = HostMakeHandle(24);
    SCENARIO_CHECK(check, h != nullptr);
    // A count of 1 shows that the call which set off the binding was itself forwarded, and only
    // once.
    if (h) SCENARIO_CHECK(check, LogOf(h)->calls == 1 && LogOf(h)->lastSize == 24);
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    SCENARIO_CHECK(check, HostTickCounter() == fakehost::kGoodHost);
  });
}

TEST_F(BoundDeathTest, ResultsOfTheHostPassThrough) {
  EXPECT_SCENARIO([](Checks& check) {
    UseHostDir(FakeHostDir("good").c_str());
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    SCENARIO_CHECK(check, HostMakeHandle(-7) == nullptr);
    SCENARIO_CHECK(check, HostLastAllocError() == kParamErr);
    Handle h = HostMakeHandle(3);
    // The refused request for -7 bytes was counted too, so this second call leaves calls at 2.
    SCENARIO_CHECK(check, h && LogOf(h)->lastSize == 3 && LogOf(h)->calls == 2);
    SCENARIO_CHECK(check, HostLastAllocError() == kNoErr);

    const void* item = HostLookupDataSymbol(fakehost::kAllocatorSymbol);
    SCENARIO_CHECK(check,
                   item && *static_cast<const uintptr_t*>(item) == fakehost::kAllocatorValue);
    SCENARIO_CHECK(check, HostLookupDataSymbol("noSuchItem") == nullptr);

    ComponentParameters params{};
    int storage = 0;
    // The fake passes storage and params straight to the handler, so both recorded addresses must
    // equal the caller's.
    SCENARIO_CHECK(check, HostCallWithStorage(&storage, &params, RecordingHandler) == 0x1234);
    SCENARIO_CHECK(check, gHandlerCall.storage == &storage && gHandlerCall.params == &params);
  });
}

TEST_F(BoundDeathTest, AnOperationTheHostLacksAnswersItsFallback) {
  EXPECT_SCENARIO([](Checks& check) {
    UseHostDir(FakeHostDir("good").c_str());
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    // The fake's table has no row for this selector, so its dispatcher answers null and the entry
    // falls back although the library is bound. The last check shows that the other operations
    // still work.
    SCENARIO_CHECK(check, HostResizeHandle(nullptr, 8) == kHostNotBound);
    SCENARIO_CHECK(check, HostMakeZeroedHandle(8) == nullptr);
    SCENARIO_CHECK(check, HostMakeHandle(8) != nullptr);
  });
}

}  // namespace
}  // namespace lv::bindingtest
