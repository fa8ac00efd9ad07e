// The bytes a handle holds, for the movie operations that copy them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/memory/Handles.h"

namespace lvp {

// The handle must stay unchanged while the span is used.
inline std::span<const uint8_t> HandleBytes(lv::Handle h) {
  return {reinterpret_cast<const uint8_t*>(*h), size_t(HandleSize(h))};
}

}  // namespace lvp
