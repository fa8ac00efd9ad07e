// The tick counter: 60 ticks a second from the monotonic clock.
#include <chrono>
#include <ratio>

#include "platform/PlatformOps.h"

// Counted from the first call rather than from boot, so that the signed comparisons that
// callers make of tick values hold for over a year of running.
uint32_t lvp::HostTickCounter() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 60>>;
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now() - start);
  return uint32_t(elapsed.count());
}
