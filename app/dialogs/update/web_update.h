#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialogs/update/update_control.h"
#include "app/dialogs/update/update_downloader.h"
#include "app/dialogs/update/update_installer.h"

namespace dravik {

struct WebUpdateSettings {
  QUrl control_url;        // the control file on the update server
  QString program_folder;  // where the files of the program are installed
  QString log_file;        // "WUPDATE.LOG" in the settings folder; empty: no log
  ProgramVersion installed{};
};

// The update itself, without a window: check the control file, choose what differs from
// the installed files, download and verify into a private staging folder inside the program's
// folder, then install by rename. Nothing in the program's folder changes before Install, and
// a failed Install leaves it as it was.
class WebUpdate {
 public:
  enum class Check { Newer, UpToDate, Offline, Failed };

  explicit WebUpdate(WebUpdateSettings settings);
  ~WebUpdate();

  UpdateDownloader& Downloader() { return downloader_; }
  UpdateInstaller& Installer() { return installer_; }

  // Whether the system has a network beyond this machine; none known: try.
  std::function<bool()> reachable;
  // The file being downloaded, bytes so far and its size.
  std::function<void(const QString& name, qint64 received, qint64 size)> on_file_progress;

  // Fetches and reads the control file; Newer when it names a higher version than the one
  // installed. Failed and Offline give the reason in `error`.
  Check CheckForUpdate(QString& error);
  const std::optional<UpdateControl>& Control() const { return control_; }

  // The files of the control file that differ from those installed (archives always).
  std::vector<UpdateFile> FilesToUpdate() const;
  // Downloads, verifies (size, SHA-256) and unpacks `files` into a fresh staging folder.
  bool Stage(const std::vector<UpdateFile>& files, QString& error);
  // Puts the staged files in place; the staging folder goes either way.
  bool Install(QString& error);
  // Drops the staging folder and what is in it.
  void Discard();

  void Log(const QString& line) const;

 private:
  bool StageFile(const UpdateFile& file, QString& error);

  WebUpdateSettings settings_;
  UpdateDownloader downloader_;
  UpdateInstaller installer_;
  std::optional<UpdateControl> control_;
  std::unique_ptr<QTemporaryDir> staging_;
  std::vector<StagedFile> staged_;
  int archives_ = 0;
};

// SHA-256 of a file; empty when it cannot be read.
QByteArray FileSha256(const QString& path);

}  // namespace dravik
