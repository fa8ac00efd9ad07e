// The library's entries to every host operation. Each runs the binding hook, then calls the
// host's function for its selector, or answers the not-bound fallback.
#pragma once

#include "host/HostTypes.h"

namespace lv {

#define HOST_OP(name, selector, result, params, args) result name params;
#include "host/HostOperations.def"

// Handlers of a component run through the host's call-with-storage entry.
ComponentResult HostCallWithStorage(void* storage, ComponentParameters* params,
                                    ComponentThunk handler);

}  // namespace lv
