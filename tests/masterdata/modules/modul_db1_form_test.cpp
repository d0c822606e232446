/*
 * Tests the module database window and its module editor over a database holding manufacturer Beta
 * and two modules, one of them marked Original. The windows run modally, so each test queues its
 * checks with a zero-delay single-shot timer before the call that opens a window; the queued code
 * runs inside that window's event loop and ends by closing it so the call can return. Answers to
 * prompts are queued beforehand on the fake services with AnswerNext.
 */
#include "masterdata/modules/modul_db1_form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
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
    // Rows are added only if the base fixture built the database.
    if (HasFatalFailure()) return;
    beta_ = AddManufacturer(QStringLiteral("Beta"));
    // AB-100 is delivered (Original) and shown locked; XY-200 is editable.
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
  // The wait window is up before Choose and must be hidden once the chooser shows.
  TWaitForm::ShowNow(&owner);
  QTimer::singleShot(0, [this] {
    TModulDB1Form& form = *database_.ModulDB1Form();
    EXPECT_FALSE(TWaitForm::Get(nullptr).isVisible());
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(form.Grid->model()->rowCount(), 2);
    Grab(form, "module-database");
    // Row 1 of Beta's list is XY-200, which the double-click hands back with the manufacturer's
    // name.
    emit form.Grid->doubleClicked(form.Grid->model()->index(1, 1));
  });
  const std::optional<ChosenModule> chosen = database_.Choose();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->row.value(QStringLiteral("ModNam")).toString(), QStringLiteral("XY-200"));
  EXPECT_EQ(chosen->ModHerst, QStringLiteral("Beta"));

  // Abort hands back nothing.
  QTimer::singleShot(0, [this] { database_.ModulDB1Form()->AbortBtn->click(); });
  EXPECT_FALSE(database_.Choose().has_value());
}

TEST_F(ModulDB1FormTest, TheEditorShowsDeliveredRowsLockedAndKeepsFailingInputOpen) {
  TModulDB1Form& form = *database_.ModulDB1Form();
  form.Logic().FormActivate();
  // Row 0 is the delivered AB-100.
  form.Logic().SetCurrentRow(0);
  QTimer::singleShot(0, [&form] {
    TModulEditForm& editor = *form.ModulEditForm();
    EXPECT_FALSE(editor.sPanel1->isEnabled());
    EXPECT_TRUE(editor.DatenblattBtn->isEnabled());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("TModulDB1Form.DatasetLocked"));
    // Closes the locked editor so DetailsClick returns.
    editor.ModuleBtn->click();
  });
  form.Logic().DetailsClick();

  form.Logic().SetCurrentRow(1);
  QTimer::singleShot(0, [&form, this] {
    TModulEditForm& editor = *form.ModulEditForm();
    EXPECT_TRUE(editor.sPanel1->isEnabled());
    EXPECT_EQ(editor.ModHerst->currentText(), QStringLiteral("Beta"));
    editor.Edit(QStringLiteral("NomPow"))->setText(QStringLiteral("250"));
    // 250 is refused and listed in the check list, the editor staying open; 241 passes and closes
    // it.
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
  // The chosen row's Id leads to the stored record, which now holds 241.
  EXPECT_DOUBLE_EQ(Stored(form.Logic().OKBtnClick()->row.value(QStringLiteral("Id")).toLongLong(),
                          QStringLiteral("NomPow"))
                       .toDouble(),
                   241.0);
}

// "Defaults" sets the three coefficients and leaves what was typed elsewhere, on a new module
// and on an existing one.
TEST_F(ModulDB1FormTest, DefaultsKeepWhatWasTypedInTheOtherFields) {
  TModulDB1Form& form = *database_.ModulDB1Form();
  form.FormActivate();
  // Writes a value with the current locale's decimal sign, so typed and shown texts match.
  const auto number = [](const char* text) {
    return QString::fromLatin1(text).replace(u'.', QLocale().decimalPoint());
  };
  const std::pair<const char*, const char*> typed[] = {
      {"Isc", "9.1"}, {"Uoc", "44.5"}, {"Ipmax", "8.6"}, {"Upmax", "36"}, {"NomPow", "310"},
  };
  // Consumed by the prompt for a new entry; the answer for the default coefficients is queued
  // inside the timer, since that prompt comes later.
  services_.AnswerNext(mrYes);  // "NewModulEntry"
  QTimer::singleShot(0, [&] {
    TModulEditForm& editor = *form.ModulEditForm();
    editor.Edit(QStringLiteral("ModNam"))->setText(QStringLiteral("NEU-310"));
    for (const auto& [field, text] : typed)
      editor.Edit(QString::fromLatin1(field))->setText(number(text));
    for (const char* field : {"PlusTol", "MinTol"})
      editor.Edit(QString::fromLatin1(field))->setText(QStringLiteral("0"));
    services_.AnswerNext(mrYes);  // "SetDefaultCoeffs"
    editor.BitBtn1->click();
    for (const auto& [field, text] : typed)
      EXPECT_EQ(editor.Edit(QString::fromLatin1(field))->text(), number(text)) << field;
    // Only the three coefficients change.
    EXPECT_EQ(editor.Edit(QStringLiteral("cTP"))->text(), number("-0.0044"));
    EXPECT_EQ(editor.Edit(QStringLiteral("cTU"))->text(), number("-0.0034"));
    EXPECT_EQ(editor.Edit(QStringLiteral("cTI"))->text(), number("0.0005"));
    editor.ModHerst->setCurrentIndex(editor.ModHerst->findText(QStringLiteral("Beta")));
    editor.ModType->setCurrentIndex(0);
    editor.sBitBtn1->click();
    EXPECT_FALSE(editor.isVisible()) << editor.Check_Liste->count();
    // If saving was refused, the editor is closed anyway so the click on NeuBtn returns.
    if (editor.isVisible()) editor.ModuleBtn->click();
  });
  form.NeuBtn->click();
  // The key of the row just stored.
  const qint64 added = form.EditLogic().PostedKey();
  ASSERT_GT(added, 0);
  EXPECT_DOUBLE_EQ(Stored(added, QStringLiteral("Isc")).toDouble(), 9.1);
  EXPECT_DOUBLE_EQ(Stored(added, QStringLiteral("NomPow")).toDouble(), 310);
  EXPECT_DOUBLE_EQ(Stored(added, QStringLiteral("cTP")).toDouble(), -0.0044);

  // An existing module: the unsaved change stays in its field, Abort stores nothing.
  form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("Beta")));
  // The row is found by its name rather than by position.
  const int xy =
      form.Grid->model()
          ->match(form.Grid->model()->index(0, 1), Qt::DisplayRole, QStringLiteral("XY-200"))[0]
          .row();
  form.Grid->setCurrentIndex(form.Grid->model()->index(xy, 1));
  QTimer::singleShot(0, [&] {
    TModulEditForm& editor = *form.ModulEditForm();
    editor.Edit(QStringLiteral("Isc"))->setText(number("9.9"));
    services_.AnswerNext(mrYes);
    // Defaults on an existing module also keep the unsaved Isc in its field.
    editor.BitBtn1->click();
    EXPECT_EQ(editor.Edit(QStringLiteral("Isc"))->text(), number("9.9"));
    editor.ModuleBtn->click();
  });
  form.DetailsBtn->click();
  const qint64 xy_key = form.Logic().OKBtnClick()->row.value(QStringLiteral("Id")).toLongLong();
  // Aborted, so the stored Isc is still 8.5.
  EXPECT_DOUBLE_EQ(Stored(xy_key, QStringLiteral("Isc")).toDouble(), 8.5);
  // Every queued answer was consumed.
  EXPECT_TRUE(services_.answers.empty());
}

TEST_F(ModulDB1FormTest, CommandsOnAModuleAreOffWhileNoneIsListed) {
  AddManufacturer(QStringLiteral("Alpha"));  // listed first, without modules
  TModulDB1Form& form = *database_.ModulDB1Form();
  form.FormActivate();
  ASSERT_EQ(form.ComboBox1->currentText(), QStringLiteral("Alpha"));
  for (QPushButton* b : {form.DetailsBtn, form.LoeschenBtn, form.DuplizierenBtn})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_TRUE(form.NeuBtn->isEnabled());
  // Reached some other way they do nothing and say nothing.
  form.Logic().DetailsClick();
  form.Logic().LoeschenClick();
  form.Logic().DuplizierenClick();
  EXPECT_TRUE(services_.messages.empty());

  // Choosing Beta, which lists modules, turns the commands on.
  form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("Beta")));
  for (QPushButton* b : {form.DetailsBtn, form.LoeschenBtn, form.DuplizierenBtn})
    EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
}

TEST_F(ModulDB1FormTest, OkOnAnEmptyListChoosesNothingAndInfoComesAndGoes) {
  AddManufacturer(QStringLiteral("Alpha"));  // listed first, without modules
  QTimer::singleShot(0, [this] {
    TModulDB1Form& form = *database_.ModulDB1Form();
    ASSERT_EQ(form.ComboBox1->currentText(), QStringLiteral("Alpha"));
    // OK with no module listed keeps the window open and chooses nothing.
    form.OKBtn->click();
    EXPECT_TRUE(form.isVisible());
    QTimer::singleShot(0, [] {
      // The info window is modal, so its checks are queued in turn and it is closed from inside.
      QWidget* info = QApplication::activeModalWidget();
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->objectName(), QStringLiteral("ModulDBInfoForm"));
      // Shown partly transparent.
      EXPECT_LT(info->windowOpacity(), 1.0);
      info->close();
    });
    form.InfoBtn->click();
    // The title ends with the count of entries, here 2.
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("2 TModulDB1Form.Entries")));
    form.AbortBtn->click();
  });
  EXPECT_FALSE(database_.Choose().has_value());
}

}  // namespace
}  // namespace dravik
