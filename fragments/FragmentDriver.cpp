#include "fragments/FragmentDriver.h"

#include "host/HostOperations.h"

namespace lv {

constexpr int32_t kImportComplete = 0x40;
constexpr int32_t kLoadStatePlaying = 10000;
constexpr int32_t kLoadStateComplete = 100000;

OSErr MFH_Idle(MFH_State* state, int32_t, int32_t* outFlags) {
  if (outFlags) *outFlags = (!state || state->done) ? kImportComplete : 0;
  return 0;
}

OSErr MFH_LoadState(MFH_State* state, int32_t* value) {
  if (value) *value = (state && !state->done) ? kLoadStatePlaying : kLoadStateComplete;
  return 0;
}

void MFH_Dispose(MFH_State* state) {
  if (state) HostFreeBlock(reinterpret_cast<Ptr>(state));
}

}  // namespace lv
