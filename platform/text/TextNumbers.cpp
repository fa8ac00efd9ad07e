// Decimal integers of length-prefixed texts: leading spaces and tabs, an optional sign, then
// digits up to the first other character. Values beyond 32 bits saturate.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/PlatformOps.h"

void lvp::HostTextToInt(const uint8_t* text, int32_t* value) {
  if (!value) return;
  *value = 0;
  if (!text) return;
  const uint8_t* at = text + 1;
  const uint8_t* end = at + text[0];
  while (at < end && (*at == ' ' || *at == '\t')) ++at;
  bool negative = false;
  if (at < end && (*at == '-' || *at == '+')) negative = *at++ == '-';
  constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  int64_t magnitude = 0;
  for (; at < end && *at >= '0' && *at <= '9'; ++at)
    magnitude = std::min(magnitude * 10 + (*at - '0'), kLimit);
  if (negative) {
    *value = int32_t(-magnitude);
  } else {
    *value = int32_t(std::min(magnitude, kLimit - 1));
  }
}
