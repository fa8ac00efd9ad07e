// The host's error codes for the system's file errors.
#pragma once

#include "host/HostErrors.h"

namespace lvp {

inline constexpr lv::OSErr kIoErr = -36;
inline constexpr lv::OSErr kFileNotFoundErr = lv::kFnfErr;
inline constexpr lv::OSErr kNotAFileErr = -1302;

lv::OSErr OSErrFromErrno(int error);

}  // namespace lvp
