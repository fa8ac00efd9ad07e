// Time records rescaled and scaled: rounded to the nearest unit, halves away from zero.
#include <gtest/gtest.h>

#include <limits>

#include "platform/PlatformOps.h"

namespace {

// A record before and after rescaling. The expected scale is listed apart from newScale because
// the two differ when the record is left as it was.
struct RescaleCase {
  lv::TimeValue64 value;
  lv::TimeScale scale;
  lv::TimeScale newScale;
  lv::TimeValue64 expected;
  lv::TimeScale expectedScale;
};

TEST(TimeRecords, RescaleRoundsToTheNearestUnit) {
  constexpr auto kMax = std::numeric_limits<lv::TimeValue64>::max();
  // The new value is value * newScale / scale. For 5 at 1000 to 600 that is exactly 3; 1 at 4 to 2
  // gives 0.5, which becomes 1, and -1 gives -1. Results too large for 64 bits stop at the limits,
  // so -kMax doubled gives -kMax - 1. If the old scale is 0 or negative, or the new one is 0, both
  // fields stay unchanged.
  const RescaleCase cases[] = {
      {1, 600, 1200, 2, 1200}, {1, 300, 600, 2, 600},  {1, 600, 1000, 2, 1000},
      {1, 1000, 600, 1, 600},  {5, 1000, 600, 3, 600}, {1, 1200, 600, 1, 600},
      {1, 3, 2, 1, 2},         {1, 4, 2, 1, 2},        {1, 5, 2, 0, 2},
      {-1, 4, 2, -1, 2},       {-1, 5, 2, 0, 2},       {90000, 90000, 600, 600, 600},
      {7, 600, 600, 7, 600},   {kMax, 1, 2, kMax, 2},  {-kMax, 1, 2, -kMax - 1, 2},
      {1, 0, 600, 1, 0},       {1, 600, 0, 1, 600},    {1, -600, 600, 1, -600},
  };
  for (const RescaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " @" << c.scale << " -> " << c.newScale);
    lv::TimeRecord time{c.value, c.scale};
    lvp::HostRescaleTimeRecord(&time, c.newScale);
    EXPECT_EQ(time.value, c.expected);
    EXPECT_EQ(time.scale, c.expectedScale);
  }
  lvp::HostRescaleTimeRecord(nullptr, 600);  // accepted
}

// A ratio of 0x10000 is 1 and 0x8000 is one half, so 3 gives 1.5 and then 2, and -3 gives -2.
// Doubling kMax stays at kMax. The scale is not touched.
TEST(TimeRecords, ScaleMultipliesByASixteenSixteenRatio) {
  constexpr auto kMax = std::numeric_limits<lv::TimeValue64>::max();
  const struct {
    lv::TimeValue64 value;
    lv::Fixed ratio;
    lv::TimeValue64 expected;
  } cases[] = {
      {1000, 0x10000, 1000}, {1000, 0x20000, 2000},   {1000, 0x8000, 500}, {3, 0x8000, 2},
      {-3, 0x8000, -2},      {1000, -0x10000, -1000}, {1000, 0, 0},        {kMax, 0x20000, kMax},
  };
  for (const auto& c : cases) {
    lv::TimeRecord time{c.value, 600};
    lvp::HostScaleTime(&time, c.ratio);
    EXPECT_EQ(time.value, c.expected) << c.value << " x " << std::hex << c.ratio;
    EXPECT_EQ(time.scale, 600);
  }
  lvp::HostScaleTime(nullptr, 0x10000);  // accepted
}

}  // namespace
