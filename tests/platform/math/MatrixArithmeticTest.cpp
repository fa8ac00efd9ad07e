// Matrix arithmetic in mixed 16.16 and 2.30 columns, rectangles through matrices, and the
// 16.16 ratio.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "platform/PlatformOps.h"
#include "platform/math/MatrixArithmetic.h"
#include "tests/platform/math/MatrixTesting.h"

namespace {

using matrixtest::kFractOne;
using matrixtest::kOne;
using matrixtest::Matrix;

// Checks the matrix operations against results worked out by hand, comparing raw fixed-point
// numbers exactly. Points are row vectors, so the third row holds the translation and the third
// column the perspective part in 2.30. Most tests build their input with Matrix, run one operation
// and compare through Same; the table tests share one loop over inputs and expected values.
// Identity starts from an uninitialized record and relies on HostIdentityMatrix to write all nine
// elements.
lv::MatrixRecord Identity() {
  lv::MatrixRecord m;
  lvp::HostIdentityMatrix(&m);
  return m;
}
testing::AssertionResult Same(const lv::MatrixRecord& a, const lv::MatrixRecord& b) {
  return matrixtest::SameMatrix(a, b);
}

TEST(MatrixArithmetic, TranslationMovesAfterWhatTheMatrixDoes) {
  lv::MatrixRecord m = Matrix({2 * kOne, 0, 0, 0, 3 * kOne, 0, kOne, kOne, kFractOne});
  // The offset is added after the scaling and is not scaled itself: 1 + 10 = 11 across and 1 - 4 =
  // -3 down.
  lvp::HostTranslateMatrix(&m, 10 * kOne, -4 * kOne);
  EXPECT_TRUE(Same(m, Matrix({2 * kOne, 0, 0, 0, 3 * kOne, 0, 11 * kOne, -3 * kOne, kFractOne})));
  // With a perspective column the translation is weighted by it.
  lv::MatrixRecord p = Matrix({kOne, 0, kFractOne / 2, 0, kOne, 0, 0, 0, kFractOne});
  // The first column gains 4 times the third: 1 + 4 * 0.5 = 3 in the first row, and 0 + 4 * 1 = 4
  // in the last.
  lvp::HostTranslateMatrix(&p, 4 * kOne, 0);
  EXPECT_TRUE(Same(p, Matrix({3 * kOne, 0, kFractOne / 2, 0, kOne, 0, 4 * kOne, 0, kFractOne})));
  lvp::HostTranslateMatrix(nullptr, 1, 1);  // accepted
}

TEST(MatrixArithmetic, ConcatAppliesTheFirstMatrixFirst) {
  lv::MatrixRecord scale = Matrix({2 * kOne, 0, 0, 0, 2 * kOne, 0, 0, 0, kFractOne});
  lv::MatrixRecord move = Matrix({kOne, 0, 0, 0, kOne, 0, 5 * kOne, 7 * kOne, kFractOne});
  lv::MatrixRecord target = move;
  // The product replaces the second argument, and the first is only read. Here the offsets 5 and 7
  // stay as they are because the scaling came before them.
  lvp::HostConcatMatrix(&scale, &target);  // scale, then move
  EXPECT_TRUE(
      Same(target, Matrix({2 * kOne, 0, 0, 0, 2 * kOne, 0, 5 * kOne, 7 * kOne, kFractOne})));
  // The other order doubles the offsets too, to 10 and 14, so swapped operands would show up here.
  target = scale;
  lvp::HostConcatMatrix(&move, &target);  // move, then scale
  EXPECT_TRUE(
      Same(target, Matrix({2 * kOne, 0, 0, 0, 2 * kOne, 0, 10 * kOne, 14 * kOne, kFractOne})));
  // Rounded to the nearest unit, halves away from zero, for negative values too.
  lv::MatrixRecord half = Matrix({kOne / 2, 0, 0, 0, kOne, 0, 0, 0, kFractOne});
  lv::MatrixRecord odd = Matrix({-3, 3, 0, 0, kOne, 0, 0, 0, kFractOne});
  // Half of -3 and of 3 raw units is -1.5 and 1.5. Truncation would give -1 and 1, and rounding
  // halves upward would give -1 for the first.
  lvp::HostConcatMatrix(&half, &odd);
  EXPECT_EQ(odd.matrix[0][0], -2);
  EXPECT_EQ(odd.matrix[0][1], 2);
}

TEST(MatrixArithmetic, Types) {
  struct Case {
    lv::MatrixRecord matrix;
    int16_t type;
  };
  // A matrix gets the type of its most general part: the scale row also has an offset of 3 raw
  // units and is still a scale. A single raw unit in the third column, or a last element other
  // than one, is enough for perspective.
  const Case cases[] = {
      {Identity(), lvp::kIdentityMatrixType},
      {Matrix({kOne, 0, 0, 0, kOne, 0, 3, 0, kFractOne}), lvp::kTranslateMatrixType},
      {Matrix({2 * kOne, 0, 0, 0, kOne, 0, 3, 0, kFractOne}), lvp::kScaleMatrixType},
      {Matrix({0, kOne, 0, -kOne, 0, 0, 0, 0, kFractOne}), lvp::kLinearMatrixType},
      {Matrix({kOne, 0, 1, 0, kOne, 0, 0, 0, kFractOne}), lvp::kPerspectiveMatrixType},
      {Matrix({kOne, 0, 0, 0, kOne, 0, 0, 0, kFractOne / 2}), lvp::kPerspectiveMatrixType},
  };
  for (const Case& c : cases) EXPECT_EQ(lvp::HostGetMatrixType(&c.matrix), c.type);
}

TEST(MatrixArithmetic, InversesUndoTheirMatrix) {
  const lv::MatrixRecord invertible[] = {
      Identity(),
      Matrix({2 * kOne, 0, 0, 0, 4 * kOne, 0, 10 * kOne, -6 * kOne, kFractOne}),
      Matrix({0, kOne, 0, -kOne, 0, 0, 3 * kOne, 0, kFractOne}),
  };
  for (const lv::MatrixRecord& m : invertible) {
    lv::MatrixRecord inverse;
    ASSERT_TRUE(lvp::HostInvertMatrix(&m, &inverse));
    // Concatenation overwrites its second operand, so the product starts as a copy of the inverse.
    // The elements are chosen so that the inverse is exact and the comparison needs no tolerance.
    lv::MatrixRecord product = inverse;
    lvp::HostConcatMatrix(&m, &product);
    EXPECT_TRUE(Same(product, Identity()));
  }
  lv::MatrixRecord scaled =
      Matrix({2 * kOne, 0, 0, 0, 4 * kOne, 0, 10 * kOne, -6 * kOne, kFractOne});
  lv::MatrixRecord inverse;
  // x' = 2x + 10 gives x = x'/2 - 5, and y' = 4y - 6 gives y = y'/4 + 1.5.
  ASSERT_TRUE(lvp::HostInvertMatrix(&scaled, &inverse));
  EXPECT_TRUE(Same(
      inverse, Matrix({kOne / 2, 0, 0, 0, kOne / 4, 0, -5 * kOne, kOne + kOne / 2, kFractOne})));

  // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0. The output is
  // preset to the identity to show that a failure writes nothing to it.
  lv::MatrixRecord singular = Matrix({kOne, 2 * kOne, 0, 2 * kOne, 4 * kOne, 0, 0, 0, kFractOne});
  lv::MatrixRecord untouched = Identity();
  EXPECT_FALSE(lvp::HostInvertMatrix(&singular, &untouched));
  EXPECT_TRUE(Same(untouched, Identity()));
  // An inverse beyond the number range cannot be held.
  lv::MatrixRecord tiny = Matrix({1, 0, 0, 0, 1, 0, 0, 0, kFractOne});
  // The scale is 1/65536, so its inverse would be 65536, which is 2^32 in 16.16 and does not fit
  // 32 bits.
  EXPECT_FALSE(lvp::HostInvertMatrix(&tiny, &untouched));
}

TEST(MatrixArithmetic, RectanglesTakeTheBoundsOfTheirImage) {
  struct Case {
    lv::MatrixRecord matrix;
    lv::Rect rect;
    bool ok;
    lv::Rect expected;
  };
  // Rectangles are written top, left, bottom, right. In the rows that fail, the expected rectangle
  // is the input, since a failure must leave it alone. The last one fails because 4 * 10000 =
  // 40000 is beyond a 16-bit coordinate.
  const Case cases[] = {
      {Identity(), {10, 20, 30, 40}, true, {10, 20, 30, 40}},
      {Matrix({kOne / 2, 0, 0, 0, kOne / 2, 0, 0, 0, kFractOne}),
       {0, 0, 240, 320},
       true,
       {0, 0, 120, 160}},
      // A quarter turn: x becomes y, y becomes -x.
      {Matrix({0, kOne, 0, -kOne, 0, 0, 0, 0, kFractOne}), {0, 0, 10, 20}, true, {0, -10, 20, 0}},
      {Matrix({kOne, 0, 0, 0, kOne, 0, 0, 0, -kFractOne}), {0, 0, 10, 10}, false, {0, 0, 10, 10}},
      {Matrix({4 * kOne, 0, 0, 0, kOne, 0, 0, 0, kFractOne}),
       {0, 0, 10, 10000},
       false,
       {0, 0, 10, 10000}},
  };
  for (const Case& c : cases) {
    lv::Rect rect = c.rect;
    EXPECT_EQ(lvp::HostTransformRect(&c.matrix, &rect), c.ok);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    EXPECT_EQ(rect.right, c.expected.right);
  }
}

TEST(Rectangles, EmptyWhenEnclosingNoPoint) {
  struct Case {
    lv::Rect rect;
    bool empty;
  };
  // A rectangle needs bottom above top and right above left in value. Equal edges make it empty,
  // as do crossed ones such as top 5 with bottom 4, while negative coordinates alone do not.
  const Case cases[] = {
      {{0, 0, 1, 1}, false}, {{0, 0, 0, 5}, true},      {{0, 0, 5, 0}, true},
      {{5, 0, 4, 9}, true},  {{-3, -3, -1, -1}, false}, {{0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(lvp::HostIsRectEmpty(&c.rect), c.empty);
  EXPECT_TRUE(lvp::HostIsRectEmpty(nullptr));
}

TEST(FixedRatio, TruncatesAndHoldsAtTheEnds) {
  struct Case {
    int32_t numerator, denominator;
    lv::Fixed expected;
  };
  // 99/100 is 64880.64 units and becomes 64880, or 0xFD70; -1/3 is -21845.33 and goes toward zero
  // to -0x5555. A zero denominator takes the limit with the sign of the numerator, as does a
  // quotient too large for 16.16.
  const Case cases[] = {
      {1, 2, 0x8000},
      {50, 100, 0x8000},
      {99, 100, 0xFD70},
      {-1, 3, -0x5555},
      {3, 1, 3 * kOne},
      {1, 0, INT32_MAX},
      {-1, 0, INT32_MIN},
      {1 << 20, 1, INT32_MAX},
      {-(1 << 20), 1, INT32_MIN},
      {INT32_MIN, -1, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lvp::HostFixedRatio(c.numerator, c.denominator), c.expected)
        << c.numerator << "/" << c.denominator;
}

}  // namespace
