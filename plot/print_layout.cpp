/*
 * Integer arithmetic of the print preview's miniature page: fitting proportions into a rectangle,
 * enlarging small plots, insetting the printable area and scaling a placement to printer pixels,
 * all rounded through RoundHalfEven.
 */
#include "plot/print_layout.h"

#include <algorithm>
#include <cmath>

namespace dravik {

namespace {

// In the default rounding mode nearbyint rounds halves to even, so 2.5 gives 2; the clamp keeps
// the int cast defined.
int RoundHalfEven(double x) {
  return static_cast<int>(std::nearbyint(std::clamp(x, -1e9, 1e9)));
}

}  // namespace

PlotRect FitRect(double aspect_w, double aspect_h, const PlotRect& area) {
  const int w = area.Width();
  const int h = area.Height();
  // Non-positive or NaN proportions, or an empty area, return the area unchanged.
  if (!(aspect_w > 0) || !(aspect_h > 0) || w <= 0 || h <= 0) return area;
  // Example: area 488 x 328 with proportions 3 : 4 would need about 651 at full width, so the
  // height is kept and the width becomes 246.
  if (w * aspect_h / aspect_w > h) {
    const int fw = RoundHalfEven(h * aspect_w / aspect_h);
    const int left = area.Left + (w - fw) / 2;
    return {left, area.Top, left + fw, area.Bottom};
  }
  const int fh = RoundHalfEven(w * aspect_h / aspect_w);
  const int top = area.Top + (h - fh) / 2;
  return {area.Left, top, area.Right, top + fh};
}

void EnlargeToMinimum(int& w, int& h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (w >= 100 && h >= 75) return;
  const double factor = std::max(75.0 / h, 100.0 / w);
  // The added 1 keeps both sides at or above the minimum after truncation.
  w = static_cast<int>(std::trunc(w * factor)) + 1;
  h = static_cast<int>(std::trunc(h * factor)) + 1;
}

void MatchAspect(int& w, int& h, double aspect) {
  if (!(aspect > 0) || !std::isfinite(aspect)) return;
  if (h < w) {
    h = std::max(1, RoundHalfEven(w / aspect));
  } else {
    w = std::max(1, RoundHalfEven(aspect * h));
  }
}

PlotRect PrintableArea(const PlotRect& page) {
  const int dx = std::max(1, RoundHalfEven(page.Width() * 0.05));
  const int dy = std::max(1, RoundHalfEven(page.Height() * 0.05));
  return {page.Left + dx, page.Top + dy, page.Right - dx, page.Bottom - dy};
}

PlotRect PrinterTarget(const PlotRect& page, const PlotRect& image, int page_w, int page_h) {
  if (page.Width() <= 0 || page.Height() <= 0) return {};
  const int w = RoundHalfEven(static_cast<double>(page_w) * image.Width() / page.Width());
  const int h = RoundHalfEven(static_cast<double>(page_h) * image.Height() / page.Height());
  const int x =
      RoundHalfEven(static_cast<double>(page_w) * (image.Left - page.Left) / page.Width());
  const int y = RoundHalfEven(static_cast<double>(page_h) * (image.Top - page.Top) / page.Height());
  return {x, y, x + w, y + h};
}

}  // namespace dravik
