// Whether data are a movie file in the host's own form, for the reader's validation.
#pragma once

#include <cstdint>

#include "base/BoxReader.h"

namespace lvp::moviefile {

// A file whose major brand is 'qt  ' is; a file with another brand is not. A file without a
// file type box is when its movie box is compressed (only the host's form compresses one) or
// when a handler reference in it names the host's component types ('mhlr', 'dhlr'), which ISO
// files leave 0. Data that cannot be read are not.
bool IsHostMovieFile(lv::BoxSource& source, uint64_t fileSize);

}  // namespace lvp::moviefile
