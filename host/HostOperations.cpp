/*
 * Defines the library's function for each entry of HostOperations.def. HOST_OP passes an entry's
 * place and signature to HostCall, whose Call runs the binding hook, loads the function stored for
 * that place and calls it, or gives the failure answer of the result type.
 */
#include "host/HostOperations.h"

#include "host/ExceptionWall.h"
#include "host/HostBinding.h"
#include "host/HostErrors.h"

namespace lv {
namespace {

template <operation::Place Place, class Signature>
struct HostCall;

template <operation::Place Place, class R, class... A>
struct HostCall<Place, R(A...)> {
  static R Call(A... args) {
    binding::RunPreCallHook();
    // A host that fails the version test is not asked; callers get the address of a null word,
    // which they can still read through.
    if constexpr (Place == operation::HostLookupDataSymbol) {
      if (!binding::HostVersionGood()) return binding::DataSymbolFallback();
    }
    // The host's table is built from the same list, so the function has exactly this type.
    if (HostProc proc = binding::Operation(Place))
      return reinterpret_cast<R (*)(A...)>(proc)(args...);
    return FailureAnswer<R>(kHostNotBound);  // not bound
  }
};

}  // namespace

#define HOST_OP(name, selector, result, params, args)           \
  result name params {                                          \
    return HostCall<operation::name, result params>::Call args; \
  }
#include "host/HostOperations.def"

ComponentResult HostCallWithStorage(void* storage, ComponentParameters* params,
                                    ComponentThunk handler) {
  // Must come first, since binding is what fills in the entry read next.
  binding::RunPreCallHook();
  if (CallWithStorageEntry entry = binding::CallWithStorage())
    return entry(storage, params, handler);
  return kHostNotBound;
}

}  // namespace lv
