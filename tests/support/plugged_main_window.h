#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

#include "app/main_window/main_form.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "support/main_form_folders.h"
#include "support/scripted_prompts.h"

namespace dravik::testing {

// What a fresh start of the program finds: no data or export folder chosen yet, and the
// standard paths of the test mode instead of the user's.
inline void FreshStart() {
  QStandardPaths::setTestModeEnabled(true);
  DataDir.clear();
  ExportDir.clear();
}

// Options of the program as if installed in `root`/bin under the name `program`, its folders
// below `root` (see UseFoldersBelow) and its settings folder made. False if that folder could
// not be made.
inline bool UseProgramBelow(MainFormOptions& options, const QString& root, PromptService& prompts,
                            const QString& program = QStringLiteral("Dravik")) {
  const QDir dir(root);
  options.program_path = dir.filePath(QStringLiteral("bin/") + program);
  options.locations.executable = options.program_path;
  UseFoldersBelow(options, root, prompts);
  return QDir().mkpath(dir.filePath(QStringLiteral("config/Quellhaus/Dravik")));
}

// The main window as the program starts it: its data module and, unless `plug_windows` is
// false (the bare main window), every family of windows plugged in. Torn down in the
// program's order. A test may plug seams of its own between construction and Show().
class PluggedMainWindow {
 public:
  explicit PluggedMainWindow(const MainFormOptions& options, bool plug_windows = true)
      : form_(std::make_unique<TMainForm>(options)),
        dm_(std::make_unique<TDM1>(form_->Services())) {
    form_->SetDataModule(dm_.get());
    if (plug_windows) {
      windows_ = std::make_unique<PluggedWindows>(*form_, *dm_, [](const QUrl&) { return true; });
    }
  }
  PluggedMainWindow(const PluggedMainWindow&) = delete;
  PluggedMainWindow& operator=(const PluggedMainWindow&) = delete;

  // Shows the window and waits until its first showing is done, the command line's file
  // opened. False if the window never came up.
  [[nodiscard]] bool Show() {
    form_->show();
    return QTest::qWaitForWindowExposed(form_.get()) &&
           QTest::qWaitFor([this] { return !form_->ParamFirstTime; });
  }

  TMainForm& Form() { return *form_; }
  TDM1& Dm() { return *dm_; }
  PluggedWindows& Windows() { return *windows_; }

 private:
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<TDM1> dm_;
  std::unique_ptr<PluggedWindows> windows_;
};

// A test of the main window started as the program starts it, in a folder of its own with
// scripted answers.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshStart();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(UseProgramBelow(options_, dir_.path(), prompts_));
  }
  void TearDown() override { main_.reset(); }

  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // The program as if installed under `name` in the folder's bin.
  void Program(const QString& name) {
    options_.program_path = Path("bin") + u'/' + name;
    options_.locations.executable = options_.program_path;
  }

  // The main window with `arguments`, plugged in as `plug_windows_` says, `plug` plugging
  // seams of its own before the first showing; shown. A window started before goes first.
  TMainForm& Start(const QStringList& arguments = {},
                   const std::function<void(TMainForm&)>& plug = {}) {
    options_.arguments = arguments;
    main_.reset();
    main_ = std::make_unique<PluggedMainWindow>(options_, plug_windows_);
    if (plug) plug(main_->Form());
    EXPECT_TRUE(main_->Show());
    return main_->Form();
  }

  QTemporaryDir dir_;
  ScriptedPrompts prompts_;
  MainFormOptions options_;
  std::unique_ptr<PluggedMainWindow> main_;
  bool plug_windows_ = true;  // the program's composition; without it the bare main window
};

}  // namespace dravik::testing
