/*
 * Writes a day count since 1899-12-30, whose fraction is the time of day, as text in a picture
 * format. FormatDateTime splits the number into a QDate and a QTime, then walks the format once.
 * On that pass it copies quoted text, matches am/pm and a/p, and measures each run of one letter
 * with RunLength to pick a field and its width. A flag carried from step to step tells whether an
 * m run follows an hour and so means minutes. Names, whole dates and separators come from the
 * given locale.
 */
#include "plot/date_time_format.h"

#include <QDate>
#include <QTime>
#include <cmath>

#include "measurement/number_format.h"

namespace dravik {

namespace {

// Counts how many characters from i equal the lowercase letter, ignoring case, so "Dd" and "dd"
// both give 2.
int RunLength(QStringView s, qsizetype i, char16_t letter) {
  int n = 0;
  while (i + n < s.size() && s[i + n].toLower() == QChar(letter))
    ++n;
  return n;
}

bool StartsWithNoCase(QStringView s, qsizetype i, QStringView word) {
  return s.mid(i).startsWith(word, Qt::CaseInsensitive);
}

// The separator a locale's date or time format uses: its first character that is no letter,
// quote or blank.
QChar SeparatorIn(const QString& format, QChar fallback) {
  for (const QChar c : format) {
    if (!c.isLetter() && c != u'\'' && !c.isSpace()) return c;
  }
  return fallback;
}

QString Padded(int value, int width) {
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

}  // namespace

QString FormatDateTime(QStringView format, double date_time, const QLocale& locale) {
  // Beyond the years 1..9999 there is no calendar date to write.
  if (!std::isfinite(date_time) || std::fabs(date_time) > 2958466.0) {
    // NaN, infinity and out-of-range values fall back to plain number text.
    return FormatGeneral(date_time);
  }
  double day = std::trunc(date_time);
  // The fraction is taken by magnitude, so -1.25 gives day -1 and a quarter day, 21600000 ms,
  // which is 06:00 on 1899-12-29.
  auto ms = static_cast<qint64>(std::llround(std::fabs(date_time - day) * 86400000.0));
  // Rounding can reach a full day (0.9999999999 rounds to 86400000 ms); that carries into the day,
  // away from zero, and leaves 00:00.
  if (ms >= 86400000) {
    ms -= 86400000;
    day += date_time < 0 ? -1 : 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(day));
  const QTime time = QTime(0, 0).addMSecs(static_cast<int>(ms));
  // The 12-hour clock applies to every h in the format as soon as either marker appears anywhere
  // in it.
  const bool twelve_hours = format.contains(u"am/pm", Qt::CaseInsensitive) ||
                            format.contains(u"a/p", Qt::CaseInsensitive);

  QString out;
  bool after_hour = false;  // an "m" right after an hour means minutes
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    const char16_t lower = c.toLower().unicode();
    if (c == u'\'' || c == u'"') {
      // An unterminated quote takes the rest of the format as text.
      qsizetype end = i + 1;
      while (end < format.size() && format[end] != c)
        ++end;
      out += format.mid(i + 1, end - i - 1);
      i = std::min(end + 1, format.size());
      continue;
    }
    if (StartsWithNoCase(format, i, u"am/pm")) {
      out += time.hour() < 12 ? locale.amText() : locale.pmText();
      i += 5;
      continue;
    }
    if (StartsWithNoCase(format, i, u"a/p")) {
      out += QLatin1Char(time.hour() < 12 ? 'a' : 'p');
      i += 3;
      continue;
    }
    // Only letters form runs; any other character is handled alone.
    const int n = (lower >= u'a' && lower <= u'z') ? RunLength(format, i, lower) : 1;
    switch (lower) {
      case u'd':
        // d and dd pad the day to one or two digits; 3 and 4 give weekday names, 5 or more the
        // locale's whole short or long date.
        if (n == 1 || n == 2) out += Padded(date.day(), n);
        if (n == 3) out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        if (n == 4) out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        if (n == 5) out += locale.toString(date, QLocale::ShortFormat);
        if (n >= 6) out += locale.toString(date, QLocale::LongFormat);
        break;
      case u'm':
        // In "hh:mm" the colon keeps the flag set, so mm writes minutes; mm with no hour before it
        // writes the month.
        if (after_hour) {
          out += Padded(time.minute(), std::min(n, 2));
        } else if (n <= 2) {
          out += Padded(date.month(), n);
        } else {
          out +=
              locale.monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        }
        break;
      case u'y':
        // yy keeps the last two digits, 2024 giving "24"; any longer run pads to four.
        out += n <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
        break;
      case u'h': {
        int hour = time.hour();
        // Maps 0 to 12 and 13 to 1, so midnight reads 12.
        if (twelve_hours) hour = hour % 12 == 0 ? 12 : hour % 12;
        out += Padded(hour, std::min(n, 2));
        break;
      }
      case u'n':
        out += Padded(time.minute(), std::min(n, 2));
        break;
      case u's':
        out += Padded(time.second(), std::min(n, 2));
        break;
      case u'z':
        // z pads to width 1 and zzz or longer to 3, so 45 ms gives "45" or "045".
        out += Padded(time.msec(), n >= 3 ? 3 : 1);
        break;
      case u'c':
        out += locale.toString(date, QLocale::ShortFormat);
        // The time is appended only when there is one, so a whole day number prints as a bare
        // date.
        if (ms != 0) out += QLatin1Char(' ') + locale.toString(time, QLocale::LongFormat);
        break;
      case u't':
        out += locale.toString(time, n >= 2 ? QLocale::LongFormat : QLocale::ShortFormat);
        break;
      case u'/':
        // Taken from the locale's short format rather than written literally, so a locale that
        // separates with dots gets dots.
        out += SeparatorIn(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
        break;
      case u':':
        out += SeparatorIn(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
        break;
      default:
        out += c;
        break;
    }
    // Spaces, colons and digits between an hour and m keep the minute meaning; any other character
    // ends it.
    if (lower == u'h') {
      after_hour = true;
    } else if (lower != u':' && lower != u' ' && !(lower >= u'0' && lower <= u'9')) {
      after_hour = false;
    }
    // Skips the whole run; quoted text and the am/pm markers advanced i themselves.
    i += n;
  }
  return out;
}

}  // namespace dravik
