// A number as decimal text, made with the host's string services.
#pragma once

#include <cstdint>

#include "host/HostResources.h"

namespace lv {

// The ASCII digits of value, with a minus sign when it is negative, in a new handle. When the
// string services cannot make them the handle stays null and the result is 0; an error of
// making the handle is returned.
OSErr DecimalText(int32_t value, UniqueHandle* text);

}  // namespace lv
