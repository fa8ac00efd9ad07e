// The instance storage of the three components, allocated zero-filled by their Open.
#pragma once

#include "host/HostTypes.h"
#include "timedtext/TeXmlImportState.h"

namespace lv {

struct MFH_State;

struct Eat3GPPInstance {
  ComponentInstance self;
  uint32_t hostFlags;
  uint8_t hostFlagsSet;
  FourCC brand;              // steers the import; set by Open, changed by imports, never reset
  Handle movieBox;           // the file's 'moov' box, from the scan to the hand-off to the rewriter
  Handle tsmlBox;            // the TSML uuid box of the last scan
  Handle propBox;            // the property uuid box of the last scan
  MFH_State* fragmentState;  // a fragmented import still in progress
};

struct ImportAMRInstance {
  ComponentInstance self;
  Handle soundDescription;  // built during one import
  uint32_t dataOffset;      // where the AMR data begin; 0 until SetDataWindow
  uint32_t dataLimit;       // end limit of the data, 0 for none
  uint32_t dataEnd;         // end of the data for the current import
  uint32_t dataLength;      // dataEnd - dataOffset
};

struct EatTx3gInstance {
  ComponentInstance self;
  TeXmlImportState state;
  uint32_t mediaCreationTimeScale;  // 600 from opening on
  Handle documentHandle;            // lent for selector 1, owned for selector 16
  uint8_t fileName[256];            // length-prefixed
};

}  // namespace lv
