#include "measurement/locale_number.h"

#include <cmath>

namespace dravik {

std::optional<double> ParseLocaleNumber(QStringView text, const QLocale& locale) {
  QLocale reader = locale;
  // A grouped number is refused: "1.234" typed under a comma locale is no thousand.
  reader.setNumberOptions(reader.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = reader.toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace dravik
