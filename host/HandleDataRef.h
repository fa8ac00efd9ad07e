// Data references to data held in memory: a 'hndl' reference is a handle holding the handle of
// the data.
#pragma once

#include <cstring>

#include "host/HostOperations.h"

namespace lv {

// On success *dataRef is a new handle (the caller's) that refers to `data`.
inline OSErr MakeHandleDataRef(Handle data, Handle* dataRef) {
  Handle made = nullptr;
  if (OSErr error = HostAllocHandle(sizeof data, &made)) {
    HostReleaseHandle(made);
    return error;
  }
  std::memcpy(*made, &data, sizeof data);
  *dataRef = made;
  return 0;
}

}  // namespace lv
