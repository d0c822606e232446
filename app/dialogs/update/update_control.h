#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>
#include <vector>

namespace dravik {

// Where the control file lies below the update server's address.
inline constexpr QStringView kUpdateControlPath = u"/download/_DravikUpd/Dravik.inf";
// No control file is larger; a longer answer is no control file.
inline constexpr qint64 kMaxControlFileSize = 64 * 1024;
// No file of an update is larger.
inline constexpr qint64 kMaxUpdateFileSize = 512LL * 1024 * 1024;

using ProgramVersion = std::array<int, 4>;

// "1.2.3.4": exactly four numbers 0..65535.
std::optional<ProgramVersion> ParseProgramVersion(const QString& text);
QString FormatProgramVersion(const ProgramVersion& version);

// One file of an update.
struct UpdateFile {
  QString name;  // relative to the program's folder, with "/"
  QUrl url;      // https only
  qint64 size = 0;
  QByteArray sha256;     // 32 bytes
  bool archive = false;  // a tar or CAB archive whose entries are installed
};

// The control file on the update server: an INI file with the section [Update] (Version,
// Date dd/mm/yyyy, Time hh:nn) and one section per file (Name, Url, Size, Sha256, Archive).
struct UpdateControl {
  ProgramVersion version{};
  QDateTime released;
  std::vector<UpdateFile> files;
};

// The control file read from `text`; relative Urls are taken relative to `base` (the control
// file's own address). Anything wrong refuses the whole file, with the reason in `error`.
std::optional<UpdateControl> ParseUpdateControl(const QByteArray& text, const QUrl& base,
                                                QString& error);

// A file name that stays inside the folder it is taken relative to: not empty, not absolute,
// no drive, no "..", no backslash, no empty or "." component.
bool IsSafeRelativePath(const QString& name);

}  // namespace dravik
