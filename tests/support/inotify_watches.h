#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace dravik::testing {

// The inode numbers this process watches through inotify, read from /proc: what a file system
// watcher really holds, whichever object made it.
inline QSet<quint64> WatchedInodes() {
  QSet<quint64> inodes;
  static const QRegularExpression watch(QStringLiteral(R"(^inotify wd:\S+ ino:([0-9a-f]+))"),
                                        QRegularExpression::MultilineOption);
  const QDir fds(QStringLiteral("/proc/self/fdinfo"));
  for (const QString& fd : fds.entryList(QDir::Files)) {
    QFile info(fds.filePath(fd));
    if (!info.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromLatin1(info.readAll());
    for (auto it = watch.globalMatch(text); it.hasNext();)
      inodes.insert(it.next().captured(1).toULongLong(nullptr, 16));
  }
  return inodes;
}

inline quint64 Inode(const QString& path) {
  struct stat s {};
  return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

inline bool Watched(const QString& path) {
  return WatchedInodes().contains(Inode(path));
}

}  // namespace dravik::testing
