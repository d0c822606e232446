#include "app/main_window/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace dravik {

SingleInstance::SingleInstance(const QString& program, const QString& folder) {
  QString dir = folder;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  path_ = QDir(dir).filePath(InstanceName(program) + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::InstanceName(const QString& program) {
  const QString name = QFileInfo(program).fileName();
  return name.isEmpty() ? QStringLiteral("Dravik") : name;
}

bool SingleInstance::Claim() {
  if (lock_ && lock_->isLocked()) return true;
  lock_ = std::make_unique<QLockFile>(path_);
  // A copy may run for days: only a lock whose process is gone counts as stale.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  // When the lock cannot be written at all (no runtime folder), running is better than not.
  return lock_->error() != QLockFile::LockFailedError;
}

}  // namespace dravik
