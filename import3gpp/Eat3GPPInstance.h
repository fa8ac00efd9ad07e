// The instance storage of the 3GPP import component, allocated zero-filled by its Open.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

struct Eat3GPPInstance {
  ComponentInstance self;
  uint32_t hostFlags;
  uint8_t hostFlagsSet;
  FourCC brand;              // steers the import; set by Open, changed by imports, never reset
  Handle movieBox;           // the file's 'moov' box, from the scan to the hand-off to the rewriter
  int64_t movieBoxOffset;    // the file offset for which offset 0 of movieBox stands
  Handle tsmlBox;            // the TSML uuid box of the last scan
  Handle propBox;            // the property uuid box of the last scan
  MFH_State* fragmentState;  // a fragmented import still in progress
};

}  // namespace lv
