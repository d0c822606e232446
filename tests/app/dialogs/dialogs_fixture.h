/*
 * Provides a test fixture that runs the real main window in a temporary folder, with scripted
 * prompts, a simulated instrument behind the serial transport and every modal dialog handed to a
 * test callback. SetUp wires the dialog hooks and the transport factory, and the window itself is
 * built only when a test calls Start. Drive, or a direct assignment to drive_, decides how each
 * modal dialog that follows is answered. TearDown destroys the window first and resets the dialog
 * hooks after it.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/dialogs/dialog_environment.h"
#include "app/main_window/main_form.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "platform/clock.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/ini_file.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace dravik::testing {

// The main window with folders of its own, scripted answers, the simulated instrument as its
// serial line and the dialogs run by the test instead of a person.
class MainWindowDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test mode sends the standard writable locations to test folders, so a run does not touch the
    // user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(dir_.isValid());
    // ComPortName and DataDir are process-wide, so each test starts them from the same values.
    ComPortName = QStringLiteral("\\\\.\\COM1:");
    DataDir.clear();
    options_.program_path = Path("bin/Dravik");
    options_.locations.executable = options_.program_path;
    UseFoldersBelow(options_, dir_.path(), prompts_, QStringLiteral("/dev/ttyS0"));
    // Each call builds a new SimTransport on the shared simulator. transport_ keeps a non-owning
    // pointer to the newest one so tests can inject open failures.
    options_.transport = [this] {
      auto t = std::make_unique<kyvo_sim::SimTransport>(sim_, DefaultClock());
      transport_ = t.get();
      return t;
    };
    ASSERT_TRUE(QDir().mkpath(IniFolder()));
    ResetDialogs();
    Dialogs().list_ports = [this] { return system_ports_; };
    Dialogs().port_exists = [this](const QString& device) { return !absent_.contains(device); };
    // Every modal run is counted. With no drive_ set, the dialog fails the test and is rejected
    // instead of blocking.
    Dialogs().run_modal = [this](QDialog& dialog) {
      ++dialogs_run_;
      EXPECT_TRUE(drive_) << "unexpected dialog " << dialog.metaObject()->className();
      return drive_ ? drive_(dialog) : int(QDialog::Rejected);
    };
  }

  void TearDown() override {
    // The window is destroyed while the hooks still point at this fixture; only then are they
    // reset.
    main_.reset();
    ResetDialogs();
  }

  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QString IniFolder() const { return Path("config/Quellhaus/Dravik"); }
  QString IniPath() const { return IniFolder() + QStringLiteral("/Dravik.INI"); }
  void WriteIni(const QByteArray& text) {
    QFile f(IniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QString IniValue(const char* section, const char* key) const {
    IniFile ini;
    EXPECT_TRUE(ini.Load(IniPath()));
    return ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key),
                          QStringLiteral("<none>"));
  }

  // form_ and dm_ point into main_ and stay valid until main_ is reset or replaced by another
  // Start.
  TMainForm& Start() {
    main_ = std::make_unique<PluggedMainWindow>(options_);
    form_ = &main_->Form();
    dm_ = &main_->Dm();
    EXPECT_TRUE(main_->Show());
    return *form_;
  }

  // How the next dialogs are answered: the dialog as the test finds it, its result.
  template <typename Dialog>
  void Drive(std::function<int(Dialog&)> answer) {
    // A dialog of another class fails the expectation and is rejected without calling answer.
    drive_ = [answer](QDialog& dialog) {
      auto* d = qobject_cast<Dialog*>(&dialog);
      EXPECT_NE(d, nullptr) << dialog.metaObject()->className();
      return d != nullptr ? answer(*d) : int(QDialog::Rejected);
    };
  }

  QTemporaryDir dir_;
  ScriptedPrompts prompts_;
  MainFormOptions options_;
  kyvo_sim::Simulator sim_;
  kyvo_sim::SimTransport* transport_ = nullptr;
  QList<SerialPortEntry> system_ports_;
  QStringList absent_;
  std::function<int(QDialog&)> drive_;
  int dialogs_run_ = 0;
  std::unique_ptr<PluggedMainWindow> main_;
  TMainForm* form_ = nullptr;
  TDM1* dm_ = nullptr;
};

}  // namespace dravik::testing
