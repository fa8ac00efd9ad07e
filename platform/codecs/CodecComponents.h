// The host's own codec components, such as the AVC decoder ('imdc' / 'avc1').
#pragma once

#include "host/HostTypes.h"

namespace lvp {

constexpr lv::FourCC kHostManufacturer = lv::MakeFourCC("krvo");

// Registers them; the component registry calls it once as it starts.
void RegisterCodecComponents();

}  // namespace lvp
