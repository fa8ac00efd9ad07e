// 64-bit addition: sums beyond 32 bits, negative addends, and the wrap at the ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/PlatformOps.h"

namespace {

// Copies each first addend into a local, because HostAdd64 adds in place through its first
// pointer, and compares that local with the expected total. The last calls pass null on either
// side: a null addend leaves the sum at 7, and a null sum only has to return.
TEST(Add64, AddsIntoTheSum) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const struct {
    int64_t sum, addend, result;
  } cases[] = {
      {0xFFFFFFFF, 1, int64_t(1) << 32},
      {int64_t(5) << 32, -(int64_t(1) << 32), int64_t(4) << 32},
      {-3, -4, -7},
      {kMax, 1, kMin},
      {kMin, -1, kMax},
  };
  for (const auto& c : cases) {
    int64_t sum = c.sum;
    lvp::HostAdd64(&sum, &c.addend);
    EXPECT_EQ(sum, c.result) << c.sum << " + " << c.addend;
  }
  int64_t sum = 7;
  lvp::HostAdd64(&sum, nullptr);
  EXPECT_EQ(sum, 7);
  lvp::HostAdd64(nullptr, &sum);
}

}  // namespace
