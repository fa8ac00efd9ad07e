// A clock for simulated downloads whose time passes only when a test moves it or a reader
// sleeps, so that what has arrived at each tick can be checked exactly.
#pragma once

#include <cstdint>

#include "platform/data/SimulatedDownload.h"

namespace lvtest {

class FakeDownloadClock final : public lvp::DownloadClock {
 public:
  explicit FakeDownloadClock(uint32_t start) : now(start) {}
  uint32_t Now() override { return now; }
  void SleepUntil(uint32_t tick) override {
    if (int32_t(tick - now) > 0) now = tick;
  }
  uint32_t now;
};

}  // namespace lvtest
