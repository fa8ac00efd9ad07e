// The process-wide binding of the library to the host module, made on the first host call
// and tried again on each later call until it succeeds.
#pragma once

#include "host/HostTypes.h"

namespace lv::binding {

// Runs the binding routine while the library is not bound.
void RunPreCallHook();

// The host's function for a selector, or null while not bound or when the host has none.
HostProc Resolve(uint32_t selector);

// The host's call-with-storage entry, or null while not bound.
CallWithStorageEntry CallWithStorage();

// The cached test that the host module is at least version 7.0.2.
bool HostVersionGood();

// What HostLookupDataSymbol answers for a host too old to have the base services.
const void* DataSymbolFallback();

// The binding routine: finds, loads and binds the host module; returns the attempt's result.
OSErr Bind();

// The version a module's file declares, packed 0xMMmmbbrr; 0 when it declares none.
uint32_t ModuleFileVersion(const char* path);

}  // namespace lv::binding
