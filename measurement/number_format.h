#pragma once

#include <QChar>
#include <QLocale>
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

// A number in a picture format, as the diagrams' labels are written:
//   "0"  a digit that is always written     "#"  a digit written only when significant
//   "."  the decimal separator (the first one; written only when decimals follow)
//   ","  anywhere: group the integer digits by thousands
//   "E+", "E-", "e+", "e-" followed by up to four "0": scientific notation; "+" always
//        writes the exponent's sign, "-" only a minus
//   'text' or "text"  written as it stands;  ";"  separates the sections for positive,
//        negative and zero values
// Any other character is written as it stands. Rounding is FormatFixed's (an exact tie goes
// away from zero); a value that rounds to zero loses its minus. An empty format, or a value
// of 1e18 or more in a fixed format, gives FormatGeneral.
QString FormatFloat(QStringView format, double value, QChar decimal_point = QLatin1Char('.'),
                    QChar group_separator = QLatin1Char(','));

// The general number format: at most 15 significant digits without trailing zeros, fixed-point
// for 0.00001 <= |value| < 1e15, otherwise scientific with "E" and the bare exponent
// ("1.5E-6", "2E20").
QString FormatGeneral(double value, QChar decimal_point = QLatin1Char('.'));

// The separators of a locale as the formats above take them: the first character of each,
// "." and "," where the locale has none.
QChar DecimalPointOf(const QLocale& locale);
QChar GroupSeparatorOf(const QLocale& locale);

}  // namespace dravik
