#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <string_view>

#include "measurement/number_format.h"  // FloatToShortStr, FloatToShortStrDE
#include "platform/clock.h"

namespace dravik {

// Small helpers used all over the program.

// The program's version as four decimal parts joined by "." (major.minor.release.build),
// taken from the build.
QString GetExeVersion();

// True for a 32-bit process on 64-bit Windows (registry access then needs the 64-bit view);
// always false elsewhere.
bool RunningOnWow64();

// Removes every stretch from a "<" to the next ">" ("<b>Ppk</b> in W" gives "Ppk in W"). A "<"
// without a closing ">" is an unfinished tag and is dropped with the rest of the text; a ">"
// with no "<" before it is plain text.
QString StripTags(QStringView text);

// Reads the instrument's date text "dd.mm.yy hh:mm" (date and time split at the first blank)
// whatever the user's locale. `date_time` gets the serial date-time value (days since
// 1899-12-30 plus the fraction of the day). A two-digit year lies in the 100 years around
// `reference_year` (by default the current year): "10" is 2010, "80" is 1980. False, with
// `date_time` untouched, when either part is no valid date or time.
bool ParseInstrumentDateTime(QStringView text, double& date_time);
bool ParseInstrumentDateTime(QStringView text, double& date_time, int reference_year);

// Serial date-time values as stored and exchanged by the program: whole days since
// 1899-12-30 plus the fraction of the day, local time.
double DateTimeToSerial(const QDateTime& date_time);
QDateTime SerialToDateTime(double serial);

// Shell folder ids the program asks for.
inline constexpr int kFolderDocuments = 5;       // the user's documents
inline constexpr int kFolderAppData = 26;        // the user's settings
inline constexpr int kFolderCommonAppData = 35;  // database and report template

// Path of a shell folder id, without a trailing separator: 5 the documents folder, 26 the
// user's config location, 35 the user's data location. Empty for any other id.
QString SpecialFolderPath(int folder_id);

// The folder measurements and exports go to when the user has chosen none: `documents`, made
// when it is missing (a new account may have none), or `home` when it cannot be made.
// `created` tells whether this call made it.
struct DefaultFolder {
  QString path;
  bool created = false;
};
DefaultFolder MakeDefaultDataFolder(const QString& documents, const QString& home);
// The system's documents folder, or the home folder while there is none; nothing is made.
QString DocumentsOrHomeFolder();

// Waits at least `ms` milliseconds in steps of 10 ms, processing pending events after every
// step (so at least one step, even for 0 ms); returns early once the application terminates.
void WaitWithMessages(Clock& clock, unsigned ms);
void WaitWithMessages(unsigned ms);  // on DefaultClock()

// Removes trailing, then leading characters with codes below 33.
QString TrimBlanks(QStringView text);
// The same on bytes.
std::string_view TrimControlAndBlanks(std::string_view text);

// Appends the path separator ("/") unless the path already ends with one.
QString AddBackslash(QStringView path);

// Shortens a path for display to at most `max_length` characters by replacing leading
// folders with "...": C:\...\2010\Plant 7\a.SUI. When even the file name alone is too long,
// the file name alone is returned. Works on the platform's separator.
QString ShortenFileName(int max_length, QStringView path);
// The same on a given separator; with "\" a leading "X:" counts as a drive.
QString ShortenFileName(int max_length, QStringView path, QChar separator);

}  // namespace dravik
