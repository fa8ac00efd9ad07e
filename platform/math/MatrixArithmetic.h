// The host's classification of matrices (HostGetMatrixType).
#pragma once

#include <cstdint>

namespace lvp {

enum MatrixType : int16_t {
  kIdentityMatrixType = 0,
  kTranslateMatrixType = 1,    // moves only
  kScaleMatrixType = 2,        // scales, and may move
  kLinearMatrixType = 3,       // rotates or skews too
  kPerspectiveMatrixType = 4,  // u, v or w differ from 0, 0, 1
};

}  // namespace lvp
