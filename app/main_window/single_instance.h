#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace dravik {

// One running copy per program file: the first start holds a lock file in the user's runtime
// folder, named after the executable's file name; a later start of the same file finds it
// held and ends before it shows anything, handing the file it was started with to the running
// copy through a local socket beside the lock. Copies under other file names (the editions)
// run side by side. The lock goes with the process, also when it ends abnormally.
class SingleInstance {
 public:
  // `program` is the path the program was started under (its first command-line element);
  // `folder` where the lock lives (default: the runtime folder).
  explicit SingleInstance(const QString& program, const QString& folder = QString());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is the only copy (it holds the lock until it ends); false when
  // another copy runs.
  bool Claim();

  // The running copy: every file a later start hands over goes to `open_file`, in the event
  // loop. False when the socket cannot be set up (later starts then only end).
  bool Listen(std::function<void(const QString& file)> open_file);
  // A later start: hands `file` to the running copy. False when no copy took it within
  // `timeout_ms` (a copy that is still starting is waited for, a hung one is not).
  bool HandOver(const QString& file, int timeout_ms = 5000) const;

  // The file name of the program with its extension, letter case kept ("Dravik.exe").
  static QString InstanceName(const QString& program);
  QString LockFilePath() const { return path_; }
  QString SocketPath() const;

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace dravik
