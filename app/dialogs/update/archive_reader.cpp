#include "app/dialogs/update/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "app/dialogs/update/update_control.h"

namespace dravik {

namespace {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

QString ArchiveError(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? QString::fromLocal8Bit(text) : QStringLiteral("unreadable archive");
}

// Opens the archive for reading with the formats and filters an update may use. Only the
// built-in decompressors: for others (lzop, lrzip, grzip, ...) libarchive would start a
// program found on the PATH, and it falls back to one for these when built without them.
ArchivePtr OpenArchive(const QString& archive_path, QString& error) {
  ArchivePtr a(archive_read_new());
  if (!a) {
    error = QStringLiteral("cannot read archives");
    return nullptr;
  }
  using Support = int (*)(archive*);
  for (const Support support : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                                archive_read_support_filter_xz}) {
    if (support(a.get()) != ARCHIVE_OK) {
      error = QStringLiteral("no built-in decompressor: ") + ArchiveError(a.get());
      return nullptr;
    }
  }
  archive_read_support_format_tar(a.get());
  archive_read_support_format_cab(a.get());
  const QByteArray path = QFile::encodeName(archive_path);
  if (archive_read_open_filename(a.get(), path.constData(), 64 * 1024) != ARCHIVE_OK) {
    error = ArchiveError(a.get());
    return nullptr;
  }
  return a;
}

// Counts the entries without unpacking anything; false when there are more than the most an
// update may hold, or the archive cannot be read to its end.
bool CountEntries(const QString& archive_path, QString& error) {
  ArchivePtr a = OpenArchive(archive_path, error);
  if (!a) return false;
  int count = 0;
  archive_entry* entry = nullptr;
  int r = ARCHIVE_OK;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    if (++count > kMaxUpdateArchiveEntries) {
      error =
          QStringLiteral("the archive holds more than %1 entries").arg(kMaxUpdateArchiveEntries);
      return false;
    }
  }
  if (r != ARCHIVE_EOF) {
    error = ArchiveError(a.get());
    return false;
  }
  return true;
}

}  // namespace

bool ExtractUpdateArchive(const QString& archive_path, const QString& folder, qint64 max_total,
                          QStringList& files, QString& error) {
  if (!CountEntries(archive_path, error)) return false;
  ArchivePtr a = OpenArchive(archive_path, error);
  if (!a) return false;
  qint64 total = 0;
  archive_entry* entry = nullptr;
  int r = ARCHIVE_OK;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const char* raw = archive_entry_pathname(entry);
    QString name = utf8 != nullptr ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(raw);
    const mode_t type = archive_entry_filetype(entry);
    const bool directory = type == AE_IFDIR;
    if (directory && name.endsWith(u'/')) name.chop(1);
    // "tar -C folder ." names every entry "./..." and the folder itself ".".
    while (name.startsWith(QLatin1String("./")))
      name.remove(0, 2);
    if (directory && (name.isEmpty() || name == u".")) continue;
    if (!IsSafeRelativePath(name)) {
      error = QStringLiteral("entry \"%1\" leaves the program's folder").arg(name);
      return false;
    }
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
        (type != AE_IFREG && !directory)) {
      error = QStringLiteral("entry \"%1\" is no plain file").arg(name);
      return false;
    }
    const QString target = folder + u'/' + name;
    if (directory) {
      if (!QDir().mkpath(target)) {
        error = QStringLiteral("cannot create \"%1\"").arg(name);
        return false;
      }
      continue;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
      error = QStringLiteral("cannot create the folder of \"%1\"").arg(name);
      return false;
    }
    QFile out(target);
    // A second entry of the same name would silently replace the first. Unbuffered: a write
    // the disk refuses fails here, not in a close that nobody checks.
    if (out.exists() ||
        !out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      error = QStringLiteral("cannot write \"%1\"").arg(name);
      return false;
    }
    char buffer[64 * 1024];
    la_ssize_t n = 0;
    while ((n = archive_read_data(a.get(), buffer, sizeof buffer)) > 0) {
      total += n;
      if (total > max_total) {
        error = QStringLiteral("the archive unpacks to more than %1 bytes").arg(max_total);
        return false;
      }
      if (out.write(buffer, n) != n) {
        error = QStringLiteral("cannot write \"%1\"").arg(name);
        return false;
      }
    }
    if (n < 0) {
      error = ArchiveError(a.get());
      return false;
    }
    // Programs stay executable; nothing gets more rights than its owner's.
    const bool executable = (archive_entry_perm(entry) & 0100) != 0;
    QFile::Permissions perms =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable) perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    out.close();
    if (out.error() != QFileDevice::NoError) {
      error = QStringLiteral("cannot write \"%1\"").arg(name);
      return false;
    }
    out.setPermissions(perms);
    files.append(name);
  }
  if (r != ARCHIVE_EOF) {
    error = ArchiveError(a.get());
    return false;
  }
  return true;
}

}  // namespace dravik
