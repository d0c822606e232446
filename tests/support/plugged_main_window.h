#pragma once

#include <QDir>
#include <QString>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/main_window/main_form.h"
#include "app/main_window/plugged_windows.h"
#include "masterdata/data_module.h"
#include "support/main_form_folders.h"

namespace dravik::testing {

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

}  // namespace dravik::testing
