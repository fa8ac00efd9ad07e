// The IDs of the importers' MIME type lists: 'mime' resources that lvimporters.manifest.json
// registers under the same IDs.
#pragma once

#include "host/HostTypes.h"

namespace lv::component {

constexpr FourCC kMimeResourceType = MakeFourCC("mime");

constexpr int16_t kMime3gppList = -18461;  // 3GPP, and every brand without a list of its own
constexpr int16_t kMime3gpp2List = -18800;
constexpr int16_t kMimeAmcList = -18801;
constexpr int16_t kMimeAmrList = -18443;
constexpr int16_t kMimeTimedTextList = -18455;

}  // namespace lv::component
