// The table look-up and the thunks on their own, on a table made for the test.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "component/ComponentRows.h"

namespace lv::component {
namespace {

// Stands in as the handler of a small table, answering with its parameter so that a result shows
// whether the parameter arrived. The tests follow a call through its stages: a look-up turns the
// selector number into a row or null, the support query reports whether that row is implemented,
// and the thunk unpacks the parameter block and calls the handler. Throws takes the handler's
// place to show what the thunk makes of exceptions.
ComponentResult Answer(void*, int32_t value) {
  return value;
}

// The size 4 gives range slots for selectors 0 to 3. Slots without a row here, such as 2 and -2,
// exist but are not implemented.
constexpr SelectorTable<4> kSmall{
    Row<-1, &Answer, 0x3F0>(),
    Row<3, &Answer, 0x3F0>(),
};

TEST(LookupSelector, NegativeSelectorsIndexFromMinusSix) {
  DispatchTable table = kSmall.Dispatch();
  // The index is the selector plus 6, so -1 lands in slot 5 and -6 in slot 0, and -7 would fall
  // before the array.
  EXPECT_EQ(LookupSelector(table, -1), &kSmall.negative[5]);
  EXPECT_EQ(LookupSelector(table, -6), &kSmall.negative[0]);
  EXPECT_EQ(LookupSelector(table, -7), nullptr);
  EXPECT_EQ(LookupSelector(table, -128), nullptr);
  EXPECT_EQ(LookupSelector(table, -32768), nullptr);
}

TEST(LookupSelector, RangeZeroEndsAtTheRangeCount) {
  DispatchTable table = kSmall.Dispatch();
  EXPECT_EQ(LookupSelector(table, 3), &kSmall.range[3]);
  // The count itself is already outside: with 4 slots, 3 is the last valid selector.
  EXPECT_EQ(LookupSelector(table, 4), nullptr);
  EXPECT_EQ(LookupSelector(table, 127), nullptr);
  EXPECT_EQ(LookupSelector(table, 128), nullptr);  // range 1
  EXPECT_EQ(LookupSelector(table, 32767), nullptr);
}

TEST(SupportsSelector, AnswersOnlyForImplementedRows) {
  DispatchTable table = kSmall.Dispatch();
  EXPECT_EQ(SupportsSelector(table, -1), 1);
  // Selectors -2 and 2 lie inside the table but have no handler, and 200 lies outside it. The
  // answer is 0 in both situations.
  EXPECT_EQ(SupportsSelector(table, -2), 0);
  EXPECT_EQ(SupportsSelector(table, 2), 0);
  EXPECT_EQ(SupportsSelector(table, 3), 1);
  EXPECT_EQ(SupportsSelector(table, 200), 0);
}

TEST(Thunk, RefusesABlockShorterThanTheHandlersParameters) {
  ComponentParameters p = MakeParameters(3, int32_t(77));
  EXPECT_EQ(Thunk<&Answer>(nullptr, &p), 77);
  // The block now claims to hold no parameter bytes although the handler takes an int32_t. The
  // thunk has to compare the sizes before it reads, and answers without calling the handler.
  p.paramSize = 0;
  EXPECT_EQ(Thunk<&Answer>(nullptr, &p), kParamErr);
}

// Handlers that throw what library code can throw; the parameter picks which.
ComponentResult Throws(void*, int32_t what) {
  if (what == 0) throw std::bad_alloc();
  if (what == 1) throw std::length_error("vector");
  throw 42;
}

TEST(Thunk, AnswersWhatItsHandlerThrowsWithAResultCode) {
  struct Case {
    int32_t what;
    ComponentResult result;
  };
  // Only std::bad_alloc maps to the memory error. Another standard exception and a thrown integer
  // both end as the internal error.
  for (Case c : {Case{0, kMemFullErr}, Case{1, kInternalErr}, Case{2, kInternalErr}}) {
    SCOPED_TRACE(c.what);
    ComponentParameters p = MakeParameters(3, c.what);
    EXPECT_EQ(Thunk<&Throws>(nullptr, &p), c.result);
  }
  // The operand of noexcept is not evaluated, so the null arguments are not used. The check fails
  // the build if the thunk could let an exception out.
  static_assert(noexcept(Thunk<&Throws>(nullptr, nullptr)));
}

}  // namespace
}  // namespace lv::component
