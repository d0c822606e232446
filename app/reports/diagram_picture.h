#pragma once

#include "app/main_window/main_diagram.h"
#include "platform/report/report_document.h"

namespace dravik {

// The diagram as the reports show it: the large plot (curves 6 wide, markers 15 x 15 with a
// border of 3, no NOCT curve) recorded as vectors at the moment of the call, drawn with its
// proportions into the report's picture. The window's diagram stays as it is.
ReportPicture PreparePicture(MainDiagram& diagram);

// The style of the report picture.
DiagramOutputStyle ReportPictureStyle();

}  // namespace dravik
