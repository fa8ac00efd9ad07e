// A compressed movie box: a 'moov' whose 'cmov' holds the compression ('dcom') and, in 'cmvd',
// the size of the movie box it inflates to and the compressed bytes. The host reads zlib
// streams (RFC 1950).
#pragma once

#include <cstdint>
#include <vector>

#include "base/ByteCursor.h"
#include "base/ParseFailure.h"
#include "host/HostTypes.h"

namespace lvp::moviefile {

// Whether the movie box's payload holds a compressed movie box.
bool IsCompressed(lv::ByteCursor moovPayload);

// The movie box that the payload inflates to, header included, in `movie`: never more bytes
// than 'cmvd' declares, and only a stream that ends at exactly that many. -2002 with `failure`
// (its offsets from the start of the file, in which the payload begins at `payloadOffset`)
// for another compression, a stream that does not inflate to the declared size, or bytes that
// are not one movie box; -108 when memory runs out.
[[nodiscard]] lv::OSErr InflateMovieBox(lv::ByteCursor moovPayload, uint64_t payloadOffset,
                                        std::vector<uint8_t>& movie, lv::ParseFailure& failure);

}  // namespace lvp::moviefile
