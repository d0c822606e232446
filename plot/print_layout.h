#pragma once

#include "plot/plot_types.h"

namespace dravik {

// The page arithmetic of the plot print preview.

// The largest rectangle with the proportions aspect_w : aspect_h inside `area`, centred:
// the full height when the full width would make it too high, otherwise the full width.
PlotRect FitRect(double aspect_w, double aspect_h, const PlotRect& area);

// A plot smaller than 100 x 75 pixels is enlarged, proportions kept, to at least that size.
void EnlargeToMinimum(int& w, int& h);

// Matches w x h to the proportions `aspect` (width / height), changing the smaller side.
void MatchAspect(int& w, int& h, double aspect);

// The printable area on the miniature page: the page inset by 5 % on every side (at least
// one pixel).
PlotRect PrintableArea(const PlotRect& page);

// Where the picture `image` placed on the miniature `page` lands on a printer page of
// page_w x page_h printer pixels.
PlotRect PrinterTarget(const PlotRect& page, const PlotRect& image, int page_w, int page_h);

}  // namespace dravik
