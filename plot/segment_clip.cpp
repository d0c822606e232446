/*
 * Clips a segment to an axis-aligned box with the Liang-Barsky parameter method: the interval [t0,
 * t1] of the parametric line is narrowed edge by edge, then the ends are moved to the surviving
 * parameters.
 */
#include "plot/segment_clip.h"

#include <cmath>

namespace dravik {

bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top,
                 double right, double bottom) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return false;
  }
  // Liang-Barsky: the segment is p(t) = p1 + t (p2 - p1), 0 <= t <= 1.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0;
  double t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to this edge and outside it
      continue;
    }
    // An edge the segment enters (p < 0) raises t0 and one it leaves lowers t1; when t0 would pass
    // t1 the segment misses the box.
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are computed from the saved start, so rewriting x1 and y1 cannot skew the new
  // end.
  const double sx = x1;
  const double sy = y1;
  if (t1 < 1) {
    x2 = sx + t1 * dx;
    y2 = sy + t1 * dy;
  }
  if (t0 > 0) {
    x1 = sx + t0 * dx;
    y1 = sy + t0 * dy;
  }
  return true;
}

}  // namespace dravik
