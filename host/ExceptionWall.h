// The wall at the seam's C entries: no C++ exception crosses them. What a call throws becomes
// the failure answer of its result type.
#pragma once

#include <new>
#include <type_traits>

#include "host/HostErrors.h"

namespace lv {

// A failed call's answer by result type: error results the code; handles, pointers and objects
// none; booleans false.
template <class R>
R FailureAnswer(OSErr code) noexcept {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else if constexpr (std::is_same_v<R, bool>) {
    return false;
  } else {
    return static_cast<R>(code);
  }
}

// Runs `body` and answers its result: memory that runs out answers -108, any other exception
// kInternalErr.
template <class R, class Body>
R Walled(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return FailureAnswer<R>(kMemFullErr);
  } catch (...) {
    return FailureAnswer<R>(kInternalErr);
  }
}

}  // namespace lv
