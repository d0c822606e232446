// The export from the file browser and from the main window: the folder it wrote to is kept,
// and the settings file gets it without the port given only for this run.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/files/file_commands.h"
#include "app/files/list_files_form.h"
#include "app/main_window/main_form.h"
#include "app/plugged_windows.h"
#include "masterdata/data_module.h"
#include "masterdata/exports/export_data_file_dlg.h"
#include "masterdata/exports/export_dlg.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/ini_file.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

class ExportFolderTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    options_.database_folder = Path("db/");
    // As under ./run: the simulator's terminal for this run, the user's port in the file.
    options_.port_override = QStringLiteral("/dev/pts/77");
    QDir().mkpath(Path("meas"));
    QDir().mkpath(Path("old"));
    QFile::copy(kSample, Path("meas/a.SUI"));
    QFile::copy(kSample, Path("meas/b.SUI"));
    QFile ini(IniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[OPTIONS]\nPORTNAME=/dev/ttyUSB3\nEXPDIR=%1\n").arg(Path("old/")).toUtf8());
  }
  QString IniPath() const { return Path("config/Quellhaus/Dravik/Dravik.INI"); }
  QString IniValue(QStringView key) const {
    IniFile ini;
    EXPECT_TRUE(ini.Load(IniPath()));
    return ini.ReadString(u"OPTIONS", key, {});
  }

  // The main window with every family plugged in, as the program starts it.
  TMainForm& Start(const QStringList& arguments = {}) {
    TMainForm& form = MainWindowTest::Start(arguments);
    EXPECT_EQ(ComPortName, QStringLiteral("/dev/pts/77"));
    // The export writes one file per measurement beside it.
    main_->Windows().Files().show_export_dialog = [](TExportDlg& dlg) { dlg.OKBtn->click(); };
    return form;
  }
  // Checks, after an export, that its folder and name are kept and written to the settings.
  void ExpectExportKept(TMainForm& form) {
    const QString name = main_->Windows().Files().ExportDataFileDlg().ExportFileName;
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
    EXPECT_EQ(form.State().CurrentExportFileName, name);
    EXPECT_EQ(ExportDir, Path("meas/"));
    EXPECT_EQ(IniValue(u"EXPDIR"), Path("meas/"));
    EXPECT_EQ(IniValue(u"PORTNAME"), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(ComPortName, QStringLiteral("/dev/pts/77"));
  }
};

TEST_F(ExportFolderTest, TheBrowsersExportKeepsItsFolderAndWritesTheSettings) {
  TMainForm& form = Start();
  EXPECT_EQ(ExportDir, Path("old/"));
  DataDir = Path("meas/");
  form.CommandById(QStringLiteral("ffnen2"))->trigger();
  auto* browser = form.findChild<TListfilesForm*>();
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->Logic().Model().rowCount(), 2);
  browser->Logic().CheckAll(true);
  browser->SetButtons();
  ASSERT_TRUE(browser->ExportBtn->isEnabled());
  browser->ExportBtn->trigger();
  ExpectExportKept(form);
  browser->hide();
}

TEST_F(ExportFolderTest, TheMainWindowsExportWritesTheSettingsWithoutThePortOfThisRun) {
  TMainForm& form = Start({Path("meas/a.SUI")});
  ASSERT_TRUE(form.State().DataIsAssigned);
  form.ExportBtn->trigger();
  ExpectExportKept(form);
}

}  // namespace
}  // namespace dravik
