#pragma once

#include <QLocale>
#include <QString>

namespace dravik {

// A date and time given as days since 1899-12-30 (the fraction is the time of day), written
// in a picture format: d dd ddd dddd (day, names), m mm mmm mmmm (month, names; minutes right
// after an hour), yy yyyy, h hh, n nn (minutes), s ss, z zzz (milliseconds), am/pm and a/p
// (12-hour clock), "/" and ":" (the locale's separators), 'text' and "text" as they stand.
QString FormatDateTime(QStringView format, double date_time, const QLocale& locale = QLocale());

}  // namespace dravik
