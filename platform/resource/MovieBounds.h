// The rectangle a movie shows: where its enabled tracks' pictures land.
#pragma once

#include "host/HostTypes.h"
#include "platform/movie/Movie.h"

namespace lvp::resource {

// The bounds of every enabled track's rectangle {0, 0, width, height} through the track's matrix
// and then the movie's, widened to whole pixels and held to 16 bits; all zero when no enabled
// track has an area. The matrices are taken as affine (their third column is not applied).
lv::Rect MovieBoundsOf(const lv::MovieRecord& movie);

}  // namespace lvp::resource
