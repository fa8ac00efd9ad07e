#include "host/HostOperations.h"

#include "host/ExceptionWall.h"
#include "host/HostBinding.h"
#include "host/HostErrors.h"

namespace lv {
namespace {

constexpr uint32_t kLookupDataSymbolSelector = 0x0032028A;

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
    return FailureAnswer<R>(kHostNotBound);  // not bound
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
