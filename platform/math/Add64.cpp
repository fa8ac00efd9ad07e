// 64-bit addition of the host's arithmetic table.
#include "platform/PlatformOps.h"

// Wraps around as two's-complement numbers do, rather than overflowing.
void lvp::HostAdd64(int64_t* sum, const int64_t* addend) {
  if (!sum || !addend) return;
  *sum = int64_t(uint64_t(*sum) + uint64_t(*addend));
}
