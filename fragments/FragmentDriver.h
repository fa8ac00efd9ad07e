// The fragment import's entries that the 3GPP importer's selectors reach.
#pragma once

#include "host/HostTypes.h"

namespace lv {

// The state of a fragmented import still in progress; lives in the importer instance.
struct MFH_State {
  uint8_t done;  // every fragment of the file has been read
};

// The idle selector: goes on with pending fragments; result flag 0x40 once there are none.
OSErr MFH_Idle(MFH_State* state, int32_t inFlags, int32_t* outFlags);
// The load-state selector: 10000 while fragments are pending, else 100000.
OSErr MFH_LoadState(MFH_State* state, int32_t* value);
// Releases the state; none is accepted.
void MFH_Dispose(MFH_State* state);

}  // namespace lv
