// The picture size of an MPEG-4 visual configuration (ISO/IEC 14496-2: visual object sequence,
// visual object and video object layer headers), with the tools this system cannot present
// refused.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

// Width and height of the first video object layer of `config`. 0, or -2010 with warnings
// against the target naming the cause (see Mpeg4Warnings.h). A layer that is not rectangular
// carries no size: *width and *height keep what the caller put there.
OSErr ReadVisualDimensions(Handle config, ComponentInstance warningTarget, uint16_t* width,
                           uint16_t* height);

}  // namespace lv
