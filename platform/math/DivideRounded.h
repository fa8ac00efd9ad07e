// Division as the host rounds times: to the nearest integer, halves away from zero.
#pragma once

#include <cstdint>
#include <limits>

namespace lvp {

// num / den for den > 0; a result beyond 64 bits is held at the nearest end.
inline int64_t DivideRounded(__int128 num, __int128 den) {
  __int128 quotient = num / den;
  __int128 remainder = num % den;
  __int128 magnitude = remainder < 0 ? -remainder : remainder;
  if (2 * magnitude >= den) quotient += num < 0 ? -1 : 1;
  constexpr auto kMax = std::numeric_limits<int64_t>::max();
  constexpr auto kMin = std::numeric_limits<int64_t>::min();
  return quotient > kMax ? kMax : quotient < kMin ? kMin : int64_t(quotient);
}

}  // namespace lvp
