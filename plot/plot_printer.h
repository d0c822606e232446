#pragma once

#include "platform/report/page_printer.h"

namespace dravik {

// Plot printouts and reports share one printer seam.
using PlotPrinter = PagePrinter;
using SystemPlotPrinter = SystemPagePrinter;

}  // namespace dravik
