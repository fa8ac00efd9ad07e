// Transformation matrices.
#include <gtest/gtest.h>

#include "platform/PlatformOps.h"

namespace {

TEST(Matrices, IdentityHasOneOnTheDiagonalInEachColumnsForm) {
  lv::MatrixRecord m;
  // Fill every element with a value the identity never holds, so that one the call leaves
  // unwritten is noticed.
  for (auto& row : m.matrix)
    for (lv::Fixed& v : row) v = 0x12345;
  lvp::HostIdentityMatrix(&m);
  // The third column is 2.30, so its one is 0x40000000.
  const lv::Fixed expected[3][3] = {{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x40000000}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m.matrix[r][c], expected[r][c]) << r << "," << c;
  lvp::HostIdentityMatrix(nullptr);  // accepted
}

}  // namespace
