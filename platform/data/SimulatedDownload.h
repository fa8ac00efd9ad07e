// A download simulated for local files: a file's data arrive a number of bytes per tick from the
// moment a data handler opens it, so that importing a file that is still arriving can be tried
// without a network. The whole size is known from the start, as a server announces it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

// Data handlers of files ('alis') opened from now on receive their data at this rate, in bytes
// per second; 0, the default, leaves files local (all there at once). Handlers already open keep
// the rate they began with. A negative rate is refused with kParamErr.
LVP_API lv::OSErr SetSimulatedDownloadRate(int64_t bytesPerSecond);
LVP_API int64_t SimulatedDownloadRate();

// The ticks (60 a second) that downloads are timed by. The host's clock is its tick counter and
// sleeps for real; tests put one of their own in place.
class DownloadClock {
 public:
  virtual ~DownloadClock() = default;
  virtual uint32_t Now() = 0;
  // Returns once Now() has reached `tick` (compared as a signed difference).
  virtual void SleepUntil(uint32_t tick) = 0;
};

// Null puts the host's clock back. The caller keeps the clock alive while it is in place.
LVP_API void SetDownloadClock(DownloadClock* clock);

// Called on this thread after each tick that a read waits for data still arriving, so that the
// caller of a long import can show how far the data have come. Returns the observer it replaces.
std::function<void()> SetDownloadWaitObserver(std::function<void()> observer);

// The data of one opened file on their way, at `bytesPerSecond` from the tick `startTick`.
class SimulatedDownload {
 public:
  SimulatedDownload(int64_t bytesPerSecond, uint32_t startTick)
      : rate_(bytesPerSecond), start_(startTick) {}

  // One that begins now at the process's rate; none while downloads are off.
  static std::optional<SimulatedDownload> Begin();

  // How many leading bytes of `total` have arrived by now.
  int64_t Arrived(int64_t total) const;
  // Returns once the first `end` bytes have arrived.
  void WaitFor(int64_t end) const;

  // Bytes that have arrived `ticks` ticks after the start: whole bytes at the end of each tick.
  int64_t ArrivedAfter(uint32_t ticks) const;
  // The ticks after the start by which `end` bytes have arrived; at most INT32_MAX (over a year).
  uint32_t TicksUntil(int64_t end) const;

 private:
  int64_t rate_;
  uint32_t start_;
};

}  // namespace lvp
