#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace dravik {

// One running copy per program file: the first start holds a lock file in the user's runtime
// folder, named after the executable's file name; a later start of the same file finds it
// held and ends before it shows anything. Copies under other file names (the editions) run
// side by side. The lock goes with the process, also when it ends abnormally.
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

  // The file name of the program with its extension, letter case kept ("Dravik.exe").
  static QString InstanceName(const QString& program);
  QString LockFilePath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace dravik
