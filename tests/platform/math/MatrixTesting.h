// Matrices for tests: written as nine numbers in row order, compared element by element.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "host/HostTypes.h"

namespace matrixtest {

// Supplies the two fixed-point ones, a builder and an exact comparison, so that tests can write a
// matrix as it reads on paper.
constexpr lv::Fixed kOne = 0x10000;
constexpr lv::Fract kFractOne = 0x40000000;

inline lv::MatrixRecord Matrix(std::initializer_list<lv::Fixed> nine) {
  lv::MatrixRecord m{};
  auto it = nine.begin();
  // Elements without a number become 0, and numbers after the ninth are ignored.
  for (auto& row : m.matrix)
    for (lv::Fixed& v : row) v = it != nine.end() ? *it++ : 0;
  return m;
}

inline testing::AssertionResult SameMatrix(const lv::MatrixRecord& a, const lv::MatrixRecord& b) {
  // Stops at the first difference and reports its position with both raw values in hex.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (a.matrix[r][c] != b.matrix[r][c])
        return testing::AssertionFailure() << "at " << r << "," << c << ": " << std::hex
                                           << a.matrix[r][c] << " != " << b.matrix[r][c];
  return testing::AssertionSuccess();
}

}  // namespace matrixtest
