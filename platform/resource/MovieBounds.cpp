/*
 * Finds the whole-pixel rectangle around the transformed corners of the tracks that count, keeping
 * running extremes in double precision and rounding once at the end.
 */
#include "platform/resource/MovieBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lvp::resource {
namespace {

struct Point {
  double x, y;
};

double FixedValue(lv::Fixed value) {
  // 16.16 fixed point: 0x00018000 is 98304 / 65536 = 1.5.
  return double(value) / 65536.0;
}

// A point as a row vector times the matrix {a b u; c d v; tx ty w}.
Point Transformed(Point p, const lv::MatrixRecord& m) {
  const auto& r = m.matrix;
  return {p.x * FixedValue(r[0][0]) + p.y * FixedValue(r[1][0]) + FixedValue(r[2][0]),
          p.x * FixedValue(r[0][1]) + p.y * FixedValue(r[1][1]) + FixedValue(r[2][1])};
}

int16_t Clamped(double value) {
  constexpr double kMin = std::numeric_limits<int16_t>::min();
  constexpr double kMax = std::numeric_limits<int16_t>::max();
  // Clamped before the cast, since converting a double beyond the range of int16_t is undefined.
  return int16_t(std::clamp(value, kMin, kMax));
}

}  // namespace

lv::Rect MovieBoundsOf(const lv::MovieRecord& movie) {
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  for (const auto& track : movie.Tracks()) {
    double width = FixedValue(track->Width());
    double height = FixedValue(track->Height());
    if (!track->Enabled() || width <= 0 || height <= 0) continue;
    // A rotation or mirroring can put any corner at an extreme, so two opposite ones would not do.
    for (Point corner : {Point{0, 0}, Point{width, 0}, Point{0, height}, Point{width, height}}) {
      Point p = Transformed(Transformed(corner, track->Matrix()), movie.Matrix());
      // The first corner seeds all four sides; otherwise the initial zeros would stretch the box
      // to the origin.
      left = any ? std::min(left, p.x) : p.x;
      right = any ? std::max(right, p.x) : p.x;
      top = any ? std::min(top, p.y) : p.y;
      bottom = any ? std::max(bottom, p.y) : p.y;
      any = true;
    }
  }
  if (!any) return {};
  return {Clamped(std::floor(top)), Clamped(std::floor(left)), Clamped(std::ceil(bottom)),
          Clamped(std::ceil(right))};
}

}  // namespace lvp::resource
