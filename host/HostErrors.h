// The system's result codes as constants, from host/ErrorCodes.def.
#pragma once

#include "host/HostTypes.h"

namespace lv {

#define LV_ERROR(constant, code, name, sentence) constexpr OSErr constant = code;
#define LV_COMPONENT_RESULT(constant, code, name, sentence) \
  constexpr ComponentResult constant = ComponentResult(code);
#include "host/ErrorCodes.def"

}  // namespace lv
