// Opening, saving and exporting from the main window, with scripted answers.
#include "app/files/file_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/files/count_editors.h"
#include "app/files/list_files_form.h"
#include "app/files/module_entry.h"
#include "app/main_window/main_form.h"
#include "app/plugged_windows.h"
#include "files_fixture.h"
#include "masterdata/data_module.h"
#include "masterdata/exports/export_data_file_dlg.h"
#include "masterdata/exports/export_dlg.h"
#include "masterdata/modules/modul_db1_form.h"
#include "masterdata/wait_form.h"
#include "measurement/defines.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/text_catalog.h"
#include "support/file_size_limit.h"
#include "support/plugged_main_window.h"
#include "support/scripted_prompts.h"
#include "support/window_mouse.h"

namespace dravik {
namespace {

// The one sample measurement, copied twice into the meas folder so the commands have two files to
// switch between.
const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

// Drives FileCommands on its own over a started main window; each start builds a new command
// object, and the browser seam only records the folders it was asked for.
class FileCommandsTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    // The file commands alone, bound once the seams are plugged; a test may plug the whole
    // composition instead.
    plug_windows_ = false;
    // Each test gets its own database folder and measurement folder inside the temporary test
    // folder.
    options_.database_folder = Path("db/");
    QDir().mkpath(Path("bin"));
    QDir().mkpath(Path("meas"));
    QFile::copy(kSample, Path("meas/a.SUI"));
    QFile::copy(kSample, Path("meas/b.SUI"));
  }
  // The commands were built on the started form, so they are dropped before the base fixture tears
  // down.
  void TearDown() override {
    files_.reset();
    MainWindowTest::TearDown();
  }

  // The main window with `plug` plugging its seams, shown.
  TMainForm& Start(const std::function<void(TMainForm&)>& plug = {}) {
    return StartFiles({}, plug);
  }
  // The same with the sample measurement loaded.
  TMainForm& StartWithMeasurement(const std::function<void(TMainForm&)>& plug = {}) {
    TMainForm& form = StartFiles({Path("meas/a.SUI")}, plug);
    EXPECT_TRUE(form.State().DataIsAssigned);
    return form;
  }
  // Drops the commands of any earlier start first, so a loop that restarts the window never leaves
  // old commands bound to a gone form. The test's own plug runs last and can override the seams
  // set here.
  TMainForm& StartFiles(const QStringList& arguments, const std::function<void(TMainForm&)>& plug) {
    files_.reset();
    return MainWindowTest::Start(arguments, [this, &plug](TMainForm& form) {
      // Records the folder instead of showing a browser; the tests check whether and where the
      // browser would have opened.
      form.Seams.show_file_browser = [this](const QString& dir) { browser_dirs_.append(dir); };
      files_ = std::make_unique<FileCommands>(form);
      // Binding is put off until the window is first shown, after every seam has been plugged.
      form.Seams.at_first_showing = [this] { files_->Bind(); };
      if (plug) plug(form);
    });
  }

  // Rebuilt by each start; empty until the window has been started.
  std::unique_ptr<FileCommands> files_;
  // Each folder the file browser was asked to open, in order.
  QStringList browser_dirs_;
};

// Each case restarts the window with a changed measurement, scripts the answers in the order they
// are asked, and checks whether the browser opened and whether the change was saved.
TEST_F(FileCommandsTest, TheSaveQuestionGoesOnOnlyAfterNoOrASuccessfulSave) {
  struct Case {
    const char* what;
    int answer;
    std::optional<QString> save_as;  // the save dialog's answer; none: not asked
    bool browser_shown;
    bool saved;
  };
  // Only a No or a save that succeeds lets the browser open; a cancel, a cancelled save dialog or
  // a failed write stops it.
  const Case cases[] = {
      {"No", mrNo, std::nullopt, true, false},
      {"Cancel", mrCancel, std::nullopt, false, false},
      {"Yes, save dialog cancelled", mrYes, QString(), false, false},
      {"Yes, saved", mrYes, QStringLiteral("meas/saved.SUI"), true, true},
      {"Yes, save failed", mrYes, QStringLiteral("no/such/x.SUI"), false, false},
  };
  for (const Case& c : cases) {
    TMainForm& form = StartWithMeasurement();
    form.State().DataModified = true;
    browser_dirs_.clear();
    // The scripted answer is given only to a message containing this text.
    prompts_.AnswerMessage(c.answer, QStringLiteral("Jetzt speichern?"));
    if (c.save_as) {
      // An empty answer stands for the save dialog being cancelled; any other answer becomes a
      // path inside the test folder.
      prompts_.AnswerFiles(c.save_as->isEmpty() ? QStringList{}
                                                : QStringList{dir_.filePath(*c.save_as)});
    }
    // The path has no folder on disk, so two extra messages are expected: one from the writer and
    // one saying nothing was saved.
    if (c.what == std::string("Yes, save failed")) {
      prompts_.AnswerMessage(mrOk);  // the writer's own message
      prompts_.AnswerMessage(mrOk, QStringLiteral("nicht gespeichert"));
    }
    // The save question is asked only because the measurement was marked changed above.
    files_->ffnen2Click();
    EXPECT_EQ(!browser_dirs_.isEmpty(), c.browser_shown) << c.what;
    EXPECT_EQ(!form.State().DataModified, c.saved) << c.what;
    if (c.saved) {
      EXPECT_TRUE(QFile::exists(Path("meas/saved.SUI")));
      EXPECT_EQ(DataDir, Path("meas/"));
      // After a save, the data folder follows the saved file, and the browser opens there.
      EXPECT_EQ(browser_dirs_, QStringList{Path("meas/")});
    }
    // Fails if any scripted answer was left over, so a question that was never asked shows up.
    EXPECT_TRUE(prompts_.ScriptUsedUp()) << c.what;
    // Destroys the window so the next case starts with a fresh measurement.
    main_.reset();
  }
}

// Checks that a path of more than 255 characters is written and kept whole, not cut short.
TEST_F(FileCommandsTest, ALongPathIsSavedUnderItsWholeName) {
  StartWithMeasurement();
  // Deep enough that the whole path passes 255 characters.
  QString folder = Path("meas/");
  // Each step adds 41 characters; a base of 60 characters, for example, takes six steps to reach
  // 306.
  while (folder.size() < 280)
    folder += QString(40, u'f') + u'/';
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + QStringLiteral("lang.SUI");
  prompts_.AnswerFiles({file});
  EXPECT_TRUE(files_->SaveBtnClick());
  EXPECT_TRUE(QFile::exists(file));
  // The file name is kept whole, and the data folder is its folder, ending in a slash like the
  // built path.
  EXPECT_EQ(files_->FName, file);
  EXPECT_EQ(DataDir, folder);
}

TEST_F(FileCommandsTest, SavingOnAFullDiskKeepsTheOldFileAndSaysItWasNotSaved) {
  TMainForm& form = StartWithMeasurement();
  const QString file = Path("meas/old.SUI");
  // The callback runs once without and once with a full disk. Each run marks the measurement
  // changed again, clears the recorded messages and scripts the file answer. The two extra OK
  // answers match only the full-disk messages.
  testing::ExpectFullDiskKeepsTheOldFile(
      file,
      [&](bool disk_full) {
        form.State().DataModified = true;
        prompts_.messages.clear();
        prompts_.AnswerFiles({file});
        if (disk_full) {
          prompts_.AnswerMessage(mrOk, QStringLiteral("kann nicht geschrieben"));
          prompts_.AnswerMessage(mrOk, QStringLiteral("nicht gespeichert"));
        }
        const bool saved = files_->SaveBtnClick();
        QStringList shown;
        for (const MessagePrompt& m : prompts_.messages)
          shown << m.text;
        // A save counts as claimed if it returned true or cleared the changed flag; the helper
        // compares this, with the messages shown, to what reached the disk.
        const bool claimed = saved || !form.State().DataModified;
        return testing::WriteOutcome{claimed, shown.join(u'\n')};
      },
      1000);
  EXPECT_TRUE(prompts_.ScriptUsedUp());
  EXPECT_FALSE(form.State().DataModified);
}

// With no file chosen the save returns false. The one save prompt offers only the current file's
// name, in the data folder, with SUI as the default suffix.
TEST_F(FileCommandsTest, SavingProposesTheCurrentNameInTheDataFolder) {
  StartWithMeasurement();
  DataDir = Path("meas/");
  prompts_.AnswerFiles({});
  EXPECT_FALSE(files_->SaveBtnClick());
  ASSERT_EQ(prompts_.file_prompts.size(), 1u);
  const FilePrompt& p = prompts_.file_prompts[0];
  EXPECT_EQ(p.kind, FilePrompt::Kind::Save);
  EXPECT_EQ(p.caption, QStringLiteral("Datei speichern unter:"));
  EXPECT_EQ(p.file_name, QStringLiteral("a.SUI"));
  EXPECT_EQ(p.directory, Path("meas/"));
  EXPECT_EQ(p.default_suffix, QStringLiteral("SUI"));
}

// Opening a file picked in the browser first goes through the same save question. Cancel keeps the
// shown file and its change; No loads the picked file and moves the data folder to it.
TEST_F(FileCommandsTest, TheBrowsersFileIsOpenedAfterTheSaveQuestion) {
  TMainForm& form = StartWithMeasurement();
  form.State().DataModified = true;
  // Changed while the browser was open: Cancel keeps it.
  prompts_.AnswerMessage(mrCancel, QStringLiteral("Jetzt speichern?"));
  files_->SelectFile(Path("meas/b.SUI"), Path("meas/"));
  EXPECT_EQ(form.State().CurrentFileName, Path("meas/a.SUI"));
  EXPECT_TRUE(form.State().DataModified);

  prompts_.AnswerMessage(mrNo, QStringLiteral("Jetzt speichern?"));
  files_->SelectFile(Path("meas/b.SUI"), Path("meas/"));
  EXPECT_EQ(form.State().CurrentFileName, Path("meas/b.SUI"));
  EXPECT_EQ(files_->FName, Path("meas/b.SUI"));
  EXPECT_EQ(DataDir, Path("meas/"));
  EXPECT_TRUE(form.State().DataIsAssigned);
  EXPECT_TRUE(form.SaveBtn->isEnabled());

  // A file that cannot be read leaves no measurement behind that claims to be there.
  QFile bad(Path("meas/bad.SUI"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("garbage");
  bad.close();
  // One OK for the read error, whatever its text.
  prompts_.AnswerMessage(mrOk);
  files_->SelectFile(Path("meas/bad.SUI"), Path("meas/"));
  // After a failed read the measurement counts as unassigned, and Save is off.
  EXPECT_FALSE(form.State().DataIsAssigned);
  EXPECT_FALSE(form.SaveBtn->isEnabled());
}

// The gallery seam returns the scripted answer; an empty one means no choice, and then the shown
// file and the data folder stay as they were.
TEST_F(FileCommandsTest, LeavingTheGalleryWithoutAChoiceKeepsTheMeasurementShown) {
  QString answer;
  QStringList asked;
  TMainForm& form = StartWithMeasurement([&](TMainForm& f) {
    f.Seams.choose_from_gallery = [&](const QString& dir) {
      asked.append(dir);
      return answer;
    };
  });
  DataDir = Path("docs/");
  files_->Browse1Click();
  EXPECT_EQ(asked, QStringList{Path("docs/")});
  EXPECT_EQ(form.State().CurrentFileName, Path("meas/a.SUI"));
  EXPECT_TRUE(form.State().DataIsAssigned);
  EXPECT_EQ(DataDir, Path("docs/"));

  // Choosing a file loads it and moves the data folder to the file's own folder.
  answer = Path("meas/b.SUI");
  files_->Browse1Click();
  EXPECT_EQ(form.State().CurrentFileName, Path("meas/b.SUI"));
  EXPECT_EQ(DataDir, Path("meas/"));
}

// Only FileCommands is bound, not the other windows. Commands that need another window stay
// disabled, export is on, and Save is off because no measurement is loaded.
TEST_F(FileCommandsTest, CommandsWaitForTheirWindows) {
  TMainForm& form = Start();
  EXPECT_TRUE(form.CommandById(QStringLiteral("ffnen2"))->isEnabled());  // plugged by the fixture
  EXPECT_FALSE(form.CommandById(QStringLiteral("Browse1"))->isEnabled());
  EXPECT_FALSE(form.CommandById(QStringLiteral("ModulDatenbankbearbeiten1"))->isEnabled());
  EXPECT_FALSE(form.CommandById(QStringLiteral("ToolButton1"))->isEnabled());
  EXPECT_FALSE(form.BitBtn1->isEnabled());
  EXPECT_TRUE(form.CommandById(QStringLiteral("Export1"))->isEnabled());
  EXPECT_TRUE(form.ExportBtn->isEnabled());
  EXPECT_FALSE(form.SaveBtn->isEnabled());
  EXPECT_TRUE(form.Seams.export_single_set);
}

// The customer database seam reports whether it ended with OK; only then is the measurement marked
// changed, whether the command comes from the method or from the tool button.
TEST_F(FileCommandsTest, TheCustomerDatabaseMarksTheMeasurementChangedOnOk) {
  bool ok = false;
  TMainForm& form = StartWithMeasurement(
      [&](TMainForm& f) { f.Seams.edit_customer_database = [&] { return ok; }; });
  files_->KundenDatenbankbearbeiten1Click();
  EXPECT_FALSE(form.State().DataModified);
  ok = true;
  form.CommandById(QStringLiteral("ToolButton1"))->trigger();
  EXPECT_TRUE(form.State().DataModified);
}

// Adds modules straight into the database, the way the module window would hand them over.
class ModuleChoiceTest : public FileCommandsTest {
 protected:
  // A module of the database, as the module window hands it over.
  qint64 AddModule(double plus, double minus) {
    QSqlDatabase db = main_->Dm().Database();
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Mod_Herst (ModHerst) VALUES ('Sonnenwerk')")));
    const qint64 maker = q.lastInsertId().toLongLong();
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT Id FROM Mod_Types ORDER BY Id LIMIT 1")) && q.next());
    const qint64 type = q.value(0).toLongLong();
    q.prepare(QStringLiteral(
        "INSERT INTO Mod_Data (ModNam, Herst_No, ZellTyp_No, NomPow, PlusTol, MinTol, Upmax, "
        "Ipmax, Uoc, Isc, cTU, cTI, cTP) VALUES ('SW 250 poly', ?, ?, 250, ?, ?, 30.5, 8.2, "
        "37.6, 8.8, -0.0031, 0.0004, -0.0042)"));
    q.addBindValue(maker);
    q.addBindValue(type);
    q.addBindValue(plus);
    q.addBindValue(minus);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.lastInsertId().toLongLong();
  }
  // What the choose_module seam returns; empty stands for the choice being aborted.
  std::optional<ChosenModule> chosen_;
};

TEST_F(ModuleChoiceTest, AModuleOfTheDatabaseBecomesTheComparisonModule) {
  TMainForm& form = StartWithMeasurement(
      [this](TMainForm& f) { f.Seams.choose_module = [this] { return chosen_; }; });
  struct Case {
    double plus, minus;
    float pmax, pmin;
  };
  // The tolerances are percent of the 250 W rating: plus 3 gives 250 × 1.03 = 257.5 and minus 3
  // gives 250 × 0.97 = 242.5, while 0 and 0 leave both at 250.
  for (const Case& c : {Case{3, -3, 257.5f, 242.5f}, Case{0, 0, 250.0f, 250.0f}}) {
    chosen_ = ModuleFromDatabase(main_->Dm().Database(), AddModule(c.plus, c.minus));
    ASSERT_TRUE(chosen_);
    // After the choice the series count is asked, then the parallel count.
    prompts_.AnswerText(QStringLiteral("3"));
    prompts_.AnswerText(QStringLiteral("2"));
    MeasurementState& s = form.State();
    s.DataModified = false;
    // Filling the shown measurement's own module record also copies the temperature factors, sets
    // the counts, marks the change and renames the module label.
    ASSERT_TRUE(files_->ModuleBtnClick(true, s.MessDaten02.ModSens.Modul));
    const ModulRecTyp& m = s.MessDaten02.ModSens.Modul;
    EXPECT_FLOAT_EQ(m.mPmax, c.pmax);
    EXPECT_FLOAT_EQ(m.mPmin, c.pmin);
    EXPECT_EQ(m.mHerst.Text(), QStringLiteral("Sonnenwerk"));
    EXPECT_EQ(m.mName.Text(), QStringLiteral("SW 250 poly"));
    EXPECT_FALSE(m.mTyp.Text().isEmpty());
    EXPECT_FLOAT_EQ(m.mUoc0, 37.6f);
    EXPECT_DOUBLE_EQ(s.cTP, m.mctP);
    EXPECT_DOUBLE_EQ(s.cTU, m.mctU);
    // Unary plus turns the byte counts into ints, so they compare and print as numbers.
    EXPECT_EQ(+s.MessDaten02.ModsSer, 3);
    EXPECT_EQ(+s.MessDaten02.ModsPar, 2);
    EXPECT_TRUE(s.DataModified);
    EXPECT_EQ(form.Lbl_Modul->text(), QStringLiteral("SW 250 poly"));
    EXPECT_FALSE(TWaitForm::Get(&form).isVisible());
  }

  // Abort: nothing changes.
  const ModulRecTyp before = form.State().MessDaten02.ModSens.Modul;
  const double ctp = form.State().cTP;
  form.State().DataModified = false;
  chosen_.reset();
  EXPECT_FALSE(files_->ModuleBtnClick(true, form.State().MessDaten02.ModSens.Modul));
  EXPECT_EQ(std::memcmp(&before, &form.State().MessDaten02.ModSens.Modul, sizeof before), 0);
  EXPECT_EQ(form.State().cTP, ctp);
  EXPECT_FALSE(form.State().DataModified);
  EXPECT_FALSE(TWaitForm::Get(&form).isVisible());

  // The measurement dialog's own entry: only it is filled.
  chosen_ = ModuleFromDatabase(main_->Dm().Database(), AddModule(5, 0));
  // A record that is not the shown measurement's: only it is filled, at 250 × 1.05 = 262.5, and
  // the state and changed flag stay as they were.
  ModulRecTyp dialogs_entry{};
  EXPECT_TRUE(files_->ModuleBtnClick(true, dialogs_entry));
  EXPECT_FLOAT_EQ(dialogs_entry.mPmax, 262.5f);
  EXPECT_EQ(form.State().cTP, ctp);
  EXPECT_FALSE(form.State().DataModified);
  EXPECT_EQ(std::memcmp(&before, &form.State().MessDaten02.ModSens.Modul, sizeof before), 0);
}

// The browser's right click on the module column of two files whose counts differ, through the
// program's own hooks, the module database window and the count editors.
TEST_F(ModuleChoiceTest, TheBrowserWritesTheModuleWithTheCountsAskedAfterTheChoice) {
  // The whole composition of windows is plugged here, so the browser, the module database window
  // and the count editors are the program's own.
  std::unique_ptr<PluggedWindows> windows;
  TMainForm& form = Start([&](TMainForm& f) {
    windows = std::make_unique<PluggedWindows>(f, main_->Dm(), [](const QUrl&) { return true; });
  });
  // One call only, so filtering by the maker leaves exactly one row in the module window.
  AddModule(0, 0);
  const QDir meas(Path("meas"));
  // Writes a measurement file with the given counts and date, and returns its path.
  const auto write = [&](const char* name, int series, int parallel, const char* date) {
    MessDatenTyp02 m = testing::SuiRecord({.date = QString::fromLatin1(date)});
    m.ModsSer = static_cast<std::uint8_t>(series);
    m.ModsPar = static_cast<std::uint8_t>(parallel);
    return testing::WriteFile(meas, QString::fromLatin1(name), SuiFileBytes(m));
  };
  // The two files have different counts, so the presets show which file they were taken from.
  const QString a = write("a.SUI", 4, 1, "24.03.2010 11:30:12");
  const QString b = write("b.SUI", 8, 2, "25.03.2010 08:00:00");
  form.Seams.show_file_browser(meas.path());
  auto* browser = form.findChild<TListfilesForm*>();
  ASSERT_NE(browser, nullptr);
  browser->Logic().List(meas.path());
  ASSERT_EQ(browser->Logic().Model().rowCount(), 2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
  // Both files checked by their boxes, the current cell on the second; a right click on the
  // first file's module as the window system delivers it.
  const auto right_click_module = [&] {
    QTableView* grid = browser->Grid();
    QAbstractItemModel* rows = grid->model();
    for (int row : {0, 1})
      rows->setData(rows->index(row, ListFilesModel::kSel), Qt::Checked, Qt::CheckStateRole);
    grid->setCurrentIndex(rows->index(1, ListFilesModel::kSel));
    grid->scrollTo(rows->index(0, ListFilesModel::kModType));
    const QRect cell = grid->visualRect(rows->index(0, ListFilesModel::kModType));
    testing::ClickThroughWindow(grid->viewport(), Qt::RightButton, cell.center());
    EXPECT_EQ(browser->Logic().CheckedRows().size(), 2u);
  };
  // Picks the module in the database window as the user does, once it is up.
  const auto choose_in_database = [&form] {
    // Polls every 10 ms until the module window is the active modal window, then deletes itself
    // and picks the maker, the one row and OK as a user would.
    auto* wait = new QTimer(&form);
    QObject::connect(wait, &QTimer::timeout, wait, [wait] {
      auto* db = qobject_cast<TModulDB1Form*>(QApplication::activeModalWidget());
      if (db == nullptr || !db->isVisible()) return;
      wait->deleteLater();
      db->ComboBox1->setCurrentIndex(db->ComboBox1->findText(QStringLiteral("Sonnenwerk")));
      QAbstractItemModel* rows = db->Grid->model();
      EXPECT_EQ(rows->rowCount(), 1);
      db->Grid->setCurrentIndex(rows->index(0, 1));
      db->OKBtn->click();
    });
    wait->start(10);
  };
  const QByteArray a_before = testing::ReadAll(a), b_before = testing::ReadAll(b);

  // Cancel at either count writes nothing.
  for (const std::optional<QString>& series :
       {std::optional<QString>(), std::optional(QString("10"))}) {
    // The question whether to assign another module type comes first, before the module window.
    prompts_.AnswerMessage(mrYes, QStringLiteral("Anderen Modultyp zuordnen?"));
    choose_in_database();
    prompts_.AnswerText(series);
    if (series) prompts_.AnswerText(std::nullopt);
    right_click_module();
    EXPECT_TRUE(prompts_.ScriptUsedUp());
    EXPECT_EQ(testing::ReadAll(a), a_before);
    EXPECT_EQ(testing::ReadAll(b), b_before);
  }

  prompts_.AnswerMessage(mrYes, QStringLiteral("Anderen Modultyp zuordnen?"));
  choose_in_database();
  prompts_.AnswerText(QStringLiteral("10"));
  prompts_.AnswerText(QStringLiteral("3"));
  right_click_module();
  EXPECT_TRUE(prompts_.ScriptUsedUp());
  ASSERT_GE(prompts_.inputs.size(), 2u);
  // Preset from the clicked file, the first row shown.
  const InputPrompt& series_box = prompts_.inputs[prompts_.inputs.size() - 2];
  EXPECT_EQ(series_box.caption, QStringLiteral("Module in Reihe"));
  EXPECT_EQ(series_box.value, QStringLiteral("4"));
  EXPECT_EQ(prompts_.inputs.back().caption, QStringLiteral("Anzahl paralleler Module"));
  EXPECT_EQ(prompts_.inputs.back().value, QStringLiteral("1"));
  // Both checked files now hold the chosen module and the counts entered.
  for (const QString& path : {a, b}) {
    MeasurementState s;
    ASSERT_TRUE(s.LoadFromFile(path, true, true));
    EXPECT_EQ(s.MessDaten02.ModSens.Modul.mName.Text(), QStringLiteral("SW 250 poly"));
    EXPECT_EQ(+s.MessDaten02.ModsSer, 10) << path.toStdString();
    EXPECT_EQ(+s.MessDaten02.ModsPar, 3) << path.toStdString();
  }
  EXPECT_FALSE(form.State().DataModified);  // the measurement shown is not the browser's
  browser->hide();
}

// Cases run in order on the same measurement: after 100 is accepted, a second 100 changes nothing,
// and each rejected entry leaves it at 100.
TEST_F(FileCommandsTest, TheCountsAcceptWholeNumbersFrom1To100) {
  TMainForm& form = StartWithMeasurement();
  MeasurementState& s = form.State();
  ASSERT_TRUE(s.VergleichsModulDefiniert());
  struct Case {
    std::optional<QString> entered;
    const char* message;  // part of the message shown, none when accepted
    int count;
    bool changed;
  };
  const Case cases[] = {
      {QStringLiteral("5"), nullptr, 5, true},
      {QStringLiteral("100"), nullptr, 100, true},
      {QStringLiteral("100"), nullptr, 100, false},  // OK on the count shown
      {QStringLiteral("0"), "nicht zulässig", 100, false},
      {QStringLiteral("101"), "nicht zulässig", 100, false},
      {QStringLiteral("2.5"), "ganzzahlig", 100, false},
      {QStringLiteral("x"), "ganzzahlig", 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered.value_or(QString()).toStdString());
    s.DataModified = false;
    prompts_.AnswerText(c.entered);
    // Rejected entries must show a message containing this text, answered with OK.
    if (c.message != nullptr) prompts_.AnswerMessage(mrOk, QString::fromUtf8(c.message));
    files_->Lbl_AnzReiheDblClick();
    EXPECT_EQ(+s.MessDaten02.ModsSer, c.count);
    EXPECT_EQ(s.DataModified, c.changed);
    EXPECT_TRUE(prompts_.ScriptUsedUp());
  }

  // Cancel on either editor, from its pop-up item: nothing changes, nothing is evaluated.
  for (const char* item : {"ZahlModuleSerie1", "ZahlModuleParallel1"}) {
    s.DataModified = false;
    // A value no evaluation would leave, so any evaluation after the cancel shows up.
    s.Ppk = -1;  // any evaluation would overwrite it
    const MessDatenTyp02 before = s.MessDaten02;
    const QString label = form.Lbl_ModsSer->text();
    prompts_.AnswerText(std::nullopt);
    // Emitting the menu's show signal lets its items update whether they are enabled before one is
    // triggered.
    emit form.PopupMenu2->aboutToShow();
    form.CommandById(QString::fromLatin1(item))->trigger();
    EXPECT_TRUE(prompts_.ScriptUsedUp()) << item;
    EXPECT_FALSE(s.DataModified) << item;
    EXPECT_EQ(s.Ppk, -1) << item;
    EXPECT_EQ(std::memcmp(&before, &s.MessDaten02, sizeof before), 0) << item;
    EXPECT_EQ(form.Lbl_ModsSer->text(), label);
  }
  // The first input recorded comes from the series editor of the first case.
  ASSERT_FALSE(prompts_.inputs.empty());
  EXPECT_EQ(prompts_.inputs[0].caption, QStringLiteral("Module in Reihe"));
  EXPECT_EQ(prompts_.inputs[0].label, QStringLiteral("Neuen Wert eingeben"));

  prompts_.AnswerText(QStringLiteral("4"));
  files_->Lbl_AnzParaDblClick();
  EXPECT_EQ(+s.MessDaten02.ModsPar, 4);
  EXPECT_EQ(form.Lbl_ModsPar->text(), QStringLiteral("4"));

  QAction* series = form.CommandById(QStringLiteral("ZahlModuleSerie1"));
  emit form.PopupMenu2->aboutToShow();
  EXPECT_TRUE(series->isEnabled());

  // Without a comparison module the counts are not asked.
  form.BitBtn2->click();
  EXPECT_EQ(Lbl_AnzParaDblClick(s, prompts_, form.Texts()), CountEdit::kNotAsked);
  emit form.PopupMenu2->aboutToShow();
  EXPECT_FALSE(series->isEnabled());
}

// With no measurement loaded the export dialog lists no file, opens at the export folder, and
// leaves that folder and the last export name alone.
TEST_F(FileCommandsTest, ExportingWithoutAFileKeepsTheExportFolder) {
  TMainForm& form = Start();
  ExportDir = Path("exports/");
  form.State().CurrentExportFileName = QStringLiteral("Export.DBF");
  int shown = 0;
  files_->show_export_dialog = [&](TExportDlg& dlg) {
    ++shown;
    EXPECT_EQ(dlg.AdvStringGrid1->rowCount(), 0);
    EXPECT_EQ(dlg.Label3->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.Run().open_dir, Path("exports/"));
  };
  files_->DatenExport();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ExportDir, Path("exports/"));
  EXPECT_EQ(form.State().CurrentExportFileName, QStringLiteral("Export.DBF"));
}

// Exporting the loaded file writes a.xlsx beside it and moves the export folder there. The shown
// measurement keeps its unsaved change and its count of 7.
TEST_F(FileCommandsTest, ExportingTheCurrentFileLeavesTheMeasurementShownAlone) {
  TMainForm& form = StartWithMeasurement();
  MeasurementState& s = form.State();
  s.DataModified = true;
  s.MessDaten02.ModsSer = 7;
  files_->show_export_dialog = [&](TExportDlg& dlg) {
    dlg.show();
    ASSERT_EQ(dlg.AdvStringGrid1->rowCount(), 1);
    EXPECT_EQ(dlg.Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.AdvStringGrid1->item(0, 1)->text().size(), 20);
    dlg.grab().save(QStringLiteral("/tmp/dravik_export_dialog.png"));
    dlg.OKBtn->click();  // results of the one file into a.xlsx
  };
  files_->ExportBtnClick();
  EXPECT_TRUE(QFile::exists(Path("meas/a.xlsx")));
  EXPECT_TRUE(s.DataModified);
  EXPECT_EQ(+s.MessDaten02.ModsSer, 7);
  EXPECT_EQ(s.CurrentFileName, Path("meas/a.SUI"));
  EXPECT_EQ(s.CurrentExportFileName, Path("meas/a.xlsx"));
  EXPECT_EQ(ExportDir, Path("meas/"));
}

}  // namespace
}  // namespace dravik
