// The file of the command line: kept whole, and handed to the running copy by a later start.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window/main_form.h"
#include "app/main_window/single_instance.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/text_catalog.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");
const QString kProgram = QStringLiteral(DRAVIK_BINARY_DIR "/app/dravik");

class CommandLineTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    Program(QStringLiteral("dravik"));
    ASSERT_TRUE(QDir().mkpath(Path("meas")));
    ASSERT_TRUE(QFile::copy(kSample, Path("meas/a.SUI")));
    ASSERT_TRUE(QFile::copy(kSample, Path("meas/b.SUI")));
  }
};

TEST_F(CommandLineTest, APathOf280CharactersIsOpenedWhole) {
  QString folder = Path("meas");
  while (folder.size() < 280 - 20)
    folder += QStringLiteral("/Ordner_%1").arg(folder.size());
  ASSERT_TRUE(QDir().mkpath(folder));
  QString file = folder + u'/';
  file += QString(280 - file.size() - 4, u'm') + QStringLiteral(".SUI");
  ASSERT_EQ(file.size(), 280);
  ASSERT_TRUE(QFile::copy(kSample, file));

  TMainForm& form = Start({file});
  EXPECT_TRUE(form.State().DataIsAssigned);
  EXPECT_GT(+form.State().MessDaten02.AnzDaten, 0);
  EXPECT_EQ(form.State().CurrentFileName, file);
  EXPECT_TRUE(prompts_.messages.empty());
}

// The test is the running copy; the program itself, started again with a file, hands it over.
class HandOverTest : public CommandLineTest {
 protected:
  void SetUp() override {
    CommandLineTest::SetUp();
    if (!QFileInfo::exists(kProgram))
      GTEST_SKIP() << "the program is not built: " << kProgram.toStdString();
    runtime_ = Path("run");
    ASSERT_TRUE(QDir().mkpath(runtime_));
    QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    instance_ = std::make_unique<SingleInstance>(kProgram, runtime_);
    ASSERT_TRUE(instance_->Claim());
  }
  void TearDown() override {
    instance_.reset();
    CommandLineTest::TearDown();
  }

  // Starts the program in `folder` with `arguments`; it must end by itself with exit code 0.
  void StartSecondCopy(const QString& folder, const QStringList& arguments) {
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env.insert(QStringLiteral("HOME"), Path("home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config2"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(folder);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(kProgram, arguments);
    ASSERT_TRUE(second.waitForStarted(10000));
    // Our event loop runs meanwhile, so the running copy answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
  }

  QString runtime_;
  std::unique_ptr<SingleInstance> instance_;
};

TEST_F(HandOverTest, ASecondStartOpensItsFileInTheRunningCopyAfterTheSaveQuestion) {
  TMainForm& form = Start({Path("meas/a.SUI")});
  ASSERT_TRUE(instance_->Listen([&form](const QString& file) { form.OpenHandedFile(file); }));
  ASSERT_EQ(form.State().CurrentFileName, Path("meas/a.SUI"));
  form.State().DataModified = true;
  prompts_.AnswerMessage(mrNo, form.Texts().GetTextOrDefault(u"SaveDataNow"));

  // A name relative to the folder the second copy was started in.
  StartSecondCopy(Path("meas"), {QStringLiteral("b.SUI")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.State().CurrentFileName == Path("meas/b.SUI"); }));
  EXPECT_TRUE(form.State().DataIsAssigned);
  EXPECT_FALSE(form.State().DataModified);
  EXPECT_TRUE(prompts_.ScriptUsedUp());
}

TEST_F(HandOverTest, CancelAtTheSaveQuestionKeepsTheMeasurementShown) {
  TMainForm& form = Start({Path("meas/a.SUI")});
  ASSERT_TRUE(instance_->Listen([&form](const QString& file) { form.OpenHandedFile(file); }));
  form.State().DataModified = true;
  prompts_.AnswerMessage(mrCancel);
  StartSecondCopy(Path("meas"), {Path("meas/b.SUI")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return prompts_.ScriptUsedUp(); }));
  EXPECT_EQ(form.State().CurrentFileName, Path("meas/a.SUI"));
  EXPECT_TRUE(form.State().DataModified);
}

// Where the window system leaves the focus elsewhere after a box closed (with the file manager
// the file came from, or with the browser that asked), the main window is not activated again.
class NoActivation : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::WindowActivate;
  }
};

TEST_F(HandOverTest, AFileHandedOverDuringADialogOpensWhenTheDialogHasClosed) {
  TMainForm& form = Start({Path("meas/a.SUI")});
  ASSERT_TRUE(instance_->Listen([&form](const QString& file) { form.OpenHandedFile(file); }));
  QWidget beside;  // the browser, say
  NoActivation no_activation;
  for (const bool activated : {true, false}) {
    SCOPED_TRACE(activated ? "the main window is activated again" : "the focus stays elsewhere");
    if (!activated) {
      form.installEventFilter(&no_activation);
      beside.show();
    }
    QDialog dialog(activated ? static_cast<QWidget*>(&form) : &beside);
    const QString shown = form.State().CurrentFileName;
    const QString handed = shown == Path("meas/a.SUI") ? Path("meas/b.SUI") : Path("meas/a.SUI");
    QTimer::singleShot(0, &dialog, [&] {
      StartSecondCopy(Path("meas"), {handed});
      // The second copy has ended, so the file has arrived; it waits for the dialog.
      QCoreApplication::processEvents();
      EXPECT_EQ(form.State().CurrentFileName, shown);
      dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.State().CurrentFileName == handed; }));
  }
}

TEST_F(HandOverTest, WithNoCopyListeningTheFileIsNotTaken) {
  EXPECT_FALSE(instance_->HandOver(Path("meas/a.SUI"), 200));
}

}  // namespace
}  // namespace dravik
