// The largest single heap allocation of the process while a watch lives, seen by replacing
// malloc, calloc and realloc in the test program (the host and the library included). Under
// the address sanitizer, which brings its own allocator, nothing is watched.
#pragma once

#include <cstddef>

namespace lvtest {

class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  static bool Available();
  size_t Largest() const;
};

}  // namespace lvtest
