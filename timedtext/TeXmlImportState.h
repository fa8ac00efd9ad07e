// The parse state of a TeXML import and the model of its current sample.
#pragma once

#include "host/HostTypes.h"

namespace lv {

struct TeXmlImportState {
  TimeScale timeScale;  // the document's time scale; 600 until the document sets one
};

}  // namespace lv
