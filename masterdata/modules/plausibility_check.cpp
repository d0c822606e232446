/*
 * Checks a module's data-sheet numbers against a fixed table of bounds and formats the first
 * failure as a message line. Each test carries one function for its lower and one for its upper
 * bound. Some bounds are constants, others come from the same row: Ipmax is capped by Isc, and the
 * nominal power must lie near Upmax × Ipmax. CheckPlausibility may change MinTol in the row before
 * testing it.
 */
#include "masterdata/modules/plausibility_check.h"

#include <QVariant>

#include "measurement/number_format.h"

namespace dravik {

namespace {

// A missing or null field reads as 0.
double Value(const QSqlRecord& module, const char* field) {
  return module.value(QString::fromLatin1(field)).toDouble();
}

struct Test {
  const char* name;
  const char* field;
  std::function<double(const QSqlRecord&)> lowest;
  std::function<double(const QSqlRecord&)> highest;
};

std::function<double(const QSqlRecord&)> Fixed(double bound) {
  return [bound](const QSqlRecord&) { return bound; };
}
std::function<double(const QSqlRecord&)> Field(const char* field, double factor = 1) {
  return [field, factor](const QSqlRecord& m) { return factor * Value(m, field); };
}
// Example: Upmax 30 and Ipmax 8 give 240, so NomPow must lie between 237.6 and 242.4.
std::function<double(const QSqlRecord&)> MppPower(double factor) {
  return [factor](const QSqlRecord& m) { return factor * Value(m, "Upmax") * Value(m, "Ipmax"); };
}

}  // namespace

std::optional<PlausibilityFailure> CheckPlausibility(QSqlRecord& module,
                                                     const std::function<bool()>& negate_min_tol) {
  // Order matters: Isc and Uoc are tested before the values they cap, and only the first failure
  // is reported.
  const Test tests[] = {
      {"Isc", "Isc", Fixed(0.001), Fixed(50)},
      {"Uoc", "Uoc", Fixed(0.5), Fixed(250)},
      {"Ipmax", "Ipmax", Fixed(0.001), Field("Isc")},
      {"Upmax", "Upmax", Fixed(0.5), Field("Uoc")},
      {"Ppk", "NomPow", MppPower(0.99), MppPower(1.01)},
      {"cTI", "cTI", Fixed(0.00001), Fixed(0.005)},
      {"cTU", "cTU", Fixed(-0.009), Fixed(-0.001)},
      {"cTP", "cTP", Fixed(-0.009), Fixed(-0.001)},
      {"Toler. Plus", "PlusTol", Fixed(0), Fixed(20)},
      {"Toler. Minus", "MinTol", Fixed(-20), Fixed(0)},
  };
  for (const Test& test : tests) {
    const QString field = QString::fromLatin1(test.field);
    // Only a positive MinTol, with a callback that answers true, is negated; 3 becomes -3 and then
    // passes -20..0. If the callback declines, 3 fails as too large with bound 0.
    if (field == u"MinTol" && Value(module, "MinTol") > 0 && negate_min_tol && negate_min_tol())
      module.setValue(field, -Value(module, "MinTol"));
    const double value = Value(module, test.field);
    const double lowest = test.lowest(module);
    const double highest = test.highest(module);
    // Written so that a value that is no number fails.
    if (!(value >= lowest))
      return PlausibilityFailure{QString::fromLatin1(test.name), true, lowest};
    if (!(value <= highest))
      return PlausibilityFailure{QString::fromLatin1(test.name), false, highest};
  }
  return std::nullopt;
}

QString PlausibilityLine(const PlausibilityFailure& failure, const QString& too_small_text,
                         const QString& too_large_text, QChar decimal_point) {
  // Example: a bound of 0.005 with decimal point ',' gives "0,0050".
  return failure.name + (failure.too_small ? too_small_text : too_large_text) +
         FormatFloat(u"###0.0000", failure.bound, decimal_point) + u')';
}

}  // namespace dravik
