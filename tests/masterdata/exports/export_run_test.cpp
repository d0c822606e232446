// The export dialog's run over lists of measurement files, with scripted answers.
#include "masterdata/exports/export_run.h"

#include <gtest/gtest.h>

#include "export_fixture.h"
#include "masterdata/exports/export_data_file_dlg.h"
#include "platform/text_catalog.h"
#include "support/python_reader.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

using testing::FileBytes;
using testing::FolderEntries;

class ExportRunTest : public ::testing::Test {
 protected:
  // The same measurement is saved three times as a, b and c .SUI. main_state_ stays apart from
  // these files so that tests can check the run never changes it.
  ExportRunTest() : holder_(services_), main_state_(&services_) {
    ExportFormat = QStringLiteral("xlsx");
    MeasurementState s(&services_);
    testing::FillExportMeasurement(s);
    s.MessDaten02.DatumDerMessung.SetText(u"24.03.2010  11:30:05");
    for (const char* name : {"a.SUI", "b.SUI", "c.SUI"}) {
      QString path = Path(QString::fromLatin1(name));
      EXPECT_TRUE(s.SaveToFile(path));
      files_.append(path);
    }
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  ExportRun MakeRun() {
    ExportRun run(holder_, services_, prompts_, texts_, main_state_);
    // Records the paths instead of opening anything, so open-after-export can be checked without
    // starting another program.
    run.open_file = [this](const QString& file) { opened_.append(file); };
    return run;
  }

  QTemporaryDir dir_;
  testing::FakeServices services_;
  testing::ScriptedPrompts prompts_;
  TextCatalog texts_;
  TExportDataFileDlg holder_;
  MeasurementState main_state_;
  QStringList files_;
  QStringList opened_;
};

TEST_F(ExportRunTest, ExistingTargetsAreAskedAboutAsAnswered) {
  struct Case {
    const char* what;
    std::vector<int> existing;  // which of the three targets exist
    std::vector<int> answers;
    int exported;
    std::vector<bool> written;  // which targets hold the new export afterwards
  };
  // Each answer goes to the next existing target in list order. In the Abort case, the answers go
  // to a (Abort skips a only), b (Yes) and c (No), so exactly one file, b, is written.
  const Case cases[] = {
      {"No to the second", {1}, {mrNo}, 2, {true, false, true}},
      {"Yes to all at the first", {0, 1, 2}, {mrYesToAll}, 3, {true, true, true}},
      {"No to all at the first", {0, 1, 2}, {mrNoToAll}, 0, {false, false, false}},
      {"Abort skips one file only", {0, 1, 2}, {mrAbort, mrYes, mrNo}, 1, {false, true, false}},
  };
  for (const Case& c : cases) {
    const QString targets[] = {Path("a.SDF"), Path("b.SDF"), Path("c.SDF")};
    // Each case starts from a clean set of targets; the listed ones then hold the 3-byte text
    // "old".
    for (const QString& t : targets)
      QFile::remove(t);
    for (int k : c.existing)
      testing::WriteBytes(targets[k], "old");
    for (int answer : c.answers)
      services_.AnswerNext(answer);
    services_.messages.clear();
    services_.balloons.clear();

    ExportRun run = MakeRun();
    run.AddFiles(files_);
    run.ComboBox1Change(ExportFileTypes::SDF);
    const ExportRun::Outcome outcome = run.OKBtnClick();
    EXPECT_EQ(outcome.exported, c.exported) << c.what;
    EXPECT_EQ(services_.messages.size(), c.answers.size()) << c.what;
    EXPECT_TRUE(services_.answers.empty()) << c.what;
    for (int k = 0; k < 3; ++k) {
      // A new export is 8 * 32 = 256 bytes long, while the kept text is 3 bytes, so the size tells
      // a new export from a kept file.
      const bool written = FileBytes(targets[k]).size() == 8 * 32;
      EXPECT_EQ(written, c.written[k]) << c.what << " target " << k;
    }
    // Exactly one balloon per run, even when 0 files were exported.
    ASSERT_EQ(services_.balloons.size(), 1) << c.what;
    EXPECT_EQ(services_.balloons[0],
              QString::number(c.exported) + QStringLiteral("TExportDlg.FilesWereExported"));
  }
  // The messages left here come from the last case. Every question text is the target followed by
  // the overwrite key.
  EXPECT_TRUE(services_.messages.empty() ||
              services_.messages[0].text.endsWith(u": TExportDlg.OverWriteFile"));
  // ComboBox1Change stores the chosen format's name in the shared setting.
  EXPECT_EQ(ExportFormat, QStringLiteral("SDF"));
}

TEST_F(ExportRunTest, TheChoicesFollowTheFormat) {
  ExportRun run = MakeRun();
  run.FormShow();
  // The "xlsx" setting selects the enum entry XLS, which is the workbook format.
  EXPECT_EQ(run.format, ExportFileTypes::XLS);
  EXPECT_FALSE(run.StartEnabled());
  EXPECT_TRUE(run.results);
  EXPECT_TRUE(run.enabled.all_in_one);
  EXPECT_FALSE(run.enabled.add_module_customer);
  run.AllInOneClick(true);
  EXPECT_TRUE(run.enabled.add_module_customer);

  run.ComboBox1Change(ExportFileTypes::dBase);
  EXPECT_FALSE(run.results);
  EXPECT_FALSE(run.enabled.results);
  EXPECT_FALSE(run.enabled.all_in_one);
  EXPECT_FALSE(run.enabled.open_after_export);
  run.ComboBox1Change(ExportFileTypes::XLS);
  EXPECT_TRUE(run.enabled.results);
  // Switching dBase back to XLS leaves measured data checked, so one-file output stays off until
  // the results choice is clicked.
  EXPECT_FALSE(run.enabled.all_in_one);  // measured data is still checked
  run.RadioClick(true);
  EXPECT_TRUE(run.enabled.all_in_one);
  EXPECT_TRUE(run.enabled.open_after_export);
  run.RadioClick(false);
  EXPECT_FALSE(run.enabled.open_after_export);

  run.AddFiles({files_[0]});
  EXPECT_TRUE(run.StartEnabled());
  // BitBtn1 empties the list, which disables the start again.
  run.BitBtn1Click();
  EXPECT_FALSE(run.StartEnabled());

  // "prn" maps to ASCII_Komma, and the upper-case "XLS" of older settings still maps to the
  // workbook.
  ExportFormat = QStringLiteral("prn");
  run.FormShow();
  EXPECT_EQ(run.format, ExportFileTypes::ASCII_Komma);
  ExportFormat = QStringLiteral("XLS");  // the workbook's extension in older settings
  run.FormShow();
  EXPECT_EQ(run.format, ExportFileTypes::XLS);
}

TEST_F(ExportRunTest, TheListShowsTheDateOfEachMeasurement) {
  // A file that is not a measurement is still listed, but with date 0.
  testing::WriteBytes(Path("bad.SUI"), "no measurement");
  ExportRun run = MakeRun();
  run.AddFiles({files_[0], Path("bad.SUI")});
  ASSERT_EQ(run.rows.size(), 2u);
  EXPECT_EQ(run.rows[0].file, files_[0]);
  // The date is a day count plus the fraction of a day: 11:30:05 is 41405 s, and 41405 / 86400 ≈
  // 0.47923.
  EXPECT_DOUBLE_EQ(run.rows[0].date, 40261.0 + (11 * 3600 + 30 * 60 + 5) / 86400.0);
  EXPECT_EQ(run.rows[1].date, 0.0);

  prompts_.AnswerFiles({files_[1]});
  // open_dir becomes the prompt's starting directory.
  run.open_dir = dir_.path();
  run.Button1Click();
  ASSERT_EQ(prompts_.file_prompts.size(), 1u);
  EXPECT_EQ(prompts_.file_prompts[0].kind, FilePrompt::Kind::OpenMany);
  EXPECT_EQ(prompts_.file_prompts[0].directory, dir_.path());
  EXPECT_TRUE(prompts_.file_prompts[0].filter.endsWith(u"(*.SUI)"));
  // Button1 adds to the list: 2 rows + 1 picked file = 3.
  EXPECT_EQ(run.rows.size(), 3u);
}

TEST_F(ExportRunTest, AllResultsGoIntoOneWorkbookOrNowhereWhenCancelled) {
  ExportRun run = MakeRun();
  run.AddFiles(files_);
  run.RadioClick(true);
  run.AllInOneClick(true);
  run.open_after_export = true;

  // An empty answer cancels the save. Then no balloon appears, nothing is opened and no workbook
  // is written.
  prompts_.AnswerFiles({});
  EXPECT_TRUE(run.OKBtnClick().cancelled);
  EXPECT_TRUE(services_.balloons.isEmpty());
  EXPECT_TRUE(opened_.isEmpty());
  ASSERT_EQ(prompts_.file_prompts.size(), 1u);
  EXPECT_EQ(prompts_.file_prompts[0].kind, FilePrompt::Kind::Save);
  EXPECT_TRUE(prompts_.file_prompts[0].file_name.isEmpty());
  EXPECT_TRUE(prompts_.file_prompts[0].filter.endsWith(u" (*.xlsx)"));
  EXPECT_EQ(prompts_.file_prompts[0].default_suffix, QStringLiteral("xlsx"));

  // A name typed with ".XLS" is written under the extension of what it holds.
  prompts_.AnswerFiles({Path("all.XLS")});
  // The three files go into one workbook, named all.xlsx rather than the typed all.XLS.
  EXPECT_EQ(run.OKBtnClick().exported, 3);
  const QString book = Path("all.xlsx");
  EXPECT_EQ(opened_, QStringList{book});
  // Only all.xlsx exists in the folder; no all.XLS was created beside it.
  EXPECT_EQ(FolderEntries(dir_.path()).filter(u"all."), QStringList{QStringLiteral("all.xlsx")});
  // Opened by its name: openpyxl goes by the extension.
  const testing::PythonOutput py = testing::RunPython(
      QStringLiteral("import sys, openpyxl\n"
                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                     "ws = wb['Results']\n"
                     "print(wb.sheetnames, ws.max_row, ws['A1'].value, ws['A2'].value)\n"
                     "print([ws.cell(r, 1).value.split('/')[-1] for r in range(3, 6)])\n"),
      {book});
  ASSERT_EQ(py.exit_code, 0) << py.err.toStdString();
  // max_row 5 is two header rows plus one row per file. Column A from row 3 on holds the source
  // paths, compared by file name only.
  EXPECT_EQ(py.out.toStdString(),
            "['Results'] 5 Dateiname Filename\n['a.SUI', 'b.SUI', 'c.SUI']\n");
  // One workbook for all files means no per-file workbook such as a.xlsx.
  EXPECT_FALSE(QFile::exists(Path("a.xlsx")));
}

TEST_F(ExportRunTest, AWorkbookNameThatBecameAnotherIsAskedAboutBeforeItIsReplaced) {
  testing::WriteBytes(Path("all.xlsx"), "old");
  ExportRun run = MakeRun();
  run.AddFiles(files_);
  run.RadioClick(true);
  run.AllInOneClick(true);

  prompts_.AnswerFiles({Path("all.xls")});
  // The overwrite question names the converted all.xlsx, not the typed name. Answering No cancels
  // the whole run and leaves the old bytes.
  services_.AnswerNext(mrNo);
  EXPECT_TRUE(run.OKBtnClick().cancelled);
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(services_.messages[0].text.startsWith(QDir::toNativeSeparators(Path("all.xlsx"))));
  EXPECT_EQ(FileBytes(Path("all.xlsx")), "old");
  EXPECT_TRUE(services_.balloons.isEmpty());

  prompts_.AnswerFiles({Path("all.xls")});
  services_.AnswerNext(mrYes);
  EXPECT_EQ(run.OKBtnClick().exported, 3);
  // An xlsx file is a zip archive, and zip files start with "PK".
  EXPECT_TRUE(FileBytes(Path("all.xlsx")).startsWith("PK"));
  EXPECT_FALSE(QFile::exists(Path("all.xls")));
}

// Only a final .xls suffix, in any case, is replaced. A .xlsx suffix is kept as typed, and any
// other ending gets .xlsx appended. A directory named *.xls is left alone.
TEST(WorkbookFileName, TheWorkbookExtensionWhateverWasTyped) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/r.xlsx", "/d/r.xlsx"},
      {"/d/r.XLSX", "/d/r.XLSX"},
      {"/d/r.xls", "/d/r.xlsx"},
      {"/d/r.XLS", "/d/r.xlsx"},
      {"/d/r", "/d/r.xlsx"},
      {"/d/r.2010", "/d/r.2010.xlsx"},
      {"/d/r.xls.txt", "/d/r.xls.txt.xlsx"},
      {"/d.xls/r", "/d.xls/r.xlsx"},
  };
  for (const auto& [typed, written] : cases)
    EXPECT_EQ(WorkbookFileName(QString::fromUtf8(typed)), QString::fromUtf8(written)) << typed;
}

TEST_F(ExportRunTest, AWorkbookThatCannotBeWrittenEndsTheRunThere) {
  // A directory named b.xlsx makes the second write fail even after Yes to overwriting.
  QDir(dir_.path()).mkdir(QStringLiteral("b.xlsx"));
  services_.AnswerNext(mrYes);  // overwrite what is there
  ExportRun run = MakeRun();
  run.AddFiles(files_);
  const ExportRun::Outcome outcome = run.OKBtnClick();
  EXPECT_TRUE(outcome.ended_by_error);
  EXPECT_EQ(outcome.exported, 1);
  // There are two messages: the overwrite question for b.xlsx and the export error that stops the
  // run. a.xlsx counts as exported, c is never tried and no balloon follows.
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_TRUE(services_.messages[1].text.startsWith(u"TExportDataFileDlg.ExportError"));
  EXPECT_TRUE(QFile::exists(Path("a.xlsx")));
  EXPECT_FALSE(QFile::exists(Path("c.xlsx")));
  EXPECT_TRUE(services_.balloons.isEmpty());
}

TEST_F(ExportRunTest, FilesAreReadIntoTheRunsOwnMeasurement) {
  // The main state gets values that are easy to tell apart, so any change made by the run would
  // show.
  testing::FillExportMeasurement(main_state_);
  main_state_.MessDaten02.AnzDaten = 1;
  main_state_.DataModified = true;
  main_state_.CurrentFileName = QStringLiteral("shown.SUI");
  // An empty file fails to read and is not counted; only c is exported.
  testing::WriteBytes(Path("empty.SUI"), "");
  ExportRun run = MakeRun();
  run.AddFiles({Path("empty.SUI"), files_[2]});
  run.ComboBox1Change(ExportFileTypes::ASCII);
  EXPECT_EQ(run.OKBtnClick().exported, 1);
  const int points = main_state_.MessDaten02.AnzDaten;
  EXPECT_EQ(points, 1);
  EXPECT_TRUE(main_state_.DataModified);
  EXPECT_EQ(main_state_.CurrentFileName, QStringLiteral("shown.SUI"));
  // The holder keeps the last target, which is c.ASC for the ASCII format.
  EXPECT_EQ(holder_.ExportFileName, Path("c.ASC"));
}

}  // namespace
}  // namespace dravik
