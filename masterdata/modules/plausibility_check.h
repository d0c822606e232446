#pragma once

#include <QChar>
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

namespace dravik {

// The first value of a data sheet that lies outside its bounds.
struct PlausibilityFailure {
  QString name;  // as the message names it: "Isc", "Ppk", "Toler. Minus", ...
  bool too_small = false;
  double bound = 0;  // the bound it broke
};

// Tests the data-sheet values of `module` (a Mod_Data row) in a fixed order, bounds inclusive,
// and stops at the first that fails. Before the minus tolerance is tested, a positive MinTol is
// offered to `negate_min_tol`; when that answers true, MinTol in `module` is negated.
std::optional<PlausibilityFailure> CheckPlausibility(QSqlRecord& module,
                                                     const std::function<bool()>& negate_min_tol);

// The line that reports `failure`: name + `too_small_text` or `too_large_text` + the bound
// with four decimals + ")".
QString PlausibilityLine(const PlausibilityFailure& failure, const QString& too_small_text,
                         const QString& too_large_text, QChar decimal_point);

}  // namespace dravik
