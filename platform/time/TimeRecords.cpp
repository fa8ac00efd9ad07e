// Time records carried from one time scale to another.
#include <cstdint>
#include <limits>

#include "platform/PlatformOps.h"

namespace {

// product / divisor (divisor > 0), to the nearest integer, halves away from zero; a result
// beyond 64 bits is held at the nearest end.
lv::TimeValue64 DivideRounded(__int128 product, int64_t divisor) {
  __int128 quotient = product / divisor;
  __int128 remainder = product % divisor;
  __int128 magnitude = remainder < 0 ? -remainder : remainder;
  if (2 * magnitude >= divisor) quotient += product < 0 ? -1 : 1;
  constexpr auto kMax = std::numeric_limits<lv::TimeValue64>::max();
  constexpr auto kMin = std::numeric_limits<lv::TimeValue64>::min();
  return quotient > kMax ? kMax : quotient < kMin ? kMin : lv::TimeValue64(quotient);
}

}  // namespace

// The value is rounded to the nearest unit of the new scale, halves away from zero, so that one
// unit of a fine scale becomes the closest whole count of a coarse one. A record whose scale or
// new scale is not positive cannot be converted and stays as it is.
void lvp::HostRescaleTimeRecord(lv::TimeRecord* time, lv::TimeScale newScale) {
  if (!time || time->scale <= 0 || newScale <= 0) return;
  if (time->scale == newScale) return;
  time->value = DivideRounded(static_cast<__int128>(time->value) * newScale, time->scale);
  time->scale = newScale;
}

// The value times a 16.16 ratio, rounded as above; the scale stays.
void lvp::HostScaleTime(lv::TimeRecord* time, lv::Fixed ratio) {
  if (!time) return;
  constexpr int64_t kOne = 0x10000;
  time->value = DivideRounded(static_cast<__int128>(time->value) * ratio, kOne);
}
