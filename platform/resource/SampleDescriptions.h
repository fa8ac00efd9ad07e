// A media's sample descriptions as the host keeps them: fixed fields as native integers,
// extension boxes big-endian, as the resource stores them big-endian throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {

using DescriptionBytes = std::vector<uint8_t>;

// The entries of a sample description box in order. Video descriptions get their 86-byte fixed
// part converted by the host's video description service, sound descriptions their fixed
// fields of version 0, 1 or 2; those of other media are kept as they are. Without a box there
// are none. -2002 for an entry count that the box cannot hold, an entry shorter than the
// 16 bytes every entry has (a video entry shorter than 86, or one whose colour table passes its
// end), or one that passes the box's end; other errors of the conversion are returned.
[[nodiscard]] lv::OSErr ReadSampleDescriptions(const std::optional<ResourceBox>& stsd,
                                               lv::FourCC mediaType,
                                               std::vector<DescriptionBytes>& descriptions);

}  // namespace lvp::resource
