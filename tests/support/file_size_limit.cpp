/*
 * Imitates a full disk by forking a child whose file sizes are capped, and checks write paths
 * against it. The parent reads the child's report through a pipe until end of file, then reaps the
 * child and counts only a zero exit as clean. ExpectFullDiskKeepsTheOldFile writes a known old
 * file, runs the given write capped, compares the file and the folder listing, then writes again
 * without a cap.
 */
#include "support/file_size_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

namespace dravik::testing {

namespace {

void WriteAllTo(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    // Stops at the first error or zero-byte write, so the report can arrive cut short; the parent
    // sees only what was written.
    if (n <= 0) return;
    done += n;
  }
}

// Failures the running test has had so far.
int FailuresSoFar() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there are no part results to count, so any failure counts as one.
  if (test == nullptr) return ::testing::Test::HasFailure() ? 1 : 0;
  const ::testing::TestResult& result = *test->result();
  int failures = 0;
  for (int i = 0; i < result.total_part_count(); ++i)
    failures += result.GetTestPartResult(i).failed() ? 1 : 0;
  return failures;
}

}  // namespace

bool LimitFileSizes(qint64 limit) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit r{};
  ::getrlimit(RLIMIT_FSIZE, &r);
  // Only the soft limit changes and the hard limit stays as read, so a limit above the hard one
  // makes setrlimit fail.
  r.rlim_cur = static_cast<rlim_t>(limit);
  return ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

LimitedRun RunWithFileSizeLimit(qint64 limit, const std::function<QByteArray()>& work) {
  return RunInChild([limit, &work] {
    // Exit code 3 marks a limit that could not be set, which the parent sees as not ended cleanly.
    if (!LimitFileSizes(limit)) ::_exit(3);
    return work();
  });
}

LimitedRun RunInChild(const std::function<QByteArray()>& work) {
  LimitedRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // Only failures of the child count: the test may have failed before it forked.
    const int failures_before = FailuresSoFar();
    const QByteArray report = work();
    WriteAllTo(fds[1], report);
    ::close(fds[1]);
    // No destructors, no exit handlers: the parent owns every object the child copied.
    ::_exit(FailuresSoFar() > failures_before ? 2 : 0);
  }
  ::close(fds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      run.report.append(buffer, n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  // The child is reaped only after the pipe reached end of file, so a report bigger than the
  // pipe's buffer cannot block the child while the parent waits.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A signal, exit code 2 (a test failure in the child) or 3 (no limit) all count as unclean.
  run.ended_cleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

QStringList NamesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name);
}

void ExpectFullDiskKeepsTheOldFile(const QString& target,
                                   const std::function<WriteOutcome(bool disk_full)>& write,
                                   qint64 room) {
  const QByteArray old_bytes("old contents of the file, which a failed write must keep\n");
  {
    QFile file(target);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
    ASSERT_EQ(file.write(old_bytes), old_bytes.size());
  }
  const QString folder = QFileInfo(target).absolutePath();
  const QStringList names_before = NamesIn(folder);
  const auto read_target = [&target] {
    QFile file(target);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  };

  const LimitedRun run = RunWithFileSizeLimit(room, [&write] {
    const WriteOutcome outcome = write(true);
    // The report is "1" or "0", a newline, then the shown messages; the checks below slice it at
    // byte 2.
    return QByteArray(outcome.ok ? "1" : "0") + '\n' + outcome.shown.toUtf8();
  });
  EXPECT_TRUE(run.ended_cleanly) << "the write on the full disk did not end cleanly";
  EXPECT_TRUE(run.report.startsWith("0\n")) << "a failed write was reported as success";
  const QString shown = QString::fromUtf8(run.report.mid(2));
  EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(target)))
      << "the failure does not name the file: " << shown.toStdString();
  EXPECT_EQ(read_target(), old_bytes) << "the old file was changed";
  EXPECT_EQ(NamesIn(folder), names_before) << "a file was left behind";

  const WriteOutcome with_room = write(false);
  EXPECT_TRUE(with_room.ok) << with_room.shown.toStdString();
  EXPECT_NE(read_target(), old_bytes) << "the write with room did not replace the file";
  EXPECT_EQ(NamesIn(folder), names_before);
}

}  // namespace dravik::testing
