// The walks over a fragmented file's top-level boxes: the first one, at the end of the import
// (FragmentProcess.cpp), and each later one, from an idle call (FileWalk.cpp).
#pragma once

#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

// Sizes the file, waits for all of it when the caller gives no idle time, and walks it.
OSErr MFH_ProcessFragments(MFH_State* state);
// Imports every complete 'moof' from currentOffset on; sets *foundFragment when one was read.
OSErr MFH_WalkFile(MFH_State* state, bool* foundFragment);

}  // namespace lv
