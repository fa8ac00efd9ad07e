// The host's side of every host operation. An operation is defined as `R lvp::Name(...)`
// (qualified, so that a definition must match this declaration); one the host lacks stays
// undefined, its dispatcher slot is null and the library answers the not-bound fallback.
#pragma once

#include "host/HostTypes.h"

namespace lvp {

#define HOST_OP(name, selector, result, params, args) [[gnu::weak]] result name params;
#include "host/HostOperations.def"

}  // namespace lvp
