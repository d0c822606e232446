/*
 * Helpers shared across the program: reading the instrument's date-time text into serial day
 * values and converting those back, trimming and tag stripping, shortening paths for display,
 * finding standard and default folders, waiting while events are processed, and building the
 * version string. ParseInstrumentDateTime splits at the first blank and passes each half, trimmed
 * by TrimmedBlanks, to ReadDate or ReadTime, both built on ReadNumber; the result then goes
 * through DateTimeToSerial. SerialBaseDate is day 0 for both serial conversions. ShortenFileName
 * calls CutFirstFolder repeatedly until the path fits.
 */
#include "measurement/util.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>

namespace dravik {

namespace {

// Serial day 0; for example, 1.5 is 1899-12-31 12:00.
QDate SerialBaseDate() {
  return QDate(1899, 12, 30);
}

// Non-negative decimal number of 1 to `max_digits` digits, nothing else.
std::optional<int> ReadNumber(QStringView text, int max_digits) {
  // At most four digits are allowed, so `value` cannot overflow. Signs, blanks and empty parts are
  // refused.
  if (text.isEmpty() || text.size() > max_digits) return std::nullopt;
  int value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

// "dd.mm.yy" (also one-digit day and month, or a four-digit year).
std::optional<QDate> ReadDate(QStringView text, int reference_year) {
  const auto parts = text.split(u'.');
  if (parts.size() != 3) return std::nullopt;
  const auto day = ReadNumber(parts[0], 2);
  const auto month = ReadNumber(parts[1], 2);
  auto year = ReadNumber(parts[2], 4);
  if (!day || !month || !year) return std::nullopt;
  // With reference year 2024 the window starts at 1974: "10" gives (10 - 1974) % 100 = -64, then
  // +100 and %100 give 36, so 2010; "80" gives 1980. Three- and four-digit years are taken as
  // written.
  if (parts[2].size() <= 2) {
    // The century that puts the year within [reference - 50, reference + 49].
    const int first = reference_year - 50;
    *year = first + ((*year - first) % 100 + 100) % 100;
  }
  // QDate rejects impossible dates such as 31.02.
  const QDate date(*year, *month, *day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

// "hh:mm", optionally with ":ss".
std::optional<QTime> ReadTime(QStringView text) {
  const auto parts = text.split(u':');
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  const auto hour = ReadNumber(parts[0], 2);
  const auto minute = ReadNumber(parts[1], 2);
  const auto second = parts.size() == 3 ? ReadNumber(parts[2], 2) : std::optional<int>(0);
  if (!hour || !minute || !second) return std::nullopt;
  // QTime rejects out-of-range parts, so "24:00" fails.
  const QTime time(*hour, *minute, *second);
  if (!time.isValid()) return std::nullopt;
  return time;
}

// Codes below 33 are space and the control characters; an all-blank text yields an empty view.
QStringView TrimmedBlanks(QStringView text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].unicode() < 33)
    --end;
  qsizetype begin = 0;
  while (begin < end && text[begin].unicode() < 33)
    ++begin;
  return text.sliced(begin, end - begin);
}

// Removes the first folder of a folder part ("\a\b\" becomes "\...\b\"), dropping an
// earlier "...\" first.
void CutFirstFolder(QString& folder, QChar separator) {
  const QString ellipsis = QStringLiteral("...") + separator;
  // A lone separator becomes empty. On the next call, "\...\b\" becomes "\...\": the old ellipsis
  // is removed, then "b\" is cut. A part with no separator left, such as "...\" itself, becomes
  // empty.
  if (folder == QString(separator)) {
    folder.clear();
    return;
  }
  const bool rooted = folder.startsWith(separator);
  if (rooted) folder.remove(0, 1);
  if (folder.startsWith(ellipsis)) folder.remove(0, ellipsis.size());
  const qsizetype next = folder.indexOf(separator);
  folder = next >= 0 ? ellipsis + folder.mid(next + 1) : QString();
  if (rooted) folder.prepend(separator);
}

}  // namespace

QString GetExeVersion() {
  QStringList parts = QStringLiteral(DRAVIK_VERSION).split(u'.');
  while (parts.size() < 4)
    parts.append(QStringLiteral("0"));
  QStringList numbers;
  for (qsizetype i = 0; i < 4; ++i)
    numbers.append(QString::number(parts[i].toUInt()));
  return numbers.join(u'.');
}

bool RunningOnWow64() {
#if defined(Q_OS_WIN)
  return QSysInfo::WordSize == 32 && QSysInfo::currentCpuArchitecture().contains(u"64");
#else
  return false;
#endif
}

QString StripTags(QStringView text) {
  QString result = text.toString();
  // Each pass searches again from the start of what is left. The '>' is looked for only after the
  // '<', so an earlier '>' stays.
  for (qsizetype open = result.indexOf(u'<'); open >= 0; open = result.indexOf(u'<')) {
    const qsizetype close = result.indexOf(u'>', open + 1);
    if (close < 0) {
      result.truncate(open);  // an unfinished tag runs to the end
      break;
    }
    result.remove(open, close - open + 1);
  }
  return result;
}

bool ParseInstrumentDateTime(QStringView text, double& date_time) {
  return ParseInstrumentDateTime(text, date_time, QDate::currentDate().year());
}

bool ParseInstrumentDateTime(QStringView text, double& date_time, int reference_year) {
  // A blank at the very start leaves an empty date part, which fails.
  const qsizetype blank = text.indexOf(u' ');
  if (blank < 0) return false;
  const auto date = ReadDate(TrimmedBlanks(text.first(blank)), reference_year);
  const auto time = ReadTime(TrimmedBlanks(text.sliced(blank + 1)));
  if (!date || !time) return false;
  date_time = DateTimeToSerial(QDateTime(*date, *time));
  return true;
}

double DateTimeToSerial(const QDateTime& date_time) {
  const double days = static_cast<double>(SerialBaseDate().daysTo(date_time.date()));
  const double fraction = date_time.time().msecsSinceStartOfDay() / 86'400'000.0;
  // Days before the base count down while the time of day still counts up (-1.25 is
  // 1899-12-29 06:00).
  return days < 0 ? days - fraction : days + fraction;
}

QDateTime SerialToDateTime(double serial) {
  const double days = std::trunc(serial);
  // A day count must fit the integer it is converted to (and no calendar goes that far).
  if (!std::isfinite(serial) || std::fabs(days) >= 0x1p62) return {};
  // The fraction is taken unsigned, mirroring DateTimeToSerial: -1.25 gives days -1, date
  // 1899-12-29 and 21,600,000 ms, which is 06:00.
  auto ms = std::llround(std::fabs(serial - days) * 86'400'000.0);
  QDate date = SerialBaseDate().addDays(static_cast<qint64>(days));
  // For example, 0.99999999999 rounds to 86,400,000 ms and becomes 00:00 of the next day.
  if (ms >= 86'400'000) {  // rounded up to the next midnight
    date = date.addDays(1);
    ms = 0;
  }
  // Date and time of day, not time elapsed since midnight: on the days the clocks change
  // the two differ by an hour.
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString SpecialFolderPath(int folder_id) {
  QStandardPaths::StandardLocation location;
  switch (folder_id) {
    case kFolderDocuments:
      location = QStandardPaths::DocumentsLocation;
      break;
    case kFolderAppData:
      location = QStandardPaths::GenericConfigLocation;
      break;
    case kFolderCommonAppData:
      location = QStandardPaths::GenericDataLocation;
      break;
    default:
      return {};
  }
  QString path = QStandardPaths::writableLocation(location);
  // Trailing '/' characters are dropped, but a lone root "/" is kept; an empty writable location
  // stays empty.
  while (path.size() > 1 && path.endsWith(u'/'))
    path.chop(1);
  return path;
}

DefaultFolder MakeDefaultDataFolder(const QString& documents, const QString& home) {
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return {documents, false};
  // mkpath runs only when `documents` is not already a directory; if it fails, the result falls
  // back to `home` with created false.
  if (!documents.isEmpty() && QDir().mkpath(documents)) return {documents, true};
  return {home, false};
}

QString DocumentsOrHomeFolder() {
  const QString documents = SpecialFolderPath(kFolderDocuments);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void WaitWithMessages(Clock& clock, unsigned ms) {
  // When the application is already terminating, no step is taken at all.
  if (clock.Terminating()) return;
  const std::int64_t start = clock.NowMs();
  do {
    clock.SleepMs(10);
    clock.ProcessEvents(PumpMode::AllEvents);
    if (clock.Terminating()) return;
  } while (clock.NowMs() - start < static_cast<std::int64_t>(ms));
}

void WaitWithMessages(unsigned ms) {
  WaitWithMessages(DefaultClock(), ms);
}

QString TrimBlanks(QStringView text) {
  return TrimmedBlanks(text).toString();
}

std::string_view TrimControlAndBlanks(std::string_view text) {
  // The unsigned cast keeps bytes of 128 and above, which a signed char would see as negative,
  // from being trimmed.
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
    text.remove_suffix(1);
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33)
    text.remove_prefix(1);
  return text;
}

QString AddBackslash(QStringView path) {
  QString result = path.toString();
  // An empty path becomes "/".
  if (!result.endsWith(u'/')) result.append(u'/');
  return result;
}

QString ShortenFileName(int max_length, QStringView path) {
  const QString native = QDir::toNativeSeparators(path.toString());
  return ShortenFileName(max_length, native, QDir::separator());
}

QString ShortenFileName(int max_length, QStringView path, QChar separator) {
  if (path.size() <= max_length) return path.toString();
  const bool has_drives = separator == u'\\';
  // With no separator (and, for drives, no ':') split is -1: folder is empty, the loop never runs,
  // and an over-long name comes back whole.
  qsizetype split = path.lastIndexOf(separator);
  if (has_drives) split = std::max(split, path.lastIndexOf(u':'));
  QString folder = path.first(split + 1).toString();
  const QString name = path.sliced(split + 1).toString();
  QString drive;
  if (has_drives && folder.size() >= 2 && folder[0].isLetter() && folder[1] == u':') {
    drive = folder.first(2);
    folder.remove(0, 2);
  }
  const QString lone_ellipsis = separator + QStringLiteral("...") + separator;
  QString result = drive + folder + name;
  // Cutting can lengthen the text before it shortens it. "C:\a\b\c\f.txt" (14) with max 12 becomes
  // "C:\...\b\c\f.txt" (16), then "C:\...\c\f.txt" (14), then "C:\...\f.txt" (12), where the loop
  // stops.
  while ((!folder.isEmpty() || !drive.isEmpty()) && result.size() > max_length) {
    // After the lone ellipsis, the drive goes and "..." plus separator stays; the next
    // CutFirstFolder empties that, which leaves the name alone.
    if (folder == lone_ellipsis) {
      drive.clear();
      folder = QStringLiteral("...") + separator;
    } else if (folder.isEmpty()) {
      drive.clear();
    } else {
      CutFirstFolder(folder, separator);
    }
    result = drive + folder + name;
  }
  return result;
}

}  // namespace dravik
