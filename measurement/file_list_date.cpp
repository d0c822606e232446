/*
 * Converts a measurement's date text into a serial date-time, counting days since 30 December 1899
 * plus the fraction of the day, and turns such a number into the list text "yyyy-MM-dd  hh:mm:ss".
 * FileListDateTime tries the fixed-place reading first and then falls back to
 * ParseInstrumentDateTime. Both readers use 0 to mark an unreadable text.
 */
#include "measurement/file_list_date.h"

#include <QDate>
#include <QTime>
#include <cmath>

#include "measurement/util.h"

namespace dravik {

namespace {

// Day 0 of the serial count, so daysTo from here gives the whole-day part directly.
const QDate kSerialDayZero(1899, 12, 30);
constexpr int kSecondsPerDay = 86400;

bool Number(QStringView text, int from, int length, int& value) {
  bool ok = false;
  value = text.mid(from, length).toInt(&ok);
  return ok;
}

}  // namespace

namespace {

double FixedPlaceDateTime(QStringView DatumDerMessung) {
  QString text = DatumDerMessung.toString();
  // Collapsing the double blank puts the time at characters 11..18 whether the text had one blank
  // or two, so 19 characters hold every field.
  if (text.size() >= 12 && text[10] == u' ' && text[11] == u' ') text.remove(10, 1);
  if (text.size() < 19) return 0;
  int day, month, year, hour, minute, second;
  if (!Number(text, 0, 2, day) || !Number(text, 3, 2, month) || !Number(text, 6, 4, year) ||
      !Number(text, 11, 2, hour) || !Number(text, 14, 2, minute) || !Number(text, 17, 2, second))
    return 0;
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  // toInt accepts values such as month 13 or hour 25; the date and time checks reject them.
  if (!date.isValid() || !time.isValid()) return 0;
  // Example: "24.03.2010  12:00:00" gives 40261 days plus 43200000 ms / 86400000 ms, which is
  // 40261.5.
  return static_cast<double>(kSerialDayZero.daysTo(date)) +
         static_cast<double>(time.msecsSinceStartOfDay()) / (kSecondsPerDay * 1000.0);
}

}  // namespace

double FileListDateTime(QStringView DatumDerMessung) {
  const double fixed = FixedPlaceDateTime(DatumDerMessung);
  if (fixed != 0) return fixed;
  // The instrument writes "dd.mm.yy hh:mm": without this every measured file would show 1899.
  double serial = 0;
  return ParseInstrumentDateTime(DatumDerMessung, serial) ? serial : 0;
}

QString FileListDateText(double serial) {
  // NaN or infinity shows as day zero, 1899-12-30 00:00:00.
  if (!std::isfinite(serial)) serial = 0;
  const double days = std::floor(serial);
  // Rounding can reach 86400 for a fraction near 1, and that overflow is carried into the date. So
  // 0.999999 gives 86400 s, which becomes the next day at 00:00:00.
  const qint64 seconds = std::llround((serial - days) * kSecondsPerDay);
  const QDate date = kSerialDayZero.addDays(static_cast<qint64>(days) + seconds / kSecondsPerDay);
  const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds % kSecondsPerDay));
  return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  ") +
         time.toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace dravik
