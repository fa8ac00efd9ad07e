// The movie's box before its matrix: the size that a new text track takes by default.
#pragma once

#include "host/HostTypes.h"

namespace lv {

// The movie box mapped back through an invertible non-identity movie matrix, moved to 0, 0.
Rect MovieNaturalBox(Movie movie);

}  // namespace lv
