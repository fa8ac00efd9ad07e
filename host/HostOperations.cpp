#include "host/HostOperations.h"

#include <type_traits>

#include "host/HostBinding.h"
#include "host/HostErrors.h"

namespace lv {
namespace {

constexpr uint32_t kLookupDataSymbolSelector = 0x0032028A;

// Not bound: error results answer -2095, handles, pointers and objects none, booleans false.
template <class R>
R NotBound() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else if constexpr (std::is_same_v<R, bool>) {
    return false;
  } else {
    return static_cast<R>(kHostNotBound);
  }
}

template <uint32_t Selector, class Signature>
struct HostCall;

template <uint32_t Selector, class R, class... A>
struct HostCall<Selector, R(A...)> {
  static R Call(A... args) {
    binding::RunPreCallHook();
    if constexpr (Selector == kLookupDataSymbolSelector) {
      if (!binding::HostVersionGood()) return binding::DataSymbolFallback();
    }
    // The host's table is built from the same list, so the function has exactly this type.
    if (HostProc proc = binding::Resolve(Selector))
      return reinterpret_cast<R (*)(A...)>(proc)(args...);
    return NotBound<R>();
  }
};

}  // namespace

#define HOST_OP(name, selector, result, params, args)    \
  result name params {                                   \
    return HostCall<selector, result params>::Call args; \
  }
#include "host/HostOperations.def"

ComponentResult HostCallWithStorage(void* storage, ComponentParameters* params,
                                    ComponentThunk handler) {
  binding::RunPreCallHook();
  if (CallWithStorageEntry entry = binding::CallWithStorage())
    return entry(storage, params, handler);
  return kHostNotBound;
}

}  // namespace lv
