/*
 * Runs an update without a window. CheckForUpdate fetches and parses the control file into
 * control_, and FilesToUpdate compares it with the installed files. Stage downloads and verifies
 * the chosen files into a temporary folder inside the program's folder, and Install hands staged_
 * to the installer. Calls go in that order. Stage drops any earlier staging first, and Install
 * drops the staging afterwards, whether or not it succeeds. Every step writes a line to the
 * optional log.
 */
#include "app/dialogs/update/web_update.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QTextStream>

#include "app/dialogs/update/archive_reader.h"

namespace dravik {

namespace {

bool NetworkReachable() {
  // No backend or no instance means the state is unknown, and the check is tried anyway.
  if (QNetworkInformation::instance() == nullptr && !QNetworkInformation::loadDefaultBackend())
    return true;
  const QNetworkInformation* info = QNetworkInformation::instance();
  if (info == nullptr) return true;
  const auto r = info->reachability();
  // Only Disconnected and Local count as offline; Unknown, Site and Online let the check go on.
  return r != QNetworkInformation::Reachability::Disconnected &&
         r != QNetworkInformation::Reachability::Local;
}

bool IsNewer(const ProgramVersion& offered, const ProgramVersion& installed) {
  return offered > installed;
}

}  // namespace

// An empty result never equals a 32-byte digest, so a missing or unreadable installed file counts
// as differing.
QByteArray FileSha256(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result();
}

WebUpdate::WebUpdate(WebUpdateSettings settings)
    : settings_(std::move(settings)), installer_(settings_.program_folder) {
  reachable = NetworkReachable;
}

WebUpdate::~WebUpdate() = default;

void WebUpdate::Log(const QString& line) const {
  if (settings_.log_file.isEmpty()) return;
  QFile log(settings_.log_file);
  if (!log.open(QIODevice::Append | QIODevice::Text)) return;
  QTextStream out(&log);
  out << QDateTime::currentDateTime().toString(Qt::ISODate) << u' ' << line << u'\n';
}

WebUpdate::Check WebUpdate::CheckForUpdate(QString& error) {
  // Cleared first so that a failed check leaves no earlier control file behind; FilesToUpdate then
  // returns nothing.
  control_.reset();
  // An empty reachable skips the test.
  if (reachable && !reachable()) {
    error = QStringLiteral("no network");
    Log(QStringLiteral("check: no network"));
    return Check::Offline;
  }
  QBuffer body;
  body.open(QIODevice::WriteOnly);
  Log(QStringLiteral("check: ") + settings_.control_url.toDisplayString());
  if (!downloader_.Fetch(settings_.control_url, kMaxControlFileSize, false, body, error)) {
    Log(QStringLiteral("check failed: ") + error);
    return Check::Failed;
  }
  std::optional<UpdateControl> control =
      ParseUpdateControl(body.data(), settings_.control_url, error);
  if (!control) {
    error = QStringLiteral("control file: ") + error;
    Log(QStringLiteral("check failed: ") + error);
    return Check::Failed;
  }
  control_ = std::move(control);
  const bool newer = IsNewer(control_->version, settings_.installed);
  Log(QStringLiteral("offered %1, installed %2")
          .arg(FormatProgramVersion(control_->version), FormatProgramVersion(settings_.installed)));
  return newer ? Check::Newer : Check::UpToDate;
}

std::vector<UpdateFile> WebUpdate::FilesToUpdate() const {
  std::vector<UpdateFile> files;
  if (!control_) return files;
  for (const UpdateFile& f : control_->files) {
    // An archive's digest is of the archive, not of any installed file, so archives are always
    // taken.
    if (!f.archive && FileSha256(settings_.program_folder + u'/' + f.name) == f.sha256) continue;
    files.push_back(f);
  }
  return files;
}

bool WebUpdate::Stage(const std::vector<UpdateFile>& files, QString& error) {
  Discard();
  // XXXXXX becomes a unique suffix. Placing the folder inside the program's folder keeps staged
  // files next to their targets for the installer's renames.
  staging_ = std::make_unique<QTemporaryDir>(settings_.program_folder +
                                             QStringLiteral("/.dravik-update-XXXXXX"));
  if (!staging_->isValid()) {
    error = QStringLiteral("cannot create a staging folder in %1: %2")
                .arg(QDir::toNativeSeparators(settings_.program_folder), staging_->errorString());
    staging_.reset();
    Log(QStringLiteral("update failed: ") + error);
    return false;
  }
  for (const UpdateFile& file : files) {
    if (!StageFile(file, error)) {
      Log(QStringLiteral("update failed: ") + error);
      Discard();
      return false;
    }
  }
  return true;
}

bool WebUpdate::StageFile(const UpdateFile& file, QString& error) {
  const QString downloads = staging_->filePath(QStringLiteral("downloads"));
  const QString tree = staging_->filePath(QStringLiteral("files"));
  if (!QDir().mkpath(downloads) || !QDir().mkpath(tree)) {
    error = QStringLiteral("cannot write the staging folder");
    return false;
  }
  // Archives go to downloads/1.archive, 2.archive and so on. archives_ is never reset, so these
  // names stay unique across stagings. Plain files land in the tree under their own checked name.
  const QString download = file.archive ? downloads + QStringLiteral("/%1.archive").arg(++archives_)
                                        : tree + u'/' + file.name;
  if (!QDir().mkpath(QFileInfo(download).absolutePath())) {
    error = QStringLiteral("cannot write the staging folder");
    return false;
  }
  QFile out(download);
  // NewOnly fails rather than overwrite a file that is already staged.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    error = QStringLiteral("cannot write %1").arg(download);
    return false;
  }
  Log(QStringLiteral("download ") + file.url.toDisplayString());
  downloader_.on_progress = [this, &file](qint64 received, qint64 size) {
    if (on_file_progress) on_file_progress(file.name, received, size);
  };
  const bool fetched = downloader_.Fetch(file.url, file.size, true, out, error);
  // The callback refers to file, so it is dropped before file can go out of scope.
  downloader_.on_progress = nullptr;
  out.close();
  if (!fetched) return false;
  // Hashed after close, so every written byte is in the file being read.
  if (FileSha256(download) != file.sha256) {
    error = QStringLiteral("%1: the checksum does not match").arg(file.name);
    return false;
  }
  if (!file.archive) {
    staged_.push_back({download, file.name});
    return true;
  }
  QStringList entries;
  if (!ExtractUpdateArchive(download, tree, kMaxUpdateFileSize, entries, error)) {
    error = QStringLiteral("%1: %2").arg(file.name, error);
    return false;
  }
  for (const QString& entry : entries)
    staged_.push_back({tree + u'/' + entry, entry});
  return true;
}

bool WebUpdate::Install(QString& error) {
  const bool installed = staging_ != nullptr && installer_.Install(staged_, error);
  // Set after the call, so it replaces the error only when nothing was staged.
  if (staging_ == nullptr) error = QStringLiteral("nothing staged");
  // Counted before Discard clears staged_.
  Log(installed ? QStringLiteral("installed %1 files").arg(staged_.size())
                : QStringLiteral("install failed: ") + error);
  Discard();
  return installed;
}

void WebUpdate::Discard() {
  staged_.clear();
  staging_.reset();  // removes the folder
}

}  // namespace dravik
