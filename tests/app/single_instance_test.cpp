// One running copy per program file, checked with real processes of the program on the
// offscreen platform.
#include "app/main_window/single_instance.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace dravik {
namespace {

// The built program, started as real processes; each process takes its lock name from this file
// name.
const QString kProgram = QStringLiteral(DRAVIK_BINARY_DIR "/app/dravik");

// The instance name is the last part of the path, extension included. Lock paths match for the
// same name in different folders but differ by letter case, and a second Claim by the holder
// succeeds.
TEST(SingleInstance, TheNameIsTheProgramFileWithItsExtension) {
  EXPECT_EQ(SingleInstance::InstanceName(QStringLiteral("/opt/dravik/Dravik.exe")),
            QStringLiteral("Dravik.exe"));
  EXPECT_EQ(SingleInstance::InstanceName(QStringLiteral("selvio")), QStringLiteral("selvio"));
  QTemporaryDir dir;
  SingleInstance a(QStringLiteral("/x/Dravik.exe"), dir.path());
  SingleInstance b(QStringLiteral("/y/Dravik.exe"), dir.path());
  SingleInstance c(QStringLiteral("/y/dravik.exe"), dir.path());
  EXPECT_EQ(a.LockFilePath(), b.LockFilePath());
  EXPECT_NE(a.LockFilePath(), c.LockFilePath());  // letter case counts
  EXPECT_TRUE(a.Claim());
  EXPECT_TRUE(a.Claim());  // asking again keeps it
}

class SingleInstanceProcesses : public ::testing::Test {
 protected:
  // Skips when the program is not built. Each test gets its own runtime, home, config and data
  // folders, so lock files and settings stay inside the temporary directory.
  void SetUp() override {
    if (!QFileInfo::exists(kProgram))
      GTEST_SKIP() << "the program is not built: " << kProgram.toStdString();
    ASSERT_TRUE(dir_.isValid());
    runtime_ = dir_.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime_));
    // Owner-only rights, as a runtime directory is expected to have.
    QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* sub : {"home", "config/Quellhaus/Dravik", "data", "bin"})
      ASSERT_TRUE(QDir().mkpath(dir_.filePath(QString::fromLatin1(sub))));
    env_ = QProcessEnvironment::systemEnvironment();
    // offscreen lets the program start without a display. XDG_RUNTIME_DIR decides where lock files
    // appear, which LockOf relies on.
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env_.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    env_.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Removed so a value from the surrounding environment cannot reach the started copies.
    env_.remove(QStringLiteral("DRAVIK_PORT"));
  }

  // Kills every copy still running, so no process outlives its test.
  void TearDown() override {
    for (auto& p : processes_) {
      p->kill();
      p->waitForFinished(10000);
    }
  }

  // Each QProcess is held by a unique_ptr, so the returned reference stays valid when more
  // processes are added. Its error output goes straight to the test's output.
  QProcess& Start(const QString& program) {
    processes_.push_back(std::make_unique<QProcess>());
    QProcess& p = *processes_.back();
    p.setProcessEnvironment(env_);
    p.setProgram(program);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    EXPECT_TRUE(p.waitForStarted(10000));
    return p;
  }

  QString LockOf(const QString& name) const {
    return runtime_ + u'/' + name + QStringLiteral(".lock");
  }

  // Whether the lock file of `name` names process `p` as its holder within a while.
  bool Holds(const QString& name, const QProcess& p) const {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
      QFile f(LockOf(name));
      if (f.open(QIODevice::ReadOnly) &&
          f.readLine().trimmed().toLongLong() == static_cast<qint64>(p.processId())) {
        return true;
      }
      QTest::qWait(50);
    }
    return false;
  }

  // A later start of the same file ends by itself with exit code 0.
  void ExpectEndsQuietly(const QString& program) {
    QProcess& second = Start(program);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
  }

  QTemporaryDir dir_;
  QString runtime_;
  QProcessEnvironment env_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SingleInstanceProcesses, ASecondStartEndsAndTheFirstRunsOn) {
  QProcess& first = Start(kProgram);
  ASSERT_TRUE(Holds(QStringLiteral("dravik"), first));
  ExpectEndsQuietly(kProgram);
  EXPECT_EQ(first.state(), QProcess::Running);

  // Ended abnormally, the first copy leaves nothing that stops the next start.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(10000));
  QProcess& third = Start(kProgram);
  EXPECT_TRUE(Holds(QStringLiteral("dravik"), third));
  // Waits a moment so that a copy which wrongly gave up would have ended by now.
  QTest::qWait(300);
  EXPECT_EQ(third.state(), QProcess::Running);
}

TEST_F(SingleInstanceProcesses, ASecondStartWithAFileHandsItToTheFirst) {
  const QString file = dir_.filePath(QStringLiteral("a.SUI"));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI"), file));
  QProcess& first = Start(kProgram);
  ASSERT_TRUE(Holds(QStringLiteral("dravik"), first));
  // Started outside Start so its error output stays readable, not forwarded.
  QProcess second;
  second.setProcessEnvironment(env_);
  second.start(kProgram, {file});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitCode(), 0);
  // The running copy took the file: the second one has nothing to complain about.
  EXPECT_FALSE(second.readAllStandardError().contains("did not take"));
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceProcesses, CopiesUnderOtherFileNamesRunSideBySide) {
  const QString selvio = dir_.filePath(QStringLiteral("bin/Selvio"));
  // A link under another name: its instance name, and so its lock, is "Selvio".
  ASSERT_TRUE(QFile::link(kProgram, selvio));
  QProcess& standard = Start(kProgram);
  ASSERT_TRUE(Holds(QStringLiteral("dravik"), standard));
  QProcess& oem = Start(selvio);
  ASSERT_TRUE(Holds(QStringLiteral("Selvio"), oem));
  QTest::qWait(300);
  EXPECT_EQ(oem.state(), QProcess::Running);
  ExpectEndsQuietly(selvio);
  ExpectEndsQuietly(kProgram);
  EXPECT_EQ(standard.state(), QProcess::Running);
  EXPECT_EQ(oem.state(), QProcess::Running);
}

}  // namespace
}  // namespace dravik
