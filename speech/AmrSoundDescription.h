// The host sound description of AMR narrow-band speech (3GPP TS 26.244 decoder information).
#pragma once

#include "host/HostTypes.h"

namespace lv {

constexpr int32_t kAmrSoundDescriptionSize = 107;

// Builds the description in a new handle; on failure stores none and returns the error.
OSErr BuildAmrSoundDescription(Handle* description);

}  // namespace lv
