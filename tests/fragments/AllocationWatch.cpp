/*
 * Records the biggest size asked of malloc, calloc or realloc while an AllocationWatch is alive.
 * The replacement functions pass each request to Note and then forward it to the C library. All
 * watches share the two atomics, so one watch at a time gives a meaningful answer.
 */
#include "tests/fragments/AllocationWatch.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define LV_WATCH_ALLOCATIONS 0
#else
#define LV_WATCH_ALLOCATIONS 1
#endif

namespace {

std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

[[maybe_unused]] void Note(size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
  // has stored one at least as big.
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}

}  // namespace

#if LV_WATCH_ALLOCATIONS
// The C library's own entries, which the replacements forward to.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);

extern "C" void* malloc(size_t size) noexcept {
  Note(size);
  return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept {
  Note(count * size);
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size) noexcept {
  Note(size);
  return __libc_realloc(p, size);
}
#endif

namespace lvtest {

AllocationWatch::AllocationWatch() {
  // Cleared before watching starts, so that no size noted by this watch is wiped.
  largest = 0;
  watching = true;
}

AllocationWatch::~AllocationWatch() {
  watching = false;
}

bool AllocationWatch::Available() {
  return LV_WATCH_ALLOCATIONS;
}

size_t AllocationWatch::Largest() const {
  return largest;
}

}  // namespace lvtest
