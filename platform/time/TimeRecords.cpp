// Time records carried from one time scale to another.
#include <cstdint>
#include <limits>

#include "platform/PlatformOps.h"
#include "platform/math/DivideRounded.h"

using lvp::DivideRounded;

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
