// The colours of a TSML document: hexadecimal attribute values in, percentages out.
#pragma once

#include "host/HostTypes.h"
#include "timedtext/TextRecords.h"

namespace lv {

// A colour as the percentages that TeXML writes: 255 gives 100, 128 gives 50.
struct ColorPercentages {
  int red;
  int green;
  int blue;
};
ColorPercentages TSML_Percentages(RGB16Color color);

// Reads a hexadecimal colour value such as #FF8000; false, with *color unchanged, for a
// value that is not pure ASCII.
bool TSML_ReadHexColor(BaseString value, RGB16Color* color);

}  // namespace lv
