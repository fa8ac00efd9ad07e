// A test switch of the host: makes the N-th data handler read, the N-th host allocation or the
// N-th allocation of the plug-in library from now fail as a real failure would, so that every
// failure an import can meet is reachable. Unarmed, nothing changes.
#pragma once

#include <cstdint>

#include "platform/PlatformApi.h"

namespace lvp {

enum class Fault : int {
  kDataRead,           // a read by the 'alis' or 'hndl' data handler answers ioErr
  kAllocation,         // a handle, block, movie model or base service allocation answers memFullErr
  kLibraryAllocation,  // an operator new of the plug-in library's own code throws std::bad_alloc
};

// Counts the occasions of the fault from now on and makes the `nth` (from 1) fail; 0 only
// counts. Arming again starts a new count.
LVP_API void ArmFault(Fault fault, int64_t nth);
// Stops counting and failing; the count stays readable.
LVP_API void DisarmFault(Fault fault);
// The occasions counted since the fault was last armed, the failed one included.
LVP_API int64_t FaultOccasions(Fault fault);

}  // namespace lvp
