// Reading a movie resource through the builder's caller, who alone knows its size.
#pragma once

#include <cstdint>
#include <vector>

#include "host/HostTypes.h"

namespace lvp::resource {

// Bytes asked of the reader at a time: a declared size is only ever believed as far as the
// reader has delivered.
constexpr uint32_t kResourcePiece = 64 * 1024;

// The payload of the resource's first top-level 'moov' atom, read in pieces; atoms before it
// are passed over by their sizes. -2002 when there is no movie atom or the resource ends
// before one of its atoms does; other errors of the reader are returned as it gives them.
[[nodiscard]] lv::OSErr ReadMovieAtom(lv::MovieResourceReader reader, void* source,
                                      std::vector<uint8_t>& payload);

}  // namespace lvp::resource
