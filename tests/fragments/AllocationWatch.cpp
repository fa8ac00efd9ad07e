/*
 * Replaces the C allocation functions for the whole program, noting the largest request and the
 * balance of blocks, then forwards to the C library. The replacements and the watch objects share
 * process-wide atomics, so watches must not overlap: a new one zeroes the figures and the end of
 * one stops watching for all. Under the address sanitizer the replacements are left out and the
 * figures stay 0.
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
std::atomic<int64_t> kept{0};

[[maybe_unused]] void Note(size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once another thread has stored a size at
  // least as large.
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}

[[maybe_unused]] void Count(const void* block, int64_t change) {
  if (block && watching.load(std::memory_order_relaxed)) kept += change;
}

}  // namespace

#if LV_WATCH_ALLOCATIONS
// The C library's own entries, which the replacements forward to.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void __libc_free(void* p);

extern "C" void* malloc(size_t size) noexcept {
  Note(size);
  void* block = __libc_malloc(size);
  Count(block, 1);
  return block;
}

extern "C" void* calloc(size_t count, size_t size) noexcept {
  Note(count * size);
  void* block = __libc_calloc(count, size);
  Count(block, 1);
  return block;
}

// A block that moves is the same block; one made from none is new, and a size of 0 frees.
extern "C" void* realloc(void* p, size_t size) noexcept {
  Note(size);
  void* block = __libc_realloc(p, size);
  if (!p) Count(block, 1);
  if (p && size == 0 && !block) Count(p, -1);
  return block;
}

extern "C" void free(void* p) noexcept {
  Count(p, -1);
  __libc_free(p);
}
#endif

namespace lvtest {

AllocationWatch::AllocationWatch() {
  // The figures are cleared before watching starts, so no allocation counted by this watch is
  // wiped out.
  largest = 0;
  kept = 0;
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

int64_t AllocationWatch::Kept() const {
  return kept;
}

}  // namespace lvtest
