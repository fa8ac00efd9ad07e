// The 16.16 ratio of two integers, truncated toward zero; held at the ends of the range when it
// does not fit, as is a division by zero (by the numerator's sign).
#include <cstdint>
#include <limits>

#include "platform/PlatformOps.h"

lv::Fixed lvp::HostFixedRatio(int32_t numerator, int32_t denominator) {
  constexpr int64_t kMax = std::numeric_limits<lv::Fixed>::max();
  constexpr int64_t kMin = std::numeric_limits<lv::Fixed>::min();
  if (denominator == 0) return numerator < 0 ? lv::Fixed(kMin) : lv::Fixed(kMax);
  int64_t ratio = (int64_t(numerator) << 16) / denominator;
  return lv::Fixed(ratio > kMax ? kMax : ratio < kMin ? kMin : ratio);
}
