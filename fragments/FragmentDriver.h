// The fragment import's entries that the 3GPP importer reaches: MFH_Import at the end of an
// import, MFH_Idle and MFH_LoadState from its idle and load-state selectors, MFH_Dispose from
// Close; and the driver's own steps.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

// The fragment import of a 3GPP import: keeps the state and the data handler in the instance
// (*closeDataHandler false, 0x20 in *outFlags) while fragments remain to be read.
OSErr MFH_Import(Handle movieResource, FourCC majorBrand, DataHandler dataHandler, Movie movie,
                 int32_t inFlags, int32_t* outFlags, MFH_State** stateSlot,
                 Boolean* closeDataHandler);
// The idle selector: goes on with pending fragments; result flag 0x40 once there are none. An
// error ends the fragment import, as it does in MFH_Import, and is answered only when it fails
// the import (MFH_FailsImport), so that a file gives the same result read at once or arriving.
OSErr MFH_Idle(MFH_State* state, int32_t inFlags, int32_t* outFlags);
// Whether an error of the fragment import fails the whole import: a read that failed or memory
// that ran out, without which the movie would lack samples without a word. Errors of the
// fragments' contents leave the movie with what the fragments before them added.
bool MFH_FailsImport(OSErr error);
// The load-state selector: 10000 while fragments are pending, else 100000.
OSErr MFH_LoadState(MFH_State* state, int32_t* value);
// Releases the state with all it holds, and the data handler when it owns it; none is accepted.
void MFH_Dispose(MFH_State* state);

// A state with its trace open (as the preferences say), or the error of making it.
OSErr MFH_Create(MFH_State** state);
OSErr MFH_Start(MFH_State* state);

}  // namespace lv
