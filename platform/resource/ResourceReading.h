// Reading a movie resource through the builder's caller, who alone knows its size.
#pragma once

#include <cstdint>
#include <vector>

#include "host/HostTypes.h"

namespace lvp::resource {

// Bytes asked of the reader at a time: a declared size is only ever believed as far as the
// reader has delivered.
constexpr uint32_t kResourcePiece = 64 * 1024;

// The payload of the resource's first top-level 'moov' box, read in pieces, and the box's
// offset in the resource; boxes before it are passed over by their sizes. -2002 when there is
// no movie box or the resource ends before one of its boxes does, the failure recorded (how far
// the resource goes is then found by reads of one byte); other errors of the reader are
// returned as it gives them.
[[nodiscard]] lv::OSErr ReadMovieBox(lv::MovieResourceReader reader, void* source,
                                     std::vector<uint8_t>& payload, uint64_t& offset);

}  // namespace lvp::resource
