// Result codes of the host's codec and description services.
#pragma once

#include "host/HostTypes.h"

namespace lvp {

// No installed codec handles that format.
constexpr lv::OSErr kNoCodecErr = -2520;
// A sample description has no extension of that type (or not that many).
constexpr lv::OSErr kExtensionNotFoundErr = -2521;
// The component has no property of that class and ID, or none that can be set.
constexpr lv::OSErr kPropertyNotSupportedErr = -2522;
// The property exists, but the stream does not state its value.
constexpr lv::OSErr kPropertyValueAbsentErr = -2523;

}  // namespace lvp
