// Comparison of texts as the importers match keywords: byte for byte, letter case counting.
#include <algorithm>
#include <cstring>

#include "platform/PlatformOps.h"

int16_t lvp::HostCompareText(const void* a, const void* b, int32_t lengthA, int32_t lengthB) {
  lengthA = std::max(lengthA, 0);
  lengthB = std::max(lengthB, 0);
  int32_t common = std::min(lengthA, lengthB);
  if (common > 0 && (!a || !b)) return a ? 1 : -1;
  if (int order = common > 0 ? std::memcmp(a, b, size_t(common)) : 0) return order < 0 ? -1 : 1;
  if (lengthA == lengthB) return 0;
  return lengthA < lengthB ? -1 : 1;
}
