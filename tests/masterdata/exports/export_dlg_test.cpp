// The export dialog's controls follow its run.
#include "masterdata/exports/export_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "export_fixture.h"
#include "masterdata/exports/export_data_file_dlg.h"
#include "platform/text_catalog.h"
#include "support/python_reader.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

// The export dialog over a measurement of its own, to be saved as File() in a folder of its own.
class ExportDlg : public ::testing::Test {
 protected:
  // SetUp runs after the members are built, so the measurement is filled through the state that
  // already exists. The export format setting is reset to xlsx so that every test starts at the
  // workbook entry, whatever an earlier test stored there.
  void SetUp() override {
    testing::FillExportMeasurement(state);
    ExportFormat = QStringLiteral("xlsx");
  }
  // The source lies in the test's own folder, and each export target is expected next to it under
  // the same base name, such as a.DBF or a.xlsx.
  QString File() const { return dir.filePath(QStringLiteral("a.SUI")); }

  QTemporaryDir dir;
  testing::FakeServices services;
  testing::ScriptedPrompts prompts;
  TextCatalog texts;
  TExportDataFileDlg holder{services};
  MeasurementState state{&services};
};

TEST_F(ExportDlg, ControlsShowTheListAndTheEnablingRules) {
  // The saved date has a four-digit year and seconds. The list is expected to show it reordered as
  // 2010-03-24, keeping the two spaces before the time.
  state.MessDaten02.DatumDerMessung.SetText(u"24.03.2010  11:30:05");
  QString file = File();
  ASSERT_TRUE(state.SaveToFile(file));

  TExportDlg dlg(holder, services, prompts, texts, state);
  dlg.show();
  // With no files listed, OK and BitBtn1 start disabled and Label3 counts 0 rows.
  EXPECT_FALSE(dlg.OKBtn->isEnabled());
  EXPECT_FALSE(dlg.BitBtn1->isEnabled());
  EXPECT_TRUE(dlg.rb_Ergebnisse->isChecked());
  EXPECT_EQ(dlg.Label3->text(), QStringLiteral("0"));

  // The scripted prompt gives the saved file as the answer to the file dialog that Button1 opens.
  prompts.AnswerFiles({file});
  dlg.Button1->click();
  EXPECT_EQ(dlg.Label3->text(), QStringLiteral("1"));
  EXPECT_EQ(dlg.AdvStringGrid1->item(0, 1)->text(), QStringLiteral("2010-03-24  11:30:05"));
  EXPECT_TRUE(dlg.OKBtn->isEnabled());

  dlg.ComboBox1->setCurrentIndex(static_cast<int>(ExportFileTypes::dBase));
  // setCurrentIndex alone does not emit activated, so the signal is emitted here to run the
  // dialog's format handler the way a user's pick would.
  emit dlg.ComboBox1->activated(static_cast<int>(ExportFileTypes::dBase));
  // Choosing dBase forces the measured-data choice. The results choice, one-file output and
  // opening after export are all disabled.
  EXPECT_TRUE(dlg.rb_Messdaten->isChecked());
  EXPECT_FALSE(dlg.rb_Ergebnisse->isEnabled());
  EXPECT_FALSE(dlg.cb_AllInOneFile->isEnabled());
  EXPECT_FALSE(dlg.cb_OpenAfterExport->isEnabled());

  dlg.OKBtn->click();
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.DBF"))));
  // The balloon text is the exported count followed directly by the message key.
  EXPECT_EQ(services.balloons, QStringList{QStringLiteral("1TExportDlg.FilesWereExported")});

  dlg.ComboBox1->setCurrentIndex(0);
  emit dlg.ComboBox1->activated(0);
  EXPECT_TRUE(dlg.rb_Ergebnisse->isEnabled());
  // Saves a screenshot for looking at by eye; nothing checks the image.
  dlg.grab().save(QStringLiteral("/tmp/dravik_export_dlg.png"));
}

// Workbooks carry the extension of their format; an older ".XLS" of the same name stays.
TEST_F(ExportDlg, WorkbooksAreNamedForTheirFormat) {
  QString file = File();
  ASSERT_TRUE(state.SaveToFile(file));
  const QString old_table = dir.filePath(QStringLiteral("a.XLS"));
  // An older export with the .XLS extension must still hold these bytes after both runs below.
  testing::WriteBytes(old_table, "older export");

  TExportDlg dlg(holder, services, prompts, texts, state);
  dlg.show();
  // The combo order matters to the other tests: index 0 is the workbook and index 1 is dBase.
  EXPECT_EQ(dlg.ComboBox1->itemText(0), QStringLiteral("XLSX Microsoft Excel"));
  EXPECT_EQ(dlg.ComboBox1->itemText(1), QStringLiteral("DBF dBase III"));
  prompts.AnswerFiles({file});
  dlg.Button1->click();

  // Results of each file, then measured data of each file: no question about a.XLS.
  for (bool results : {true, false}) {
    (results ? dlg.rb_Ergebnisse : dlg.rb_Messdaten)->click();
    // Removing a.xlsx first means each run has no existing target. An empty message list then
    // shows that a.XLS was never taken for the target.
    QFile::remove(dir.filePath(QStringLiteral("a.xlsx")));
    dlg.OKBtn->click();
    EXPECT_TRUE(services.messages.empty());
    // The workbook is read by openpyxl in a Python process. Its sheet name tells whether results
    // ('Results') or measured data ('Data') were written.
    const testing::PythonOutput py = testing::RunPython(
        QStringLiteral("import sys, openpyxl\n"
                       "print(openpyxl.load_workbook(sys.argv[1]).sheetnames)\n"),
        {dir.filePath(QStringLiteral("a.xlsx"))});
    ASSERT_EQ(py.exit_code, 0) << py.err.toStdString();
    EXPECT_EQ(py.out.toStdString(), results ? "['Results']\n" : "['Data']\n");
  }
  EXPECT_EQ(testing::FileBytes(old_table), "older export");
  EXPECT_EQ(ExportFormat, QStringLiteral("xlsx"));

  // All results in one workbook: the save dialog offers xlsx and a typed ".xls" becomes it.
  dlg.rb_Ergebnisse->click();
  dlg.cb_AllInOneFile->click();
  prompts.AnswerFiles({dir.filePath(QStringLiteral("sum.xls"))});
  dlg.OKBtn->click();
  // There are two prompts: the open dialog from Button1 and the save dialog for the single
  // workbook.
  ASSERT_EQ(prompts.file_prompts.size(), 2u);
  EXPECT_TRUE(prompts.file_prompts[1].filter.endsWith(u"(*.xlsx)"));
  EXPECT_EQ(prompts.file_prompts[1].default_suffix, QStringLiteral("xlsx"));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sum.xlsx"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sum.xls"))));
}

}  // namespace
}  // namespace dravik
