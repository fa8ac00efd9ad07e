#include "platform/export/UnfinishedOutputs.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace lvp {
namespace {

// A handler may run at any moment on any thread: each slot's path is written before the slot
// is marked full, and the handler reads only full slots, with no lock and no allocation.
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled or emptied, 2 full
  char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kFree = 0, kBusy = 1, kFull = 2;
std::array<Slot, 16> gSlots;

}  // namespace

int RegisterUnfinishedOutput(const char* path) noexcept {
  size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (size_t i = 0; i < gSlots.size(); ++i) {
    int expected = kFree;
    if (!gSlots[i].state.compare_exchange_strong(expected, kBusy)) continue;
    std::memcpy(gSlots[i].path, path, length + 1);
    gSlots[i].state.store(kFull, std::memory_order_release);
    return int(i);
  }
  return -1;
}

void ReleaseUnfinishedOutput(int slot) noexcept {
  if (slot < 0 || size_t(slot) >= gSlots.size()) return;
  gSlots[size_t(slot)].state.store(kBusy);
  gSlots[size_t(slot)].path[0] = '\0';
  gSlots[size_t(slot)].state.store(kFree, std::memory_order_release);
}

void RemoveUnfinishedOutputs() noexcept {
  for (Slot& slot : gSlots)
    if (slot.state.load(std::memory_order_acquire) == kFull) ::unlink(slot.path);
}

namespace {

extern "C" void RemoveAndEnd(int signal) {
  RemoveUnfinishedOutputs();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveUnfinishedOutputsOnSignals() noexcept {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemoveAndEnd);
}

}  // namespace lvp
