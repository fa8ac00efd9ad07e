// The host's error codes for the system's file errors.
#pragma once

#include "host/HostTypes.h"

namespace lvp {

lv::OSErr OSErrFromErrno(int error);

}  // namespace lvp
