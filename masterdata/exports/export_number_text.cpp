/*
 * Formats a float as export text: fixed notation with four decimals, or right-aligned in ten
 * characters with decimals dropped until the number fits.
 */
#include "masterdata/exports/export_number_text.h"

#include <cmath>

#include "platform/workbook/workbook.h"

namespace dravik {

namespace {
constexpr int kDecimals = 4;
constexpr int kWidth = 10;
}  // namespace

QString ExportFixed(float value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return QString::number(static_cast<double>(value), 'f', kDecimals);
}

QString ExportFixedTen(float value) {
  if (std::isfinite(value)) {
    // Tries 4, 3, …, 0 decimals: 123456.5 gives "123456.5000", which is 11 characters, then
    // "123456.500", which fits; 1e10 is 11 characters even with no decimals and becomes stars.
    for (int decimals = kDecimals; decimals >= 0; --decimals) {
      const QString text = QString::number(static_cast<double>(value), 'f', decimals);
      if (text.size() <= kWidth) return text.rightJustified(kWidth, u' ');
    }
  }
  return QString(kWidth, u'*');
}

}  // namespace dravik
