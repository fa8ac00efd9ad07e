// The largest single heap allocation of the process while a watch lives, and the blocks made
// and not given back, seen by replacing malloc, calloc, realloc and free in the test program
// (the host and the library included). Under the address sanitizer, which brings its own
// allocator (and finds leaks itself), nothing is watched.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lvtest {

class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  static bool Available();
  size_t Largest() const;
  // Blocks made while watching less those freed, of whatever age.
  int64_t Kept() const;
};

}  // namespace lvtest
