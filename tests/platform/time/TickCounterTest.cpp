// The tick counter counts sixtieths of a second of the monotonic clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/PlatformOps.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ticks(Clock::duration d) {
  return std::chrono::duration<double>(d).count() * 60;
}

// The ticks counted over a sleep lie between the ticks of the clock inside and around it,
// however long the sleep really took.
TEST(TickCounterTest, CountsSixtyTicksASecond) {
  Clock::time_point outerStart = Clock::now();
  uint32_t first = lvp::HostTickCounter();
  Clock::time_point innerStart = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  Clock::time_point innerEnd = Clock::now();
  uint32_t last = lvp::HostTickCounter();
  Clock::time_point outerEnd = Clock::now();
  double counted = double(last - first);
  EXPECT_GE(counted, std::floor(Ticks(innerEnd - innerStart)) - 1);
  EXPECT_LE(counted, std::ceil(Ticks(outerEnd - outerStart)) + 1);
}

}  // namespace
