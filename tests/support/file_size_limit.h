#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace dravik::testing {

// What a limited child sent back.
struct LimitedRun {
  bool ended_cleanly = false;  // exited by itself without a test failure inside it
  QByteArray report;           // what the work returned
};

// Runs `work` in a forked child process whose files cannot grow beyond `limit` bytes: with
// SIGXFSZ ignored a write past the limit fails as on a full disk, without root and without
// touching the test's own process. The child shares the file system, so the test checks the
// files afterwards; whatever else it must know (result, prompts) `work` returns as its report.
// A gtest failure inside the child (not one from before the fork) makes `ended_cleanly` false.
LimitedRun RunWithFileSizeLimit(qint64 limit, const std::function<QByteArray()>& work);

// The same child without a limit: `work` opens what it needs (a database, a window on it) and
// then calls LimitFileSizes itself, as when a disk runs full while the program runs.
LimitedRun RunInChild(const std::function<QByteArray()>& work);
// Files of the calling process cannot grow beyond `limit` bytes from now on, SIGXFSZ ignored.
// Only for a child's work: the test's own process must keep its room.
bool LimitFileSizes(qint64 limit);

// The names in `dir`, hidden ones too: a temporary file left behind shows up here.
QStringList NamesIn(const QString& dir);

// What a write through the program's own path came to.
struct WriteOutcome {
  bool ok = false;  // what the path reported: saved, exported, written
  QString shown;    // every message the user was shown, one after the other
};

// Writes through `write` first on a full disk (in a limited child, `disk_full` true), then with
// room. On the full disk the path must report failure with `target`'s name, leave `target`
// byte for byte as it was and leave no other file in its folder; with room it must succeed and
// replace the old bytes.
void ExpectFullDiskKeepsTheOldFile(const QString& target,
                                   const std::function<WriteOutcome(bool disk_full)>& write,
                                   qint64 room = 40);

}  // namespace dravik::testing
