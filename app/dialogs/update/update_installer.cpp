/*
 * Replaces files in the program's folder by renames and records each step so that any failure can
 * be rolled back. Install creates missing folders with MakeFolders, moves each existing target
 * aside and renames the staged file in. On failure it hands the recorded steps to Undo, which
 * reverses them newest first.
 */
#include "app/dialogs/update/update_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/dialogs/update/update_control.h"

namespace dravik {

// cleanPath drops a trailing slash, so joining with "/" gives exactly one separator.
UpdateInstaller::UpdateInstaller(QString program_folder)
    : folder_(QDir::cleanPath(std::move(program_folder))),
      rename_([](const QString& from, const QString& to) { return QFile::rename(from, to); }) {}

// Creates parents before children and records each one: for a missing a/b, a is made and recorded,
// then b, so Undo removes b before a. A file or link where a folder belongs makes it fail.
bool UpdateInstaller::MakeFolders(const QString& folder, std::vector<Step>& steps) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) return false;
  if (!MakeFolders(info.absolutePath(), steps)) return false;
  if (!QDir().mkdir(folder)) return false;
  steps.push_back({Step::MadeFolder, folder, {}});
  return true;
}

bool UpdateInstaller::Install(const std::vector<StagedFile>& files, QString& error) {
  std::vector<Step> steps;
  std::vector<QString> old_files;
  for (const StagedFile& file : files) {
    if (!IsSafeRelativePath(file.name)) {
      error = QStringLiteral("\"%1\" leaves the program's folder").arg(file.name);
      Undo(steps);
      return false;
    }
    const QString target = folder_ + u'/' + file.name;
    if (!MakeFolders(QFileInfo(target).absolutePath(), steps)) {
      error = QStringLiteral("cannot create the folder of \"%1\"").arg(file.name);
      Undo(steps);
      return false;
    }
    const QFileInfo installed(target);
    if (installed.isDir()) {
      error = QStringLiteral("\"%1\" is a folder").arg(file.name);
      Undo(steps);
      return false;
    }
    if (installed.exists() || installed.isSymLink()) {
      QString aside = target + QStringLiteral(".old");
      // Picks a free aside name: target.old, then target.old1, target.old2 and so on.
      for (int i = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++i)
        aside = target + QStringLiteral(".old%1").arg(i);
      // The new file keeps the rights of the one it replaces (a program stays executable).
      QFile::setPermissions(file.staged_path, QFile::permissions(target));
      if (!rename_(target, aside)) {
        error = QStringLiteral("cannot move \"%1\" aside").arg(file.name);
        Undo(steps);
        return false;
      }
      steps.push_back({Step::MovedAside, target, aside});
      old_files.push_back(aside);
    }
    if (!rename_(file.staged_path, target)) {
      error = QStringLiteral("cannot put \"%1\" in place").arg(file.name);
      Undo(steps);
      return false;
    }
    steps.push_back({Step::PutInPlace, file.staged_path, target});
  }
  // Old files are removed only after every new one is in place, so Undo can still restore them.
  for (const QString& old : old_files)
    QFile::remove(old);
  return true;
}

// Uses QFile::rename directly, so a rename_ that tests make fail does not also stop the rollback.
void UpdateInstaller::Undo(std::vector<Step>& steps) {
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    switch (it->kind) {
      case Step::PutInPlace:
        QFile::rename(it->to, it->from);
        break;
      case Step::MovedAside:
        QFile::rename(it->to, it->from);
        break;
      case Step::MadeFolder:
        QDir().rmdir(it->from);
        break;
    }
  }
  steps.clear();
}

}  // namespace dravik
