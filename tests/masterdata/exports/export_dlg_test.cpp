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
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

TEST(ExportDlg, ControlsShowTheListAndTheEnablingRules) {
  QTemporaryDir dir;
  testing::FakeServices services;
  testing::ScriptedPrompts prompts;
  TextCatalog texts;
  TExportDataFileDlg holder(services);
  MeasurementState state(&services);
  testing::FillExportMeasurement(state);
  state.MessDaten02.DatumDerMessung.SetText(u"24.03.2010  11:30:05");
  QString file = dir.filePath(QStringLiteral("a.SUI"));
  ASSERT_TRUE(state.SaveToFile(file));
  ExportFormat = QStringLiteral("XLS");

  TExportDlg dlg(holder, services, prompts, texts, state);
  dlg.show();
  EXPECT_FALSE(dlg.OKBtn->isEnabled());
  EXPECT_FALSE(dlg.BitBtn1->isEnabled());
  EXPECT_TRUE(dlg.rb_Ergebnisse->isChecked());
  EXPECT_EQ(dlg.Label3->text(), QStringLiteral("0"));

  prompts.AnswerFiles({file});
  dlg.Button1->click();
  EXPECT_EQ(dlg.Label3->text(), QStringLiteral("1"));
  EXPECT_EQ(dlg.AdvStringGrid1->item(0, 1)->text(), QStringLiteral("2010-03-24  11:30:05"));
  EXPECT_TRUE(dlg.OKBtn->isEnabled());

  dlg.ComboBox1->setCurrentIndex(static_cast<int>(ExportFileTypes::dBase));
  emit dlg.ComboBox1->activated(static_cast<int>(ExportFileTypes::dBase));
  EXPECT_TRUE(dlg.rb_Messdaten->isChecked());
  EXPECT_FALSE(dlg.rb_Ergebnisse->isEnabled());
  EXPECT_FALSE(dlg.cb_AllInOneFile->isEnabled());
  EXPECT_FALSE(dlg.cb_OpenAfterExport->isEnabled());

  dlg.OKBtn->click();
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.DBF"))));
  EXPECT_EQ(services.balloons, QStringList{QStringLiteral("1TExportDlg.FilesWereExported")});

  dlg.ComboBox1->setCurrentIndex(0);
  emit dlg.ComboBox1->activated(0);
  EXPECT_TRUE(dlg.rb_Ergebnisse->isEnabled());
  dlg.grab().save(QStringLiteral("/tmp/dravik_export_dlg.png"));
}

}  // namespace
}  // namespace dravik
