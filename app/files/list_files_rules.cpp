/*
 * Turns a measurement record's date text into a date-time and formats it for the list. It also
 * derives the power value the list shows, trying the stored Pm, then Um × Im, then the best point
 * product.
 */
#include "app/files/list_files_rules.h"

#include <cmath>

#include "measurement/measurement_state.h"

namespace dravik {

namespace {

QDateTime ZeroDateTime() {
  // The fallback for every date text that cannot be used. It is earlier than any real measurement,
  // so such files sort first.
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

bool Number(QStringView text, int& value) {
  bool ok = false;
  value = text.toInt(&ok);
  return ok;
}

}  // namespace

QDateTime FileDateTime(const MessDatenTyp02& record) {
  QString text = record.DatumDerMessung.Text();
  // With two blanks after the date, the time starts at index 12. Removing one blank restores the
  // single-blank layout whose fields the parser reads at fixed positions.
  if (text.size() >= 12 && text.at(10) == QLatin1Char(' ') && text.at(11) == QLatin1Char(' ')) {
    text.remove(10, 1);
  }
  if (text.size() < 19) return ZeroDateTime();
  const QStringView t(text);
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  // Fixed positions: day 0–1, month 3–4, year 6–9, hour 11–12, minute 14–15, second 17–18. The
  // separators between them are not checked.
  if (!Number(t.mid(0, 2), day) || !Number(t.mid(3, 2), month) || !Number(t.mid(6, 4), year) ||
      !Number(t.mid(11, 2), hour) || !Number(t.mid(14, 2), minute) ||
      !Number(t.mid(17, 2), second)) {
    return ZeroDateTime();
  }
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid()) return ZeroDateTime();
  return QDateTime(date, time, Qt::UTC);
}

QString FileDateText(const QDateTime& date_time) {
  return date_time.toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss"));
}

double ListedPm(const MeasurementState& state) {
  // A non-zero stored Pm wins, even if it is negative.
  if (state.Pm != 0) return state.Pm;
  const MessDatenTyp02& m = state.MessDaten02;
  if (m.Um > 0 && m.Im > 0) return m.Um * m.Im;
  double largest = 0;
  // With no points the loop is skipped and the result is 0. Products that are non-finite or not
  // positive never raise it.
  const int last = state.LastPoint();
  for (int i = 0; i <= last; ++i) {
    const double p = static_cast<double>(m.Wert_U[i]) * static_cast<double>(m.Wert_I[i]);
    if (std::isfinite(p) && p > largest) largest = p;
  }
  return largest;
}

}  // namespace dravik
