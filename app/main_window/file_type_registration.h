#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace dravik {

// The user's and the system's XDG folders that a file association lives in.
struct XdgFolders {
  QString data_home;        // ~/.local/share
  QString config_home;      // ~/.config
  QStringList data_dirs;    // /usr/local/share, /usr/share
  QStringList config_dirs;  // /etc/xdg

  static XdgFolders FromEnvironment();
};

// Registers SUI files with the desktop the XDG way: a desktop entry for the program, a mime
// type for "*.sui" where the system has none, and the program as the type's default.
class FileTypeRegistration {
 public:
  static constexpr const char* kDesktopFile = "dravik.desktop";
  static constexpr const char* kOwnMimeType = "application/x-dravik-sui";
  static constexpr const char* kMimePackage = "dravik-sui.xml";

  XdgFolders folders = XdgFolders::FromEnvironment();
  // The mime type of a file name by its extension; "" for none (QMimeDatabase in the program).
  std::function<QString(const QString& file_name)> mime_type_of;
  // Runs a desktop tool; false when it could not run or failed.
  std::function<bool(const QString& program, const QStringList& arguments)> run_tool;

  FileTypeRegistration();

  // The program the desktop opens "*.<extension>" files with: the Exec of the type's default
  // application, from the first "%" on dropped, then a leading and a trailing double quote,
  // then trailing blanks and double quotes. "" when there is none.
  QString GetAssociatedProgram(const QString& extension) const;

  // Writes the desktop entry (Exec: the quoted `program` and %f), the mime package when
  // "*.<extension>" has no type yet, the default in the user's mimeapps.list, and runs the
  // desktop's database updates. On any failure everything this changed is put back; a file
  // that could not be written is named in `error` with the reason.
  bool RegisterFileType(const QString& extension, const QString& program, QString* error = nullptr);

  // The desktop entry's Exec for `program`.
  static QString ExecLine(const QString& program);

 private:
  std::optional<QString> DesktopFileOf(const QString& desktop_id) const;
  std::optional<QString> DefaultApplication(const QString& mime_type) const;
};

}  // namespace dravik
