#pragma once

#include <QString>

namespace dravik {

// Numbers as the export files write them: fixed notation with 4 decimals and a point.

// The full number ("40.6250", "-3.0000"); "NAN", "INF" or "-INF" for one that is not finite.
QString ExportFixed(float value);

// The number right-aligned in 10 characters, as the dBase fields and the SDF columns hold it.
// A number too wide loses decimals until it fits; one that still does not fit, or that is not
// finite, gives ten "*", so that no column ever shifts or shows another number.
QString ExportFixedTen(float value);

}  // namespace dravik
