// The host's own data handlers: components of type 'dhlr' by manufacturer 'krvo', one subtype
// per kind of data reference ('alis' a file, 'hndl' a handle).
#pragma once

#include "host/HostTypes.h"

namespace lvp {

// Registers the data handler components; the component registry calls it once as it starts.
void RegisterDataHandlers();

}  // namespace lvp
