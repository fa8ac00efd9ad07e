// Time records carried from one time scale to another.
#include <cstdint>
#include <limits>

#include "platform/PlatformOps.h"

// The value is rounded to the nearest unit of the new scale, halves away from zero, so that one
// unit of a fine scale becomes the closest whole count of a coarse one. A record whose scale or
// new scale is not positive cannot be converted and stays as it is; a result beyond 64 bits is
// held at the nearest end.
void lvp::HostRescaleTimeRecord(lv::TimeRecord* time, lv::TimeScale newScale) {
  if (!time || time->scale <= 0 || newScale <= 0) return;
  if (time->scale == newScale) return;
  __int128 product = static_cast<__int128>(time->value) * newScale;
  __int128 quotient = product / time->scale;
  __int128 remainder = product % time->scale;
  __int128 magnitude = remainder < 0 ? -remainder : remainder;
  if (2 * magnitude >= time->scale) quotient += product < 0 ? -1 : 1;
  constexpr auto kMax = std::numeric_limits<lv::TimeValue64>::max();
  constexpr auto kMin = std::numeric_limits<lv::TimeValue64>::min();
  time->value = quotient > kMax ? kMax : quotient < kMin ? kMin : lv::TimeValue64(quotient);
  time->scale = newScale;
}
