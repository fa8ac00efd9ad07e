// A movie built from the payload of a movie resource's 'moov' box.
#pragma once

#include <cstdint>
#include <span>

#include "host/HostTypes.h"
#include "platform/movie/Movie.h"

namespace lvp::resource {

// Builds the resource's tracks ('trak'; 'truk' and other children are passed over) into the
// movie, then their references to each other, the movie's user data and its box. A movie
// without tracks takes the resource's time scale and matrix; one with tracks keeps its own, and
// the resource's edits are converted to its time scale. `outside` tells whether some media
// refers to data other than `given`. -2002 for a malformed resource (no movie header among
// them), its failure recorded with the offsets of its boxes from the start of the resource, in
// which the 'moov' box lies at `offset`; on any failure the movie is left as it was.
[[nodiscard]] lv::OSErr BuildMovie(std::span<const uint8_t> movieBox, uint64_t offset,
                                   lv::MovieRecord& movie, const lvp::DataReference& given,
                                   bool& outside);

}  // namespace lvp::resource
