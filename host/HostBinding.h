// The process-wide binding of the library to the host module, made on the first host call
// and tried again on each later call until it succeeds.
#pragma once

#include <atomic>

#include "host/HostTypes.h"
#include "host/OperationPlaces.h"

namespace lv::binding {

// The binding routine: finds, loads and binds the host module; returns the attempt's result.
OSErr Bind();

namespace detail {
// What every host call reads: whether the binding routine must still run, and the host's
// function for each operation by its place in the list, resolved whenever the host's dispatcher
// is bound or changes, so that a call costs two loads and the call itself.
struct ResolvedOperations {
  std::atomic<bool> hookSet{true};
  std::atomic<HostProc> functions[operation::kCount]{};
};
extern constinit ResolvedOperations gResolved;
}  // namespace detail

// Runs the binding routine while the library is not bound.
inline void RunPreCallHook() {
  if (detail::gResolved.hookSet.load(std::memory_order_acquire)) Bind();
}

// The host's function for an operation, or null while not bound or when the host has none.
inline HostProc Operation(operation::Place place) {
  return detail::gResolved.functions[place].load(std::memory_order_acquire);
}

// The host's call-with-storage entry, or null while not bound.
CallWithStorageEntry CallWithStorage();

// The cached test that the host module is at least version 7.0.2.
bool HostVersionGood();

// What HostLookupDataSymbol answers for a host too old to have the base services.
const void* DataSymbolFallback();

// The version a module's file declares, packed 0xMMmmbbrr; 0 when it declares none.
uint32_t ModuleFileVersion(const char* path);

}  // namespace lv::binding
