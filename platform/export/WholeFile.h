// Bytes an application made in full, written the way the movie writer writes: through a
// temporary file beside the path that takes its name only when complete, so that a failure
// leaves the path as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

// -48 when the path exists and may not be replaced; the write's error otherwise.
[[nodiscard]] LVP_API lv::OSErr WriteWholeFile(const std::string& path, bool replace,
                                               std::span<const uint8_t> bytes);

}  // namespace lvp
