/*
 * Reads and writes the desktop's association of SUI files with this program under the XDG
 * conventions. GetAssociatedProgram gets the extension's mime type through the replaceable
 * mime_type_of, finds the default desktop entry in the mimeapps.list files (DefaultApplication,
 * DesktopFileOf) and strips its Exec value down to a program path. RegisterFileType first records
 * in a Snapshot every file and folder it may touch. It then writes the desktop entry, a mime
 * package when needed and the mimeapps.list default, and runs the update tools through run_tool.
 * On any failure it calls Restore, which puts the recorded state back.
 */
#include "app/main_window/file_type_registration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <vector>

#include "platform/whole_file_writer.h"

namespace dravik {

namespace {

// Splits a colon-separated variable and skips empty entries. "a::b" gives [a, b], and an unset or
// all-empty variable gives the fallback.
QStringList PathList(const char* variable, const QStringList& fallback) {
  const QString value = qEnvironmentVariable(variable);
  QStringList paths = value.split(u':', Qt::SkipEmptyParts);
  return paths.isEmpty() ? fallback : paths;
}

QString PathOr(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  return value.isEmpty() ? fallback : value;
}

// Returns nullopt for a missing path, a folder or a file that cannot be opened, and an empty array
// for an empty file. Snapshot relies on this difference to delete files that did not exist before.
std::optional<QByteArray> ReadFile(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// Creates the parent folder first, because WriteWholeFile is only given the file path.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error = nullptr) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    if (error)
      *error = QDir::toNativeSeparators(path) + QStringLiteral(": cannot create the folder");
    return false;
  }
  return WriteWholeFile(path, bytes, error);
}

// The values of `key` in `section` of a key file (desktop entry, mimeapps.list).
QString KeyFileValue(const QByteArray& content, const QString& section, const QString& key) {
  // Keeps track of the current section name. The first line in `section` whose trimmed key equals
  // `key` wins, and a line that starts with "=" (eq of 0) is never a match.
  QString current;
  for (const QString& raw : QString::fromUtf8(content).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      current = line.mid(1, line.size() - 2);
    } else if (current == section) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
    }
  }
  return QString();
}

// What a command changes, kept so that a failure can put it all back.
class Snapshot {
 public:
  // Stores the content, or nullopt when the file is absent, so that Restore can either rewrite or
  // delete it.
  void TakeFile(const QString& path) { files_.push_back({path, ReadFile(path)}); }
  // Records the folder itself so that Restore can later delete files that appear in it without
  // having been taken, such as new caches.
  void TakeTree(const QString& dir) {
    trees_.push_back(dir);
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
      TakeFile(it.next());
  }
  // Walks up to the first existing ancestor and collects the missing folders from the top down.
  // With only /h/.local present, /h/.local/share/mime/packages adds /h/.local/share, then
  // .../mime, then .../mime/packages. They are recorded even when mkpath fails.
  bool MakePath(const QString& dir) {
    QStringList missing;
    for (QString d = QDir::cleanPath(dir); !QFileInfo::exists(d); d = QFileInfo(d).path())
      missing.prepend(d);
    created_dirs_ << missing;
    return QDir().mkpath(dir);
  }
  // The order matters: new files in the trees go first, then the taken files come back, then the
  // created folders, which rmdir can only remove once they are empty.
  void Restore() {
    for (const QString& tree : trees_) {
      QDirIterator it(tree, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString path = it.next();
        if (!Taken(path)) QFile::remove(path);
      }
    }
    for (const auto& [path, bytes] : files_) {
      if (bytes) {
        // A file whose content is unchanged is left alone.
        if (ReadFile(path) != bytes) WriteFile(path, *bytes);
      } else if (QFileInfo(path).isFile()) {
        QFile::remove(path);
      }
    }
    // Deepest first, because each folder was recorded after its parent. A folder that still holds
    // files stays.
    for (auto it = created_dirs_.rbegin(); it != created_dirs_.rend(); ++it)
      QDir().rmdir(*it);
  }

 private:
  bool Taken(const QString& path) const {
    for (const auto& f : files_) {
      if (f.first == path) return true;
    }
    return false;
  }
  std::vector<std::pair<QString, std::optional<QByteArray>>> files_;
  QStringList trees_;
  QStringList created_dirs_;
};

// The user's mimeapps.list with `mime_type` defaulting to `desktop_id`; other lines kept.
QByteArray WithDefault(const QByteArray& content, const QString& mime_type,
                       const QString& desktop_id) {
  // Drops the empty last element that a final newline produces, so the join below adds exactly one
  // newline back.
  QStringList lines = QString::fromUtf8(content).split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  const QString entry = mime_type + u'=' + desktop_id + u';';
  const QString section = QStringLiteral("[Default Applications]");
  int section_line = -1;
  bool in_section = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // Any section header after ours ends the search. A key found only later in the file does not
    // count as ours.
    if (line.startsWith(u'[')) {
      if (in_section) break;
      in_section = line == section;
      if (in_section) section_line = i;
    } else if (in_section && line.section(u'=', 0, 0).trimmed() == mime_type) {
      lines[i] = entry;
      return (lines.join(u'\n') + u'\n').toUtf8();
    }
  }
  // Without the section, it is appended after a blank line. Empty content gives "[Default
  // Applications]\n<type>=dravik.desktop;\n". With the section, the entry goes directly under its
  // header.
  if (section_line < 0) {
    if (!lines.isEmpty()) lines << QString();
    lines << section << entry;
  } else {
    lines.insert(section_line + 1, entry);
  }
  return (lines.join(u'\n') + u'\n').toUtf8();
}

}  // namespace

// Each variable falls back to the default named by the XDG Base Directory specification when it is
// unset or empty.
XdgFolders XdgFolders::FromEnvironment() {
  const QString home = QDir::homePath();
  XdgFolders f;
  f.data_home = PathOr("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
  f.config_home = PathOr("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
  f.data_dirs =
      PathList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
  f.config_dirs = PathList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
  return f;
}

FileTypeRegistration::FileTypeRegistration() {
  // Matches by extension only, so "x." plus the extension need not exist. The database's default
  // type (application/octet-stream) means unknown and gives "".
  mime_type_of = [](const QString& file_name) {
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(file_name, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
  };
  // Waits up to 60 s. A program that cannot start, crashes, times out or exits non-zero counts as
  // a failure.
  run_tool = [](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  };
}

// Escapes for the shell's double quotes, then doubles "%" for the Exec field codes, then doubles
// backslashes for the key-file string. For example, /opt/x$y becomes "/opt/x\\$y" %f.
QString FileTypeRegistration::ExecLine(const QString& program) {
  QString quoted;
  for (const QChar c : program) {
    // Inside double quotes these four take a backslash.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  quoted.replace(u'%', QStringLiteral("%%"));
  // The value is a desktop-entry string: its backslashes are escaped once more.
  quoted.replace(u'\\', QStringLiteral("\\\\"));
  return u'"' + quoted + QStringLiteral("\" %f");
}

// The user's data folder is searched first, so its entry shadows a system one with the same id.
std::optional<QString> FileTypeRegistration::DesktopFileOf(const QString& desktop_id) const {
  QStringList dirs{folders.data_home};
  dirs << folders.data_dirs;
  for (const QString& dir : dirs) {
    const QString path = dir + QStringLiteral("/applications/") + desktop_id;
    if (QFileInfo(path).isFile()) return path;
  }
  return std::nullopt;
}

// Lists in lookup order: config_home, config_dirs, then the applications folder of data_home and
// of each data_dirs entry. An id without a desktop file is skipped and the next one is tried.
std::optional<QString> FileTypeRegistration::DefaultApplication(const QString& mime_type) const {
  QStringList lists{folders.config_home + QStringLiteral("/mimeapps.list")};
  for (const QString& dir : folders.config_dirs)
    lists << dir + QStringLiteral("/mimeapps.list");
  lists << folders.data_home + QStringLiteral("/applications/mimeapps.list");
  for (const QString& dir : folders.data_dirs)
    lists << dir + QStringLiteral("/applications/mimeapps.list");
  // The defaults first, in the order of the lists; then the added associations.
  for (const char* section : {"Default Applications", "Added Associations"}) {
    for (const QString& list : lists) {
      const std::optional<QByteArray> content = ReadFile(list);
      if (!content) continue;
      const QString ids = KeyFileValue(*content, QString::fromLatin1(section), mime_type);
      for (const QString& id : ids.split(u';', Qt::SkipEmptyParts)) {
        if (const std::optional<QString> file = DesktopFileOf(id.trimmed())) return file;
      }
    }
  }
  return std::nullopt;
}

// Without mime_type_of, or without a known type or default, the result is "". Our own Exec
// "\"/opt/dravik\" %f" is cut to "\"/opt/dravik\" " at the "%", loses its leading quote, and the
// loop then drops the blank and the last quote, leaving /opt/dravik.
QString FileTypeRegistration::GetAssociatedProgram(const QString& extension) const {
  const QString mime_type = mime_type_of ? mime_type_of(QStringLiteral("x.") + extension) : "";
  if (mime_type.isEmpty()) return QString();
  const std::optional<QString> desktop_file = DefaultApplication(mime_type);
  if (!desktop_file) return QString();
  QString program = KeyFileValue(ReadFile(*desktop_file).value_or(QByteArray()),
                                 QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
  const qsizetype percent = program.indexOf(u'%');
  if (percent >= 0) program.truncate(percent);
  if (program.startsWith(u'"')) program.remove(0, 1);
  if (program.endsWith(u'"')) program.chop(1);
  while (!program.isEmpty() && (program.back() == u' ' || program.back() == u'"'))
    program.chop(1);
  return program;
}

bool FileTypeRegistration::RegisterFileType(const QString& extension, const QString& program,
                                            QString* error) {
  if (error) error->clear();
  const QString existing = mime_type_of ? mime_type_of(QStringLiteral("x.") + extension) : "";
  // The own type and package are used only when the system has no type for the extension. An
  // existing type gets the default but no package.
  const bool own_type = existing.isEmpty();
  const QString mime_type = own_type ? QString::fromLatin1(kOwnMimeType) : existing;
  const QString applications = folders.data_home + QStringLiteral("/applications");
  const QString mime_dir = folders.data_home + QStringLiteral("/mime");
  const QString desktop_file = applications + u'/' + QString::fromLatin1(kDesktopFile);
  const QString package =
      mime_dir + QStringLiteral("/packages/") + QString::fromLatin1(kMimePackage);
  const QString mimeapps = folders.config_home + QStringLiteral("/mimeapps.list");

  // The snapshot is taken before anything is written. Taking whole trees lets Restore remove files
  // the update tools create.
  Snapshot before;
  before.TakeFile(desktop_file);
  before.TakeFile(mimeapps);
  before.TakeTree(applications);
  if (own_type) before.TakeTree(mime_dir);

  const QByteArray entry = QStringLiteral(
                               "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Version=1.0\n"
                               "Name=Dravik\n"
                               "Comment=KYVO IV-curve measurements\n"
                               "Exec=%1\n"
                               "Terminal=false\n"
                               "Categories=Science;Electronics;\n"
                               "MimeType=%2;\n")
                               .arg(ExecLine(program), mime_type)
                               .toUtf8();
  // The glob is lower case: shared-mime-info matches it without regard to case.
  const QByteArray mime_package = QStringLiteral(
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                                      "shared-mime-info\">\n"
                                      "  <mime-type type=\"%1\">\n"
                                      "    <comment>KYVO measurement</comment>\n"
                                      "    <glob pattern=\"*.%2\"/>\n"
                                      "  </mime-type>\n"
                                      "</mime-info>\n")
                                      .arg(mime_type, extension.toLower())
                                      .toUtf8();
  // Each step runs only if every step before it succeeded. Only a failing WriteFile fills `error`;
  // a failing MakePath or tool leaves it empty.
  bool ok = before.MakePath(applications) && WriteFile(desktop_file, entry, error);
  if (ok && own_type)
    ok = before.MakePath(QFileInfo(package).path()) && WriteFile(package, mime_package, error);
  if (ok) {
    // The current mimeapps.list, or an empty one, is rewritten with our default added or replaced.
    ok = before.MakePath(folders.config_home) &&
         WriteFile(mimeapps,
                   WithDefault(ReadFile(mimeapps).value_or(QByteArray()), mime_type,
                               QString::fromLatin1(kDesktopFile)),
                   error);
  }
  // The mime database is rebuilt only when our own package was written.
  if (ok && own_type) ok = run_tool(QStringLiteral("update-mime-database"), {mime_dir});
  if (ok) ok = run_tool(QStringLiteral("update-desktop-database"), {applications});
  if (!ok) {
    // The caches were taken with the files: all comes back as it was.
    before.Restore();
    return false;
  }
  return true;
}

}  // namespace dravik
