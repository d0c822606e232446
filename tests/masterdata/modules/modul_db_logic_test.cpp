/*
 * Tests the module-library browser logic on a fixture database with three manufacturers: Alpha,
 * flagged original and without modules; Beta, with XY-200 and the delivered AB-100; and Gamma,
 * with G-1. Each test drives ModulDbLogic the way its form would, through FormActivate,
 * SelectManufacturer and SetCurrentRow. It then checks the list model, rows read back with the
 * fixture helpers, the messages collected by services_ and how often the editor was shown. Showing
 * the editor is a callback that counts the run and hands the editor to editor_script_, so a test
 * decides what the user does there by replacing that script.
 */
#include "masterdata/modules/modul_db_logic.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFont>
#include <QSqlError>
#include <QSqlQuery>

#include "masterdata/master_data_table.h"
#include "masterdata/modules/module_fixture.h"

namespace dravik {
namespace {

class ModulDbLogicTest : public testing::ModuleDataTest {
 protected:
  void SetUp() override {
    ModuleDataTest::SetUp();
    if (HasFatalFailure()) return;
    alpha_ = AddManufacturer(QStringLiteral("Alpha"), true);
    beta_ = AddManufacturer(QStringLiteral("Beta"));
    gamma_ = AddManufacturer(QStringLiteral("Gamma"));
    // XY-200 gets a fixed change date so the edit test can show that saving leaves it alone.
    // AB-100 is marked Original, which makes it the delivered module that cannot be deleted and
    // opens locked.
    xy_ = AddModule(beta_, QStringLiteral("XY-200"), {{"ChgDat", QDate(2024, 5, 17)}});
    delivered_ = AddModule(beta_, QStringLiteral("AB-100"), {{"Original", true}});
    AddModule(gamma_, QStringLiteral("G-1"));
  }

  // What the editor does while it is shown; by default it is aborted.
  std::function<void(ModulEditLogic&)> editor_script_ = [](ModulEditLogic& e) {
    e.ModuleBtnClick();
  };
  int editor_runs_ = 0;
  // Members are initialised in declaration order, so editor_script_, editor_runs_ and editor_ are
  // ready before logic_ is built with them. Moving logic_ above them would hand it unconstructed
  // members.
  ModulEditLogic editor_{dm_, services_, {}};
  // The lambda reads editor_script_ only when it is called, so a script a test assigns later
  // governs every later editor run.
  ModulDbLogic logic_{dm_, services_, editor_, [this](ModulEditLogic& e) {
                        ++editor_runs_;
                        editor_script_(e);
                      }};
  qint64 alpha_ = 0, beta_ = 0, gamma_ = 0, xy_ = 0, delivered_ = 0;

  void ShowBeta() {
    logic_.FormActivate();
    logic_.SelectManufacturer(1);
  }
  QString CurrentName() {
    return logic_.DBISAMQuery1()
        .record(logic_.CurrentRow())
        .value(QStringLiteral("ModNam"))
        .toString();
  }
};

TEST_F(ModulDbLogicTest, TheManufacturerChosenStaysSelectedAcrossActivations) {
  logic_.FormActivate();
  EXPECT_EQ(logic_.ManufacturerIndex(), 0);
  EXPECT_EQ(logic_.DBISAMQuery1().rowCount(), 0);  // Alpha has no modules
  logic_.SelectManufacturer(2);
  logic_.FormActivate();
  EXPECT_EQ(logic_.Manufacturers()[std::size_t(logic_.ManufacturerIndex())].name,
            QStringLiteral("Gamma"));
  EXPECT_EQ(CurrentName(), QStringLiteral("G-1"));
  // The count in the title is 3: the modules of the whole table (two of Beta, one of Gamma), not
  // the single module listed for Gamma.
  EXPECT_EQ(logic_.SetzeTitel(),
            QStringLiteral("TModulDB1Form.MainCaption (TModulDB1Form.RightsNotice"
                           "https://modules.dravik.example) - 3 TModulDB1Form.Entries"));
}

TEST_F(ModulDbLogicTest, ModulesAreListedByNameWithTheirCellTypeAndUnchangedOnesInBold) {
  // A module whose cell type is null is stored but left out of the list, so Beta still shows two
  // rows.
  AddModule(beta_, QStringLiteral("no type"), {{"ZellTyp_No", QVariant()}});
  ShowBeta();
  ModuleListModel& list = logic_.DBISAMQuery1();
  ASSERT_EQ(list.rowCount(), 2);  // the module without cell type is not listed
  // Rows come by name, so AB-100 is row 0 and XY-200 row 1. Power is shown with one decimal and
  // Isc with two, and cell type 2 is shown by its name.
  EXPECT_EQ(list.index(0, ModuleListModel::kModNam).data().toString(), QStringLiteral("AB-100"));
  EXPECT_EQ(list.index(0, ModuleListModel::kModType).data().toString(), QStringLiteral("poly"));
  EXPECT_EQ(list.index(0, ModuleListModel::kNomPow).data().toString(), QStringLiteral("240.0"));
  EXPECT_EQ(list.index(0, ModuleListModel::kIsc).data().toString(), QStringLiteral("8.50"));
  EXPECT_EQ(list.index(0, ModuleListModel::kOriginal).data(Qt::CheckStateRole).toInt(),
            Qt::Checked);
  // Only row 0, AB-100, is drawn bold; XY-200, which carries a stored change date, is not.
  EXPECT_TRUE(list.index(0, ModuleListModel::kModNam).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(list.index(1, ModuleListModel::kModNam).data(Qt::FontRole).value<QFont>().bold());
}

TEST_F(ModulDbLogicTest, TheModuleTableIsOrderedByManufacturerNameAndCellType) {
  AddModule(alpha_, QStringLiteral("Z"));
  // A second XY-200 that differs only in cell type is accepted, so name alone does not tell
  // modules apart.
  AddModule(beta_, QStringLiteral("XY-200"), {{"ZellTyp_No", 1}});
  MasterDataTable& table = *dm_.ModulTbl();
  ASSERT_TRUE(table.select());
  QStringList order;
  for (int row = 0; row < table.rowCount(); ++row) {
    const QSqlRecord r = table.record(row);
    order << r.value(QStringLiteral("ModNam")).toString() + u'/' +
                 r.value(QStringLiteral("ZellTyp_No")).toString();
  }
  // Alpha's Z comes first although it sorts last by name, so the manufacturer name is the first
  // sort key. The two XY-200 rows are then ordered by cell type number.
  EXPECT_EQ(order, (QStringList{"Z/2", "AB-100/2", "XY-200/1", "XY-200/2", "G-1/2"}));
}

TEST_F(ModulDbLogicTest, OkHandsBackTheCurrentModuleWithItsNamesAndNothingOnAnEmptyList) {
  logic_.FormActivate();  // Alpha: no modules
  EXPECT_FALSE(logic_.OKBtnClick().has_value());
  logic_.SelectManufacturer(1);
  logic_.SetCurrentRow(1);
  const std::optional<ChosenModule> chosen = logic_.OKBtnClick();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->row.value(QStringLiteral("Id")).toLongLong(), xy_);
  EXPECT_EQ(chosen->ModHerst, QStringLiteral("Beta"));
  EXPECT_EQ(chosen->ModType, QStringLiteral("poly"));
  EXPECT_DOUBLE_EQ(chosen->row.value(QStringLiteral("Uoc")).toDouble(), 37.4);
}

TEST_F(ModulDbLogicTest, DetailsDeleteAndDuplicateNeedAModuleThatStillExists) {
  // An empty list: no current module, nothing to do, nothing to say.
  logic_.FormActivate();
  EXPECT_FALSE(logic_.HasCurrent());
  logic_.DetailsClick();
  logic_.LoeschenClick();
  logic_.DuplizierenClick();
  EXPECT_TRUE(services_.messages.empty());

  // A listed module that has gone from the table meanwhile.
  ShowBeta();
  logic_.SetCurrentRow(1);
  ASSERT_EQ(CurrentName(), QStringLiteral("XY-200"));
  QSqlQuery q(dm_.Database());
  // The row is deleted directly in the database and the list is not re-read, so it still shows
  // XY-200 as current.
  ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Mod_Data WHERE Id = %1").arg(xy_)))
      << q.lastError().text().toStdString();
  logic_.DetailsClick();
  logic_.LoeschenClick();
  logic_.DuplizierenClick();
  // Each of the three actions finds the row gone, reports it once and does not open the editor.
  ASSERT_EQ(services_.messages.size(), 3u);
  for (const auto& m : services_.messages)
    EXPECT_EQ(m.text, QStringLiteral("Internal Error"));
  EXPECT_EQ(editor_runs_, 0);
}

TEST_F(ModulDbLogicTest, DeliveredModulesAreNotDeletedAndOthersOnlyWhenConfirmed) {
  ShowBeta();
  logic_.SetCurrentRow(0);  // AB-100, delivered
  logic_.LoeschenClick();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, QStringLiteral("TModulDB1Form.DeletingInvalid"));

  logic_.SetCurrentRow(1);
  services_.AnswerNext(mrNo);
  logic_.LoeschenClick();
  EXPECT_EQ(
      services_.messages[1].text,
      QStringLiteral("TModulDB1Form.AreYouShure1\nBeta / XY-200\nTModulDB1Form.AreYouShure2"));
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 3);
  services_.AnswerNext(mrYes);
  logic_.LoeschenClick();
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 2);
  EXPECT_EQ(logic_.DBISAMQuery1().rowCount(), 1);
}

TEST_F(ModulDbLogicTest, DuplicateStoresACopyOfTodayAndOpensItInTheEditor) {
  ShowBeta();
  logic_.SetCurrentRow(1);
  services_.AnswerNext(mrYes);
  // The copy is stored before the editor opens. Aborting the editor with the default script does
  // not remove it, which is why the table later holds four modules.
  logic_.DuplizierenClick();
  EXPECT_EQ(editor_runs_, 1);
  EXPECT_EQ(editor_.Row().value(QStringLiteral("ModNam")).toString(),
            QStringLiteral("XY-200_DUPLI"));
  const qint64 copy = editor_.Row().value(QStringLiteral("Id")).toLongLong();
  EXPECT_NE(copy, xy_);
  // The copy takes today's change date and drops the Original flag, while its values, such as
  // power 240, are copied.
  EXPECT_EQ(Stored(copy, QStringLiteral("ChgDat")).toDate(), QDate::currentDate());
  EXPECT_FALSE(Stored(copy, QStringLiteral("Original")).toBool());
  EXPECT_DOUBLE_EQ(Stored(copy, QStringLiteral("NomPow")).toDouble(), 240.0);
  EXPECT_EQ(CurrentName(), QStringLiteral("XY-200_DUPLI"));

  // The same again: the copy's name is taken.
  logic_.SetCurrentRow(1);
  // The list now reads AB-100, XY-200, XY-200_DUPLI, so row 1 is the source module again.
  ASSERT_EQ(CurrentName(), QStringLiteral("XY-200"));
  services_.AnswerNext(mrYes);
  logic_.DuplizierenClick();
  // The copy would be named XY-200_DUPLI again, which already exists, so nothing is stored and the
  // editor is not shown.
  EXPECT_EQ(services_.messages.back().text, QStringLiteral("TDM1.DataSetExists"));
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 4);
  EXPECT_EQ(editor_runs_, 1);
}

TEST_F(ModulDbLogicTest, ADuplicateNameIsCutToTheFieldsFortyCharacters) {
  // A 38-character name of N sorts between AB-100 and XY-200, so it becomes row 1.
  AddModule(beta_, QString(38, u'N'));
  ShowBeta();
  logic_.SetCurrentRow(1);
  ASSERT_EQ(CurrentName(), QString(38, u'N'));
  services_.AnswerNext(mrYes);
  logic_.DuplizierenClick();
  // The name field holds 40 characters. 38 plus "_DUPLI" makes 44, so the suffix is cut to its
  // first two characters.
  EXPECT_EQ(editor_.Row().value(QStringLiteral("ModNam")).toString(),
            QString(38, u'N') + QStringLiteral("_D"));
}

TEST_F(ModulDbLogicTest, ANewModuleIsStoredOnlyByOkAndBecomesCurrent) {
  ShowBeta();
  const int before = Count(QStringLiteral("Mod_Data"));
  services_.AnswerNext(mrYes);
  logic_.NeuClick();  // aborted
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), before);

  editor_script_ = [this](ModulEditLogic& e) {
    EXPECT_FALSE(e.Locked());
    EXPECT_EQ(e.Caption(), QStringLiteral("TModulEditForm.DefaultHeader"));
    const QSqlRecord values = ModuleRow(gamma_, QStringLiteral("New One"));
    for (int i = 0; i < values.count(); ++i) {
      // Only non-null values are passed on, so Id and ChgDat, which ModuleRow leaves null, are not
      // overwritten with nulls.
      if (!values.isNull(i)) e.SetValue(values.fieldName(i), values.value(i));
    }
    EXPECT_TRUE(e.sBitBtn1Click());
  };
  services_.AnswerNext(mrYes);
  logic_.NeuClick();
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), before + 1);
  EXPECT_EQ(Stored(editor_.PostedKey(), QStringLiteral("ChgDat")).toDate(), QDate::currentDate());
  // The manufacturer selection follows the new module to Gamma, and the new module becomes
  // current.
  EXPECT_EQ(logic_.Manufacturers()[std::size_t(logic_.ManufacturerIndex())].name,
            QStringLiteral("Gamma"));
  EXPECT_EQ(CurrentName(), QStringLiteral("New One"));
}

TEST_F(ModulDbLogicTest, EditingKeepsTheChangeDateAndDeliveredModulesOpenLocked) {
  ShowBeta();
  logic_.SetCurrentRow(1);
  editor_script_ = [](ModulEditLogic& e) {
    e.SetValue(QStringLiteral("Garantie"), QStringLiteral("25 Jahre"));
    EXPECT_TRUE(e.sBitBtn1Click());
  };
  logic_.DetailsClick();
  EXPECT_EQ(Stored(xy_, QStringLiteral("Garantie")).toString(), QStringLiteral("25 Jahre"));
  // Saving an edit keeps the change date that XY-200 was stored with.
  EXPECT_EQ(Stored(xy_, QStringLiteral("ChgDat")).toDate(), QDate(2024, 5, 17));

  logic_.SetCurrentRow(0);
  editor_script_ = [](ModulEditLogic& e) {
    // AB-100 carries Original, so its editor opens locked, with a caption and hint saying it
    // cannot be modified; OK still returns true.
    EXPECT_TRUE(e.Locked());
    EXPECT_EQ(e.Caption(), QStringLiteral("TModulDB1Form.DatasetLocked"));
    EXPECT_EQ(e.PanelHint(), QStringLiteral("TModulDB1Form.ModifyNotPossible"));
    EXPECT_TRUE(e.sBitBtn1Click());
  };
  logic_.DetailsClick();
  EXPECT_EQ(editor_runs_, 2);
}

}  // namespace
}  // namespace dravik
