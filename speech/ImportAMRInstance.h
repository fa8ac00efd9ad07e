// The instance storage of the AMR import component, allocated zero-filled by its Open.
#pragma once

#include "host/HostTypes.h"

namespace lv {

struct ImportAMRInstance {
  ComponentInstance self;
  Handle soundDescription;  // built during one import
  uint32_t dataOffset;      // where the AMR data begin; 0 until SetDataWindow
  uint32_t dataLimit;       // end limit of the data, 0 for none
  uint32_t dataEnd;         // end of the data for the current import
  uint32_t dataLength;      // dataEnd - dataOffset
};

}  // namespace lv
