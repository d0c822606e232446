#pragma once

#include <QLocale>
#include <QStringView>
#include <optional>

namespace dravik {

// A number typed into a box, read with the locale's decimal separator. Blanks around it are
// ignored; a group separator, an exponent with the wrong separator, anything else and an
// empty box give nothing.
std::optional<double> ParseLocaleNumber(QStringView text, const QLocale& locale = QLocale());

}  // namespace dravik
