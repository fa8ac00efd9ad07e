// The header boxes of a movie resource, read through their one definition (base/HeaderBoxes.h)
// and checked as the builder takes them.
#pragma once

#include "base/HeaderBoxes.h"
#include "host/HostTypes.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {

// Each answers -2002 for a box that ends before the last field the builder reads: the movie
// header's matrix, the track header's height, the media header's language, the handler
// reference's handler type (the fields after those may be missing); for a version above 1 (the
// handler reference has one layout whatever its version); or for a time scale that is 0 or does
// not fit a signed 32-bit number.
[[nodiscard]] lv::OSErr ReadMovieHeader(const ResourceBox& box, lv::MovieHeaderBox& header);
[[nodiscard]] lv::OSErr ReadTrackHeader(const ResourceBox& box, lv::TrackHeaderBox& header);
[[nodiscard]] lv::OSErr ReadMediaHeader(const ResourceBox& box, lv::MediaHeaderBox& header);
[[nodiscard]] lv::OSErr ReadHandlerReference(const ResourceBox& box, lv::HandlerBox& handler);

// A movie's or a track's matrix as the host keeps it.
lv::MatrixRecord MatrixOf(const lv::MatrixFields& fields);

}  // namespace lvp::resource
