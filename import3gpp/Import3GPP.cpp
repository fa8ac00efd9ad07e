#include "import3gpp/Import3GPP.h"

#include "host/HostErrors.h"

namespace lv {

// The movie import flow is not in this build yet: every call says so.
ComponentResult Import3GPP(Eat3GPPInstance*, Handle, FourCC, Movie, Track, Track*, TimeValue,
                           TimeValue*, int32_t, int32_t* outFlags) {
  if (outFlags) *outFlags = 0;
  return kUnimplemented;
}

}  // namespace lv
