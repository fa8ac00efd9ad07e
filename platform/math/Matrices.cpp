// Transformation matrices: columns 0 and 1 in 16.16, column 2 in 2.30.
#include "platform/PlatformOps.h"

void lvp::HostIdentityMatrix(lv::MatrixRecord* matrix) {
  if (!matrix) return;
  *matrix = lv::MatrixRecord{};
  matrix->matrix[0][0] = 0x00010000;
  matrix->matrix[1][1] = 0x00010000;
  matrix->matrix[2][2] = 0x40000000;
}
