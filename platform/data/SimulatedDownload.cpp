/*
 * Works out how much of a file has arrived from the ticks passed since its start, without a thread
 * or stored progress. Begin copies the current rate and tick into the object, and Arrived and
 * WaitFor calculate from these two. Rate and clock are atomics shared by the process, while the
 * wait observer belongs to one thread.
 */
#include "platform/data/SimulatedDownload.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <ratio>
#include <thread>
#include <utility>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"

namespace lvp {
namespace {

constexpr int64_t kTicksPerSecond = 60;
// Deadlines are compared as signed 32-bit differences, so a longer wait would look as if it were
// already over.
constexpr uint32_t kLongestWait = std::numeric_limits<int32_t>::max();

class HostClock final : public DownloadClock {
 public:
  uint32_t Now() override { return HostTickCounter(); }
  void SleepUntil(uint32_t tick) override {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    // The signed difference stays right when the counter wraps: with tick 5 and the counter at
    // 0xFFFFFFFE, 7 ticks are left. The counter is read again after each sleep.
    for (int32_t left; (left = int32_t(tick - HostTickCounter())) > 0;)
      std::this_thread::sleep_for(Ticks(left));
  }
};

HostClock theHostClock;
std::atomic<int64_t> theRate{0};
std::atomic<DownloadClock*> theClock{&theHostClock};
thread_local std::function<void()> theWaitObserver;

DownloadClock& Clock() {
  return *theClock.load();
}

}  // namespace

lv::OSErr SetSimulatedDownloadRate(int64_t bytesPerSecond) {
  if (bytesPerSecond < 0) return lv::kParamErr;
  theRate.store(bytesPerSecond);
  return 0;
}

int64_t SimulatedDownloadRate() {
  return theRate.load();
}

void SetDownloadClock(DownloadClock* clock) {
  theClock.store(clock ? clock : &theHostClock);
}

std::function<void()> SetDownloadWaitObserver(std::function<void()> observer) {
  return std::exchange(theWaitObserver, std::move(observer));
}

std::optional<SimulatedDownload> SimulatedDownload::Begin() {
  int64_t rate = SimulatedDownloadRate();
  if (rate == 0) return std::nullopt;
  return SimulatedDownload(rate, Clock().Now());
}

int64_t SimulatedDownload::ArrivedAfter(uint32_t ticks) const {
  if (rate_ <= 0) return 0;
  int64_t sent = 0;
  if (__builtin_mul_overflow(int64_t(ticks), rate_, &sent))
    return std::numeric_limits<int64_t>::max();
  // Multiplying before dividing keeps fractions from being lost: at 1000 bytes a second, 3 ticks
  // give 50 bytes, not three times 16.
  return sent / kTicksPerSecond;
}

uint32_t SimulatedDownload::TicksUntil(int64_t end) const {
  if (end <= 0) return 0;
  if (rate_ <= 0) return kLongestWait;
  int64_t sent = 0;
  if (__builtin_mul_overflow(end, kTicksPerSecond, &sent)) return kLongestWait;
  // Rounded up, so that ArrivedAfter of the result covers `end`: 17 bytes at 1000 a second need 2
  // ticks, as only 16 are there after the first.
  int64_t ticks = sent / rate_ + (sent % rate_ != 0);
  return ticks > int64_t(kLongestWait) ? kLongestWait : uint32_t(ticks);
}

// A clock that stands before the start (one put in place after the download began) counts as
// no time passed.
int64_t SimulatedDownload::Arrived(int64_t total) const {
  int32_t elapsed = int32_t(Clock().Now() - start_);
  if (elapsed <= 0) return 0;
  int64_t arrived = ArrivedAfter(uint32_t(elapsed));
  return arrived < total ? arrived : total;
}

// Tick by tick, so that the observer hears of every step.
void SimulatedDownload::WaitFor(int64_t end) const {
  // The deadline is fixed once and may wrap past zero, which the signed comparison allows for. If
  // it has already passed, the observer is not called.
  uint32_t due = start_ + TicksUntil(end);
  DownloadClock& clock = Clock();
  while (int32_t(due - clock.Now()) > 0) {
    clock.SleepUntil(clock.Now() + 1);
    if (theWaitObserver) theWaitObserver();
  }
}

}  // namespace lvp
