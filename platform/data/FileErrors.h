// The host's error codes for the system's file errors.
#pragma once

#include "host/HostTypes.h"

namespace lvp {

lv::OSErr OSErrFromErrno(int error);
// The same for a file being written or made.
lv::OSErr OSErrFromWriteErrno(int error);

}  // namespace lvp
