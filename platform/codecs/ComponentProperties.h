// Component properties: host components that have any answer them through this interface;
// every other component, data handlers and plug-ins included, has none.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lvp {

class ComponentPropertySource {
 public:
  virtual ~ComponentPropertySource() = default;
  // As HostComponentGetProperty answers: 0, or an error; sizeUsed may be null.
  virtual lv::ComponentResult GetProperty(lv::FourCC propertyClass, lv::FourCC propertyID,
                                          uint32_t valueSize, void* value, uint32_t* sizeUsed) = 0;
};

}  // namespace lvp
