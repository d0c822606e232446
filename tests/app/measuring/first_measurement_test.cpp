// The first measurement of a new account whose home has no documents folder: the program
// makes the folder and the measurement is stored there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window/main_form.h"
#include "app/measuring/dauer_messung_dlg.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "measurement/defines.h"
#include "measurement/sui_file.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "support/environment_value.h"
#include "support/fake_services.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace dravik::testing {
namespace {

TEST(FirstMeasurement, ANewAccountWithoutDocumentsFolderKeepsItsFirstMeasurement) {
  QTemporaryDir dir;
  const QString home = dir.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home));
  const QByteArray home_bytes = QFile::encodeName(home);
  EnvironmentValue home_env("HOME", &home_bytes);
  EnvironmentValue xdg_env("XDG_CONFIG_HOME", nullptr);  // no user-dirs file names the folder

  ScriptedPrompts prompts;
  SystemClock clock;
  kyvo_sim::Simulator sim;
  sim.State().sweep_ms = 100;
  MainFormOptions options;
  ASSERT_TRUE(UseProgramBelow(options, dir.path(), prompts));
  // The default folders as the system names them for this account.
  const SettingsLocations system = SettingsLocations::System();
  options.locations.documents_dir = system.documents_dir;
  options.locations.home_dir = system.home_dir;
  const QString documents = home + QStringLiteral("/Documents");
  ASSERT_EQ(system.documents_dir, documents);
  ASSERT_FALSE(QFileInfo::exists(documents));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
  options.transport = [&] { return std::make_unique<kyvo_sim::SimTransport>(sim, clock); };
  DataDir.clear();
  ExportDir.clear();
  ExportFormat = QStringLiteral("xlsx");

  // Said once, when the settings take the folder.
  prompts.AnswerMessage(mrOk, QDir::toNativeSeparators(documents));
  PluggedMainWindow main(options);
  ASSERT_TRUE(main.Show());
  TMainForm& form = main.Form();
  EXPECT_TRUE(QFileInfo(documents).isDir());
  EXPECT_EQ(DataDir, documents);
  EXPECT_EQ(ExportDir, documents);
  ASSERT_TRUE(form.Seams.open_measurement_dialog);

  // "Messung starten", then close the dialog.
  bool measured = false;
  QTimer starter;
  starter.setInterval(10);
  QObject::connect(&starter, &QTimer::timeout, &form, [&] {
    auto* dialog = form.findChild<TDauerMessungDlg*>();
    if (dialog == nullptr || !dialog->isVisible() || measured) return;
    measured = true;
    dialog->cb_Export->setChecked(true);
    dialog->cb_Exportformat->setCurrentIndex(0);  // the workbook
    dialog->StartEinzelMessungBtn->click();
    dialog->reject();
  });
  starter.start();
  form.Seams.open_measurement_dialog();
  ASSERT_TRUE(measured);

  const QStringList suis = QDir(documents).entryList({QStringLiteral("*.SUI")}, QDir::Files);
  ASSERT_EQ(suis.size(), 1) << QDir(documents).entryList(QDir::Files).join(u' ').toStdString();
  FakeServices quiet;
  MeasurementState read(&quiet);
  ASSERT_TRUE(read.LoadFromFile(QDir(documents).filePath(suis.front()), true, true));
  EXPECT_GT(int{read.MessDaten02.AnzDaten}, 0);
  // The export went into the same new folder, under the measurement's name.
  const QString workbook = QFileInfo(suis.front()).completeBaseName() + QStringLiteral(".xlsx");
  EXPECT_TRUE(QFileInfo(QDir(documents).filePath(workbook)).isFile())
      << QDir(documents).entryList(QDir::Files).join(u' ').toStdString();
  EXPECT_TRUE(prompts.ScriptUsedUp());
}

}  // namespace
}  // namespace dravik::testing
