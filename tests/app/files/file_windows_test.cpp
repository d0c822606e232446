/*
 * Drives the main window with its file windows plugged in, through the seams, grid, remark box and
 * module labels. SetUp builds a temporary folder tree, the main form and its data module, and
 * shows the form. It then plugs in the file windows and loads the sample measurement, so every
 * test starts from a loaded, unmodified record. Each test checks what a user action does to the
 * shared MeasurementState, mainly its MessDaten02 record and its DataModified flag.
 */
#include "app/files/file_windows.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "app/files/list_files_form.h"
#include "app/files/list_sui_form.h"
#include "app/files/multi_diag_form.h"
#include "app/main_window/main_form.h"
#include "app/main_window/result_grid_view.h"
#include "files_fixture.h"
#include "masterdata/data_module.h"
#include "platform/ansi_text.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/text_catalog.h"
#include "support/main_form_folders.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

class FileWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test mode sends QStandardPaths to test locations, so settings written here stay apart from
    // the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // DataDir is a global; clearing it lets the gallery test see that choosing a file sets it to
    // the folder.
    DataDir.clear();
    options_.program_path = dir_.filePath("bin/Dravik");
    options_.locations.executable = options_.program_path;
    testing::UseFoldersBelow(options_, dir_.path(), prompts_);
    QDir().mkpath(dir_.filePath("config/Quellhaus/Dravik"));
    QDir().mkpath(dir_.filePath("bin"));
    QDir().mkpath(dir_.filePath("files"));
    // The form needs the options with the temporary folders, so they are filled before it is made.
    form_ = std::make_unique<TMainForm>(options_);
    dm_ = std::make_unique<TDM1>(form_->Services());
    // The data module is made from the form's services and then handed back to the form, so the
    // form must exist first.
    form_->SetDataModule(dm_.get());
    form_->show();
    // The window must be exposed before the file windows are plugged in and before key and mouse
    // events are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    windows_ = PlugFileWindows(*form_, hooks_);
    // The sample is loaded after the plugging, so its record is the one the seams must leave
    // untouched.
    ASSERT_TRUE(form_->State().LoadFromFile(kSample, true, false));
  }
  void TearDown() override {
    // The form was given dm_'s raw pointer, so it is destroyed before the data module.
    form_.reset();
    dm_.reset();
  }

  QTemporaryDir dir_;
  testing::ScriptedPrompts prompts_;
  MainFormOptions options_;
  FileWindowHooks hooks_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<TDM1> dm_;
  // Owned by the form; PlugFileWindows hands back the pointer, which stays valid while form_
  // lives.
  FileWindows* windows_ = nullptr;
};

TEST_F(FileWindowsTest, TheSeamsOpenTheWindowsWithoutTouchingTheShownMeasurement) {
  const QDir files(dir_.filePath("files"));
  // Two files with different remarks and dates, so a wrong file taken into the shown record would
  // change it.
  testing::WriteSui(files, "a.SUI", {.remark = "other remark"});
  testing::WriteSui(files, "b.SUI", {.date = "25.03.2010 08:00:00"});
  // Copies of the shown record and remark, compared at the end to prove the windows opened other
  // files without loading them.
  const MessDatenTyp02 before = form_->State().MessDaten02;
  const QString remark = form_->Memo1->toPlainText();

  ASSERT_TRUE(form_->Seams.show_file_browser);
  form_->Seams.show_file_browser(files.path());
  TListfilesForm* browser = windows_->Browser();
  EXPECT_TRUE(browser->isVisible());
  browser->Logic().List(files.path());
  EXPECT_EQ(browser->Logic().Model().rowCount(), 2);
  // With the browser's select_file hook empty, opening is offered only through the main window's
  // own seam.
  EXPECT_FALSE(browser->OeffnenBtn->isEnabled());  // SelectFile is not plugged in
  browser->Logic().CheckAll(true);
  {
    // A diagram built from all checked paths: with both files checked, curve 2 must be active.
    TMultiDiagForm diagram(form_->Services(), form_->Texts(), browser->Logic().CheckedPaths());
    EXPECT_TRUE(diagram.Logic().Kurve(2).Active());
  }
  TListSUIForm* gallery = windows_->Gallery();
  // The queued call runs only once choose_from_gallery has shown the gallery and is waiting; it
  // picks row 1 and opens it, which ends the wait.
  QTimer::singleShot(0, gallery, [gallery] {
    EXPECT_EQ(gallery->List()->count(), 2);
    gallery->List()->setCurrentRow(1);
    gallery->OpenSelected();
  });
  // The seam returns the chosen path rather than loading it, and records its folder in DataDir.
  EXPECT_EQ(form_->Seams.choose_from_gallery(files.path()), files.filePath("b.SUI"));
  EXPECT_EQ(DataDir, files.path());

  // A byte-wise comparison of the whole record, so any field changed by the windows fails the
  // test.
  EXPECT_EQ(std::memcmp(&before, &form_->State().MessDaten02, sizeof before), 0);
  EXPECT_EQ(form_->Memo1->toPlainText(), remark);
  EXPECT_FALSE(form_->State().DataModified);
  browser->hide();
}

TEST_F(FileWindowsTest, GridRowsEditTheConditions) {
  // The scripted answer is consumed by the input prompt that the double click on grid row 10
  // opens.
  prompts_.AnswerText(QStringLiteral("900"));
  emit form_->AdvStringGrid1->MeasuredValueDoubleClicked(10);
  // The answer 900 is written straight into the irradiance of the shown record.
  EXPECT_FLOAT_EQ(form_->State().MessDaten02.Strahlung, 900);
  EXPECT_TRUE(form_->State().DataModified);

  form_->State().DataModified = false;
  // A cancelled prompt on row 14 must leave the record and its modified flag alone.
  prompts_.AnswerText(std::nullopt);
  emit form_->AdvStringGrid1->MeasuredValueDoubleClicked(14);
  EXPECT_FALSE(form_->State().DataModified);
}

TEST_F(FileWindowsTest, EveryChangeOfTheRemarkMarksTheMeasurement) {
  form_->SetDisplay();  // the display's refill changes nothing
  EXPECT_FALSE(form_->State().DataModified);
  form_->State().ClearData();  // nor does emptying the box before the record
  EXPECT_FALSE(form_->State().DataModified);
  ASSERT_TRUE(form_->State().LoadFromFile(kSample, true, false));
  // The box needs focus for the simulated keys to reach it.
  form_->Memo1->setFocus();
  form_->Memo1->moveCursor(QTextCursor::End);
  QTest::keyClick(form_->Memo1, Qt::Key_Return);
  EXPECT_TRUE(form_->State().DataModified);
  // The box holds bare line feeds while the record stores CR LF, so a Return appears in the record
  // as "\r\n".
  EXPECT_TRUE(RemarkText(form_->State().MessDaten02).endsWith(QStringLiteral("\r\n")));

  form_->State().DataModified = false;
  QTest::keyClick(form_->Memo1, Qt::Key_Backspace);
  EXPECT_TRUE(form_->State().DataModified);

  // Undone to the start: the record follows the box.
  const QString before = RemarkText(form_->State().MessDaten02);
  QTest::keyClicks(form_->Memo1, QStringLiteral("xy"));
  form_->Memo1->undo();
  form_->Memo1->undo();
  // The CR characters are removed before comparing, since only the record holds them.
  EXPECT_EQ(RemarkText(form_->State().MessDaten02).remove(QLatin1Char('\r')),
            form_->Memo1->toPlainText());

  // Pasting past the 255 bytes of the file is refused.
  form_->Memo1->insertPlainText(QString(300, u'x'));
  // The remark is measured in ANSI bytes, the form in which it is stored.
  EXPECT_LE(QStringToAnsi(RemarkText(form_->State().MessDaten02)).size(), 255);
  // The box must match the record even after the refused paste, so the box may not keep more than
  // the record took.
  EXPECT_EQ(RemarkText(form_->State().MessDaten02).remove(QLatin1Char('\r')),
            form_->Memo1->toPlainText());
}

TEST_F(FileWindowsTest, ModuleLabelsChooseThroughTheModuleCommand) {
  // Without the module command a double click on the module labels does nothing.
  QTest::mouseDClick(form_->Lbl_Modul, Qt::LeftButton);

  // With one (a fake database window) each module label chooses.
  int chosen = 0;
  FileWindowHooks hooks;
  // The fake chooser writes a module count into the state it is given, so the result can be seen
  // in the shown record.
  hooks.module_btn_click = [&](MeasurementState& s) {
    ++chosen;
    s.MessDaten02.ModsSer = 3;
    return true;
  };
  // Plugging again with the new hooks replaces the callback used by the module labels.
  PlugFileWindows(*form_, hooks);
  // The manufacturer label is one of the module labels and must reach the same command.
  QTest::mouseDClick(form_->Lbl_Herst, Qt::LeftButton);
  EXPECT_GE(chosen, 1);
  EXPECT_EQ(form_->State().MessDaten02.ModsSer, 3);
}

}  // namespace
}  // namespace dravik
