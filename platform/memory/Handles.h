// Host memory: relocatable handles reached by double indirection, and blocks.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

// The error of the calling thread's last memory operation.
void SetLastAllocError(lv::OSErr error);

// Handles made and released by the host application itself.
LVP_API lv::Handle NewHandleFromBytes(const void* bytes, int32_t size);
LVP_API void DisposeHandle(lv::Handle h);
LVP_API int32_t HandleSize(lv::Handle h);
LVP_API bool HandlePinned(lv::Handle h);

// Whether a handle moves on every growth (set by the build; tests may switch it).
LVP_API void SetHandlesMoveOnGrow(bool move);

}  // namespace lvp
