// The frame every movie operation runs in: the per-thread last movie error, no exception
// leaving, and the checks for a missing object.
#pragma once

#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "host/HostErrors.h"
#include "host/HostTypes.h"

namespace lvp {

void SetLastMovieError(lv::OSErr error);

// Runs an operation's body, which returns its error: that error becomes the thread's last
// movie error (0 on success) and is returned. Running out of memory becomes -108.
template <class Body>
lv::OSErr RunMovieOp(Body&& body) noexcept {
  lv::OSErr error = lv::kNoErr;
  try {
    error = body();
  } catch (const std::bad_alloc&) {
    error = lv::kMemFullErr;
  } catch (const std::length_error&) {
    error = lv::kMemFullErr;
  }
  SetLastMovieError(error);
  return error;
}

// Runs `change` on an object, or answers -50 for none; `change` returns its error or nothing.
template <class Object, class Change>
lv::OSErr Apply(Object* object, Change&& change) noexcept {
  return RunMovieOp([&]() -> lv::OSErr {
    if (!object) return lv::kParamErr;
    if constexpr (std::is_void_v<decltype(change(*object))>) {
      change(*object);
      return lv::kNoErr;
    } else {
      return change(*object);
    }
  });
}

// A value read from an object; for none, the value `T{}` and the error -50.
template <class Object, class Read>
auto Query(Object* object, Read&& read) noexcept {
  decltype(read(*object)) value{};
  Apply(object, [&](Object& o) { value = read(o); });
  return value;
}

// A 64-bit time as a 32-bit time value, held at the nearest value that fits.
inline lv::TimeValue ClampTime(int64_t time) {
  constexpr int64_t kMax = std::numeric_limits<lv::TimeValue>::max();
  constexpr int64_t kMin = std::numeric_limits<lv::TimeValue>::min();
  return lv::TimeValue(time > kMax ? kMax : time < kMin ? kMin : time);
}

}  // namespace lvp
