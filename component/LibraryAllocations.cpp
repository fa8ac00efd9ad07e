// The plug-in's own operator new: each allocation of the library's code first asks the host's
// fault switch, so that a test can make the N-th one fail as exhausted memory would. The memory
// itself comes from the process's usual operator new, so that the usual operator delete, which
// the plug-in does not replace, frees it. Linked into the plug-in only, where the version
// script keeps these definitions to the plug-in's own calls.
#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

#include "host/HostBinding.h"

namespace {

// Through the table the binding resolved, not the binding hook: binding allocates. Null while
// not bound, or for a host without the switch.
bool AllocationFails() noexcept {
  using Fails = bool (*)();
  auto ask =
      reinterpret_cast<Fails>(lv::binding::Operation(lv::operation::HostLibraryAllocationFails));
  return ask && ask();
}

// The process's own definition of an operator new overload, by its mangled name: the plug-in's
// definitions are local, so the global scope finds the one they stand in for.
template <class Function>
class Usual {
 public:
  explicit constexpr Usual(const char* symbol) : symbol_(symbol) {}
  Function Get() noexcept {
    Function f = function_.load(std::memory_order_acquire);
    if (!f) {
      f = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, symbol_));
      function_.store(f, std::memory_order_release);
    }
    return f;
  }

 private:
  const char* symbol_;
  std::atomic<Function> function_{nullptr};
};

// The mangled names below spell std::size_t as unsigned long.
static_assert(std::is_same_v<std::size_t, unsigned long>);

using Plain = void* (*)(std::size_t);
using Aligned = void* (*)(std::size_t, std::align_val_t);
using PlainNoThrow = void* (*)(std::size_t, const std::nothrow_t&) noexcept;
using AlignedNoThrow = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&) noexcept;

constinit Usual<Plain> gNew("_Znwm");
constinit Usual<Plain> gNewArray("_Znam");
constinit Usual<Aligned> gNewAligned("_ZnwmSt11align_val_t");
constinit Usual<Aligned> gNewArrayAligned("_ZnamSt11align_val_t");
constinit Usual<PlainNoThrow> gNewNoThrow("_ZnwmRKSt9nothrow_t");
constinit Usual<PlainNoThrow> gNewArrayNoThrow("_ZnamRKSt9nothrow_t");
constinit Usual<AlignedNoThrow> gNewAlignedNoThrow("_ZnwmSt11align_val_tRKSt9nothrow_t");
constinit Usual<AlignedNoThrow> gNewArrayAlignedNoThrow("_ZnamSt11align_val_tRKSt9nothrow_t");

template <class Function, class... A>
void* Allocate(Usual<Function>& usual, A... args) {
  Function f = usual.Get();
  if (!f || AllocationFails()) throw std::bad_alloc();
  return f(args...);
}

template <class Function, class... A>
void* AllocateNoThrow(Usual<Function>& usual, A... args) noexcept {
  Function f = usual.Get();
  return !f || AllocationFails() ? nullptr : f(args...);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(gNew, size);
}
void* operator new[](std::size_t size) {
  return Allocate(gNewArray, size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(gNewAligned, size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(gNewArrayAligned, size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
  return AllocateNoThrow(gNewNoThrow, size, tag);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return AllocateNoThrow(gNewArrayNoThrow, size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& tag) noexcept {
  return AllocateNoThrow(gNewAlignedNoThrow, size, alignment, tag);
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept {
  return AllocateNoThrow(gNewArrayAlignedNoThrow, size, alignment, tag);
}
