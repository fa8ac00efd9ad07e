// The instance storage of the timed-text import component, allocated zero-filled by its Open.
#pragma once

#include "host/HostTypes.h"
#include "timedtext/TeXmlImportState.h"

namespace lv {

struct EatTx3gInstance {
  ComponentInstance self;
  TeXmlImportState state;
  uint32_t mediaCreationTimeScale;  // 600 from opening on
  Handle documentHandle;            // lent for selector 1, owned for selector 16
  uint8_t fileName[256];            // length-prefixed
};

}  // namespace lv
