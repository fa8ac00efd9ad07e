// A track's 'stbl' written from the host's compact tables run by run (ISO/IEC 14496-12 8.5 to
// 8.7): 'stts' from the duration runs, 'ctts' only when an offset is not 0, 'stss' only when a
// sample is not a sync sample, 'sdtp' only when a sample has dependency flags, 'stsc' from the
// layout's chunks, 'stsz' with one size when all are equal, and 'stco' or 'co64' as the
// layout's offset form says.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/ByteWriter.h"
#include "platform/export/ChunkLayout.h"
#include "platform/movie/SampleTable.h"

namespace lvp {

struct TrackPlacement {
  const ChunkLayout* layout = nullptr;
  uint32_t track = 0;  // the track's index in the layout
  const OffsetForm* form = nullptr;
};

void PutSampleTable(lv::ByteWriter& out, const SampleTable& samples,
                    std::span<const std::vector<uint8_t>> entries, const TrackPlacement& place);

}  // namespace lvp
