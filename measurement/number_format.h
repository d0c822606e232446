#pragma once

#include <QString>

namespace dravik {

// The one place where the program turns numbers into fixed-point text. An exact tie rounds
// away from zero (0.125 with 2 decimals gives 0.13); values that only look like ties in
// decimal (2.675 is stored as 2.67499...) round by their exact binary value. No group
// separators; "-0.00" is written "0.00"; NaN and infinities give "NAN", "INF", "-INF".

// Fixed-point text with exactly `decimals` decimals (0..30) and "." as separator.
QString FormatFixed(double x, int decimals);

// FormatFixed, right-aligned with blanks to at least `width` characters.
QString FloatToShortStr(double x, int width, int decimals);

// FloatToShortStr with "," as decimal separator.
QString FloatToShortStrDE(double x, int width, int decimals);

}  // namespace dravik
