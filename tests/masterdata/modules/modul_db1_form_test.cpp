#include "masterdata/modules/modul_db1_form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "masterdata/modules/modul_edit_form.h"
#include "masterdata/modules/module_database.h"
#include "masterdata/modules/module_fixture.h"
#include "masterdata/wait_form.h"

namespace dravik {
namespace {

class ModulDB1FormTest : public testing::ModuleDataTest {
 protected:
  void SetUp() override {
    ModuleDataTest::SetUp();
    if (HasFatalFailure()) return;
    beta_ = AddManufacturer(QStringLiteral("Beta"));
    delivered_ = AddModule(beta_, QStringLiteral("AB-100"), {{"Original", true}});
    AddModule(beta_, QStringLiteral("XY-200"), {{"ChgDat", QDate(2024, 5, 17)}});
  }
  // Saves a picture of `widget` for a look at the layout.
  static void Grab(QWidget& widget, const char* name) {
    widget.grab().save(QStringLiteral("/tmp/dravik-%1.png").arg(QString::fromLatin1(name)));
  }

  ModuleDatabase database_{dm_, services_, {}};
  qint64 beta_ = 0, delivered_ = 0;
};

TEST_F(ModulDB1FormTest, ChoosingHidesTheWaitWindowAndHandsBackTheRowDoubleClicked) {
  QWidget owner;
  TWaitForm::ShowNow(&owner);
  QTimer::singleShot(0, [this] {
    TModulDB1Form& form = *database_.ModulDB1Form();
    EXPECT_FALSE(TWaitForm::Get(nullptr).isVisible());
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(form.Grid->model()->rowCount(), 2);
    Grab(form, "module-database");
    emit form.Grid->doubleClicked(form.Grid->model()->index(1, 1));
  });
  const std::optional<ChosenModule> chosen = database_.Choose();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->row.value(QStringLiteral("ModNam")).toString(), QStringLiteral("XY-200"));
  EXPECT_EQ(chosen->ModHerst, QStringLiteral("Beta"));

  QTimer::singleShot(0, [this] { database_.ModulDB1Form()->AbortBtn->click(); });
  EXPECT_FALSE(database_.Choose().has_value());
}

TEST_F(ModulDB1FormTest, TheEditorShowsDeliveredRowsLockedAndKeepsFailingInputOpen) {
  TModulDB1Form& form = *database_.ModulDB1Form();
  form.Logic().FormActivate();
  form.Logic().SetCurrentRow(0);
  QTimer::singleShot(0, [&form] {
    TModulEditForm& editor = *form.ModulEditForm();
    EXPECT_FALSE(editor.sPanel1->isEnabled());
    EXPECT_TRUE(editor.DatenblattBtn->isEnabled());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("TModulDB1Form.DatasetLocked"));
    editor.ModuleBtn->click();
  });
  form.Logic().DetailsClick();

  form.Logic().SetCurrentRow(1);
  QTimer::singleShot(0, [&form, this] {
    TModulEditForm& editor = *form.ModulEditForm();
    EXPECT_TRUE(editor.sPanel1->isEnabled());
    EXPECT_EQ(editor.ModHerst->currentText(), QStringLiteral("Beta"));
    editor.Edit(QStringLiteral("NomPow"))->setText(QStringLiteral("250"));
    editor.sBitBtn1->click();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(editor.Check_Liste->count(), 1);
    EXPECT_TRUE(editor.Check_Liste->isVisible());
    Grab(editor, "module-editor");
    editor.Edit(QStringLiteral("NomPow"))->setText(QStringLiteral("241"));
    editor.sBitBtn1->click();
    EXPECT_FALSE(editor.isVisible());
  });
  form.Logic().DetailsClick();
  EXPECT_DOUBLE_EQ(Stored(form.Logic().OKBtnClick()->row.value(QStringLiteral("Id")).toLongLong(),
                          QStringLiteral("NomPow"))
                       .toDouble(),
                   241.0);
}

TEST_F(ModulDB1FormTest, OkOnAnEmptyListChoosesNothingAndInfoComesAndGoes) {
  AddManufacturer(QStringLiteral("Alpha"));  // listed first, without modules
  QTimer::singleShot(0, [this] {
    TModulDB1Form& form = *database_.ModulDB1Form();
    ASSERT_EQ(form.ComboBox1->currentText(), QStringLiteral("Alpha"));
    form.OKBtn->click();
    EXPECT_TRUE(form.isVisible());
    QTimer::singleShot(0, [] {
      QWidget* info = QApplication::activeModalWidget();
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->objectName(), QStringLiteral("ModulDBInfoForm"));
      EXPECT_LT(info->windowOpacity(), 1.0);
      info->close();
    });
    form.InfoBtn->click();
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("2 TModulDB1Form.Entries")));
    form.AbortBtn->click();
  });
  EXPECT_FALSE(database_.Choose().has_value());
}

}  // namespace
}  // namespace dravik
