#pragma once

namespace dravik {

// Cuts the segment (x1, y1)-(x2, y2) to the box [left, right] x [top, bottom] in floating
// point, so that a segment whose ends lie far outside keeps its direction. False when
// nothing of it lies in the box (or a coordinate is not finite).
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top,
                 double right, double bottom);

}  // namespace dravik
