// Arithmetic on transformation matrices: columns 0 and 1 are 16.16, column 2 is 2.30. Points
// are row vectors (x, y, 1) multiplied on the left, so "first, then target" is first × target.
#include "platform/math/MatrixArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/PlatformOps.h"

namespace lvp {
namespace {

// Fraction bits by column. The fixed-point product and the conversions to and from real numbers
// all scale by these.
constexpr int kColumnShift[3] = {16, 16, 30};
constexpr lv::Fixed kFixedOne = 0x00010000;
constexpr lv::Fract kFractOne = 0x40000000;

// Holds a value that does not fit at the nearer end, where a plain cast would wrap and could flip
// its sign.
int32_t Saturated(__int128 value) {
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  constexpr auto kMin = std::numeric_limits<int32_t>::min();
  return value > kMax ? kMax : value < kMin ? kMin : int32_t(value);
}

// first × second, each product rounded to the nearest value of its column's form.
lv::MatrixRecord Multiply(const lv::MatrixRecord& first, const lv::MatrixRecord& second) {
  // Built apart from both operands, so that a caller may store the result over either of them.
  lv::MatrixRecord product{};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // Every term is brought to 2^-60 of the column's unit before the sum, then rounded.
      __int128 sum = 0;
      // The extra factor is 2^14 for k = 0 and 1 and 1 for k = 2, which leaves each sum 30
      // fraction bits more than its column keeps. For 1.0 × 1.0 in 16.16: 2^32 × 2^14 = 2^46, and
      // the shift by 30 gives 2^16, again 1.0.
      for (int k = 0; k < 3; ++k)
        sum += __int128(int64_t(first.matrix[row][k]) * second.matrix[k][column]) *
               (__int128(1) << (30 - kColumnShift[k]));
      // Rounding works on the magnitude, so halves go away from zero on both sides: -1.5 units
      // become -2, as 1.5 become 2.
      __int128 magnitude = ((sum < 0 ? -sum : sum) + (__int128(1) << 29)) >> 30;
      product.matrix[row][column] = Saturated(sum < 0 ? -magnitude : magnitude);
    }
  return product;
}

long double RealOf(const lv::MatrixRecord& m, int row, int column) {
  return std::ldexp((long double)m.matrix[row][column], -kColumnShift[column]);
}

// With this third column the divisor of a transformed point is exactly 1, so no perspective
// division is needed.
bool IsAffine(const lv::MatrixRecord& m) {
  return m.matrix[0][2] == 0 && m.matrix[1][2] == 0 && m.matrix[2][2] == kFractOne;
}

}  // namespace
}  // namespace lvp

// The translation is the second factor, so the move comes after what the matrix already does and
// is not scaled by it: with a scale of 2 and dx = 10, x = 3 goes to 16, not 26.
void lvp::HostTranslateMatrix(lv::MatrixRecord* matrix, lv::Fixed dx, lv::Fixed dy) {
  if (!matrix) return;
  lv::MatrixRecord translation;
  HostIdentityMatrix(&translation);
  translation.matrix[2][0] = dx;
  translation.matrix[2][1] = dy;
  *matrix = Multiply(*matrix, translation);
}

void lvp::HostConcatMatrix(const lv::MatrixRecord* first, lv::MatrixRecord* target) {
  if (!first || !target) return;
  *target = Multiply(*first, *target);
}

// Tests run from the most general type down, so the order matters: a quarter turn also has a
// diagonal other than 1, but its off-diagonal entries make it linear before the scale test is
// reached.
int16_t lvp::HostGetMatrixType(const lv::MatrixRecord* matrix) {
  if (!matrix) return kIdentityMatrixType;
  const auto& m = matrix->matrix;
  if (!IsAffine(*matrix)) return kPerspectiveMatrixType;
  if (m[0][1] != 0 || m[1][0] != 0) return kLinearMatrixType;
  if (m[0][0] != kFixedOne || m[1][1] != kFixedOne) return kScaleMatrixType;
  if (m[2][0] != 0 || m[2][1] != 0) return kTranslateMatrixType;
  return kIdentityMatrixType;
}

// Works on a real-number copy and stores the result only once every entry fits, so both pointers
// may name the same matrix and a failure leaves the output untouched.
bool lvp::HostInvertMatrix(const lv::MatrixRecord* matrix, lv::MatrixRecord* inverse) {
  if (!matrix || !inverse) return false;
  long double r[3][3];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) r[row][column] = RealOf(*matrix, row, column);
  // Taking the other rows and columns cyclically builds the sign in: for row 0, column 1 it gives
  // r[1][2]·r[2][0] - r[1][0]·r[2][2], already the negated minor.
  auto cofactor = [&](int row, int column) {
    int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
    return r[r0][c0] * r[r1][c1] - r[r0][c1] * r[r1][c0];
  };
  long double determinant = 0;
  for (int column = 0; column < 3; ++column) determinant += r[0][column] * cofactor(0, column);
  if (determinant == 0) return false;
  lv::MatrixRecord result{};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // The inverse is the transposed cofactor matrix over the determinant.
      long double value = std::ldexp(cofactor(column, row) / determinant, kColumnShift[column]);
      long double rounded = std::round(value);
      // Written as a negated range test so that a NaN fails too. A scale of 2^-16 has the inverse
      // 2^16, which would need 2^32 in 16.16, so it is refused.
      if (!(rounded >= std::numeric_limits<int32_t>::min() &&
            rounded <= std::numeric_limits<int32_t>::max()))
        return false;
      result.matrix[row][column] = int32_t(rounded);
    }
  *inverse = result;
  return true;
}

// The result is the upright box around the images of the four corners, so a rotated rectangle
// yields one that encloses it. On failure the rectangle keeps its old sides.
bool lvp::HostTransformRect(const lv::MatrixRecord* matrix, lv::Rect* rect) {
  if (!matrix || !rect) return false;
  long double low[2] = {HUGE_VALL, HUGE_VALL}, high[2] = {-HUGE_VALL, -HUGE_VALL};
  for (int16_t x : {rect->left, rect->right})
    for (int16_t y : {rect->top, rect->bottom}) {
      long double image[3];
      for (int column = 0; column < 3; ++column)
        image[column] = x * RealOf(*matrix, 0, column) + y * RealOf(*matrix, 1, column) +
                        RealOf(*matrix, 2, column);
      if (!(image[2] > 0)) return false;  // a corner at or beyond the horizon
      for (int axis = 0; axis < 2; ++axis) {
        long double coordinate = image[axis] / image[2];
        low[axis] = std::min(low[axis], coordinate);
        high[axis] = std::max(high[axis], coordinate);
      }
    }
  // Axis 1 is y, so the order is top, left, bottom, right.
  long double sides[4] = {std::round(low[1]), std::round(low[0]), std::round(high[1]),
                          std::round(high[0])};
  for (long double side : sides)
    if (!(side >= std::numeric_limits<int16_t>::min() &&
          side <= std::numeric_limits<int16_t>::max()))
      return false;
  *rect = lv::Rect{int16_t(sides[0]), int16_t(sides[1]), int16_t(sides[2]), int16_t(sides[3])};
  return true;
}
