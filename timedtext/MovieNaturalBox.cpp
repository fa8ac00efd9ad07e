/*
 * Measures a movie's size with its matrix undone.
 */
#include "timedtext/MovieNaturalBox.h"

#include "host/HostOperations.h"

namespace lv {

Rect MovieNaturalBox(Movie movie) {
  Rect box{};
  HostGetMovieBounds(movie, &box);
  MatrixRecord matrix{};
  HostGetMovieMatrix(movie, &matrix);
  MatrixRecord inverse{};
  if (HostGetMatrixType(&matrix) != 0 && HostInvertMatrix(&matrix, &inverse))
    HostTransformRect(&inverse, &box);
  // Rect lists top, left, bottom, right, so the height comes before the width.
  return Rect{0, 0, int16_t(box.bottom - box.top), int16_t(box.right - box.left)};
}

}  // namespace lv
