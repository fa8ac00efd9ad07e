// The walls at the seam's C entries: what a host operation, a component entry or a handler
// throws reaches its caller as the failure answer of its result type, never as an exception.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "host/ExceptionWall.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "platform/components/ComponentManager.h"
#include "platform/faults/FaultSwitch.h"
#include "platform/notices/Notices.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;

// Throws three kinds of exception behind the seam's C entries and checks the result that reaches
// the caller. ThrowFor picks the exception by selector number, and kThrowCases pairs the same
// numbers with the expected results, so the two have to change together. The wall is tested first
// on its own for several result types, then around a host operation, around a thunk called with
// storage, and around a component entry reached by two routes.
constexpr int16_t kOpenSelect = -1;
constexpr int16_t kCloseSelect = -2;
// Selectors of the test's component and its thunk: each throws something else.
constexpr int16_t kThrowsBadAlloc = 1;
constexpr int16_t kThrowsLengthError = 2;
constexpr int16_t kThrowsInteger = 3;

// The attribute is what lets the callers below, whose result type is not void, end in this call
// without a return statement.
[[noreturn]] void ThrowFor(int16_t selector) {
  if (selector == kThrowsBadAlloc) throw std::bad_alloc();
  if (selector == kThrowsLengthError) throw std::length_error("vector");
  throw 42;
}

struct ThrowCase {
  int16_t selector;
  lv::ComponentResult result;
};
constexpr ThrowCase kThrowCases[] = {
    {kThrowsBadAlloc, lv::kMemFullErr},
    {kThrowsLengthError, lv::kInternalErr},
    {kThrowsInteger, lv::kInternalErr},
};

TEST(ExceptionWall, AnswersByResultType) {
  // The argument serves only to choose the result type, and its value is not used. The two lambdas
  // run the same wall with an allocation failure and with an exception of no standard type.
  auto badAlloc = [](auto answer) {
    return lv::Walled<decltype(answer)>([&]() -> decltype(answer) { throw std::bad_alloc(); });
  };
  auto other = [](auto answer) {
    return lv::Walled<decltype(answer)>([&]() -> decltype(answer) { throw 42; });
  };
  EXPECT_EQ(badAlloc(lv::OSErr(0)), lv::kMemFullErr);
  EXPECT_EQ(other(lv::OSErr(0)), lv::kInternalErr);
  EXPECT_EQ(badAlloc(lv::ComponentResult(0)), lv::kMemFullErr);
  EXPECT_EQ(badAlloc(lv::Handle()), nullptr);
  EXPECT_EQ(other(lv::BaseString()), nullptr);
  EXPECT_FALSE(badAlloc(true));
  // There is no result to compare for void, so the check is that the call returns at all.
  lv::Walled<void>([] { throw std::bad_alloc(); });
  // The wall must leave an ordinary result alone, an error code included.
  EXPECT_EQ(lv::Walled<lv::OSErr>([] { return lv::OSErr(-39); }), -39) << "a result passes";
}

TEST(HostWall, AnOperationThatRunsOutOfMemoryAnswersThroughTheDispatcher) {
  lvtest::RegisterPlugin();
  // Posting lets the failed allocation out as std::bad_alloc.
  lvp::ArmFault(lvp::Fault::kAllocation, 1);
  EXPECT_EQ(lv::HostPostWarning(nullptr, nullptr, -1, "text"), lv::kMemFullErr);
  lvp::DisarmFault(lvp::Fault::kAllocation);
  // The same call succeeds once the switch is disarmed, so the failure above came from the armed
  // allocation and not from the null arguments.
  EXPECT_EQ(lv::HostPostWarning(nullptr, nullptr, -1, "text"), 0);
  // The second call did post its warning, which later tests must not find.
  lvp::ClearNotices();
}

lv::ComponentResult ThrowingThunk(void*, const lv::ComponentParameters* params) {
  ThrowFor(params->what);
}

TEST(HostWall, CallWithStorageAnswersForAThunkThatThrows) {
  lvtest::RegisterPlugin();
  for (const ThrowCase& c : kThrowCases) {
    SCOPED_TRACE(c.selector);
    lv::ComponentParameters params = lv::MakeParameters(c.selector);
    // The host calls the thunk with the null storage as given, so no component needs to be open
    // for this route.
    EXPECT_EQ(lv::HostCallWithStorage(nullptr, &params, &ThrowingThunk), c.result);
  }
}

lv::ComponentResult ThrowingEntry(lv::ComponentParameters* params, void*) {
  // Opening and closing have to succeed, or the test would have no instance to call. The remaining
  // selectors go on to throw.
  if (params->what == kOpenSelect || params->what == kCloseSelect) return 0;
  ThrowFor(params->what);
}

TEST(HostWall, ComponentCallsAnswerForAnEntryThatThrows) {
  lvtest::RegisterPlugin();
  // The static keeps the registration to one per process, even if the test is repeated.
  static const lv::Component component = lvp::RegisterPluginComponent(
      "Thrower", {"test"_4cc, "thrw"_4cc, "test"_4cc, 0, 0}, &ThrowingEntry, 1, 0);
  lvtest::Instance instance(component);
  ASSERT_EQ(instance.OpenError(), 0);
  using CallComponent = lv::ComponentResult (*)(lv::ComponentInstance, lv::ComponentParameters*);
  // The entry is looked up by its exported name among the loaded images, so the call goes through
  // the C symbol and not through the wrapper used by Instance.
  auto callComponent = reinterpret_cast<CallComponent>(dlsym(RTLD_DEFAULT, "_CallComponent"));
  ASSERT_NE(callComponent, nullptr);
  for (const ThrowCase& c : kThrowCases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(instance.Call(c.selector), c.result) << "the host operation";
    lv::ComponentParameters params = lv::MakeParameters(c.selector);
    // This second route gets a parameter block of its own and must give the same result as the
    // host operation above.
    EXPECT_EQ(callComponent(instance.get(), &params), c.result) << "the host's entry";
  }
}

}  // namespace
