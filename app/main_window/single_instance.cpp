#include "app/main_window/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace dravik {

namespace {

// A file name never comes near this; anything longer is not one of our starts.
constexpr qint64 kLongestMessage = 64 * 1024;
constexpr char kTaken[] = "ok\n";

}  // namespace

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

QString SingleInstance::SocketPath() const {
  return path_.chopped(int(QStringLiteral(".lock").size())) + QStringLiteral(".socket");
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

bool SingleInstance::Listen(std::function<void(const QString& file)> open_file) {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Only the holder of the lock listens, so a socket left by a copy that crashed is stale.
  QLocalServer::removeServer(SocketPath());
  if (!server_->listen(SocketPath())) {
    server_.reset();
    return false;
  }
  QLocalServer* server = server_.get();
  QObject::connect(server, &QLocalServer::newConnection, server, [server, open_file] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, server, open_file] {
        if (!socket->canReadLine()) {
          if (socket->bytesAvailable() > kLongestMessage) socket->abort();
          return;
        }
        const QString file = QString::fromUtf8(socket->readLine()).trimmed();
        socket->write(kTaken);
        socket->flush();
        // Opened from the event loop, not inside the socket's signal: opening may ask.
        if (!file.isEmpty()) QTimer::singleShot(0, server, [open_file, file] { open_file(file); });
      });
    }
  });
  return true;
}

bool SingleInstance::HandOver(const QString& file, int timeout_ms) const {
  const QDeadlineTimer deadline(timeout_ms);
  const auto left = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 0)); };
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(SocketPath());
    if (socket.waitForConnected(left())) break;
    // The running copy may still be starting and not listen yet.
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  socket.write(file.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(left())) return false;
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(left())) return false;
  }
  const bool taken = socket.readLine() == kTaken;
  socket.disconnectFromServer();
  return taken;
}

}  // namespace dravik
