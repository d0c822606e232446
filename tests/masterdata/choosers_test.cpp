/*
 * Drives the chooser windows of CustomerChoosers with synthetic mouse and key events, using the
 * fixture's database and faked services. SetUp seeds two customers, two plants of one customer and
 * four parts of one plant. ChooseCustomer and ChoosePlant block in a modal loop, so a test queues
 * its in-window steps with WhenModal before making that call; the queued step checks the grid and
 * closes the window by OK, Abort or a double click. Other tests show a form without a modal loop
 * and hide it at the end, and services_.messages is read to check which messages were raised.
 */
#include "masterdata/customer_choosers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "master_data_fixture.h"
#include "masterdata/adress_db_form.h"
#include "masterdata/data_module.h"
#include "masterdata/edit_parts_form.h"
#include "masterdata/edit_plants_form.h"
#include "masterdata/master_data_table.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

using dravik::testing::FakeServices;

// Runs `step` once the next modal window's event loop runs.
void WhenModal(std::function<void()> step) {
  // The zero-delay shot fires on the first event loop that runs, here the modal loop entered by
  // the next call. It must be queued before that call, one step per window, or the window would
  // wait with nothing to close it.
  QTimer::singleShot(0, std::move(step));
}

class ChoosersTest : public dravik::testing::MasterDataTest {
 protected:
  void SetUp() override {
    MasterDataTest::SetUp();
    if (HasFatalFailure()) return;
    // Beta is added first, yet alpha comes before Beta when compared without case, so the grid
    // shows alpha at row 0 and beta at row 1.
    beta_ = AddCustomer(QStringLiteral("Beta Solar"));
    alpha_ = AddCustomer(QStringLiteral("alpha Energie"));  // rows sort without case
    // Only alpha gets plants and only Dach Nord gets parts, String 1 to 4 in rows 0 to 3, so beta
    // serves as the customer without plants.
    sued_ = AddPlant(alpha_, QStringLiteral("Dach Süd"));
    nord_ = AddPlant(alpha_, QStringLiteral("Dach Nord"));
    for (const char* part : {"String 1", "String 2", "String 3", "String 4"}) {
      AddPart(nord_, QString::fromLatin1(part));
    }
  }

  // Where a click on `row` of `form`'s grid lands.
  static QPoint RowCenter(MasterDataForm& form, int row) {
    QTableView* grid = form.Grid();
    const int column = grid->horizontalHeader()->logicalIndex(0);
    return grid->visualRect(grid->model()->index(row, column)).center();
  }
  static void Click(MasterDataForm& form, int row, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(form.Grid()->viewport(), Qt::LeftButton, keys, RowCenter(form, row));
  }
  // A click, then the double-click event (QTest's own double click sends none to a widget).
  static void DoubleClick(MasterDataForm& form, int row) {
    QWidget* viewport = form.Grid()->viewport();
    const QPoint at = RowCenter(form, row);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // sendEvent delivers the double click at once, so a window it accepts is already hidden when
    // visibility is checked below.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dbl);
    // A window closed by the double click gets no release.
    if (viewport->isVisible()) QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  }
  static void Type(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    // Selecting all makes the typed text replace the field. Empty text types nothing and leaves
    // the old text, so callers clear the field themselves. The ASSERT ends only this helper, not
    // the calling test.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // The base fixture's dm_ and services_ are constructed before this member, so the references are
  // valid; the rows are added later, in SetUp.
  CustomerChoosers choosers_{dm_, services_};
  qint64 alpha_ = 0, beta_ = 0, sued_ = 0, nord_ = 0;
};

TEST_F(ChoosersTest, ADoubleClickOnACustomerChoosesItAndAbortChoosesNothing) {
  WhenModal([this] {
    TAdressDBForm& form = *choosers_.AdressDBForm();
    ASSERT_EQ(form.Grid()->model()->rowCount(), 2);
    EXPECT_EQ(form.Grid()->model()->index(0, 3).data().toString(), QStringLiteral("alpha Energie"));
    // Row 1 is beta, so the double click closes the window with beta chosen.
    DoubleClick(form, 1);
  });
  const std::optional<CustomerRow> chosen = choosers_.ChooseCustomer();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->Kundennummer, beta_);
  EXPECT_EQ(chosen->Firma1, QStringLiteral("Beta Solar"));

  WhenModal([this] { choosers_.AdressDBForm()->AbortButton()->click(); });
  EXPECT_FALSE(choosers_.ChooseCustomer().has_value());
  EXPECT_TRUE(services_.messages.empty());
}

// The customers were stored after the database opened: the window re-reads them on showing,
// and a table with rows always has a current one, so OK never hands back "no customer".
TEST_F(ChoosersTest, AWindowWithRowsAlwaysHasACurrentRow) {
  WhenModal([this] {
    TAdressDBForm& form = *choosers_.AdressDBForm();
    // Nothing was clicked, yet the editor and the grid start on row 0, and the Firma1 field is
    // enabled and shows alpha's name.
    EXPECT_EQ(form.Editor().CurrentRow(), 0);
    EXPECT_EQ(form.Grid()->currentIndex().row(), 0);
    EXPECT_TRUE(form.EditField(QStringLiteral("Firma1"))->isEnabled());
    EXPECT_EQ(form.EditField(QStringLiteral("Firma1"))->text(), QStringLiteral("alpha Energie"));
    form.OkButton()->click();
  });
  const std::optional<CustomerRow> chosen = choosers_.ChooseCustomer();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->Kundennummer, alpha_);

  // Rows that come from elsewhere while the window has none current.
  TEditPartsForm& parts = *choosers_.EditPartsForm();
  // With a default PlantRow the parts editor has no current row, -1; Dach Nord's four parts then
  // make row 0 current without a click.
  parts.SetPlant(*dm_.Customer(beta_), PlantRow{});
  EXPECT_EQ(parts.Editor().CurrentRow(), -1);
  parts.SetPlant(*dm_.Customer(alpha_), *dm_.Plant(nord_));
  EXPECT_EQ(parts.Editor().CurrentRow(), 0);
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(ChoosersTest, TheGridShowsTheCustomerColumnsInTheirOrder) {
  TAdressDBForm& form = *choosers_.AdressDBForm();
  QHeaderView* header = form.Grid()->horizontalHeader();
  QStringList shown;
  // Walks the header in visual order and skips hidden sections, so the list is the left-to-right
  // order the user sees.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) {
      shown << form.Grid()->model()->headerData(logical, Qt::Horizontal).toString();
    }
  }
  EXPECT_EQ(shown, QStringList({"TAdressDBForm.Firma1", "TAdressDBForm.Firma2",
                                "TAdressDBForm.Name", "TAdressDBForm.Vorname", "TAdressDBForm.PLZ",
                                "TAdressDBForm.Landeskennzeichen", "TAdressDBForm.Ort"}));
  // Firma1 takes at most 50 characters, the size the data module cuts it to, and the key
  // Kundennummer gets no edit field. BitBtn1, which opens the plants, is the default button, so
  // Return presses it.
  EXPECT_EQ(form.EditField(QStringLiteral("Firma1"))->maxLength(), 50);
  EXPECT_EQ(form.EditField(QStringLiteral("Kundennummer")), nullptr);
  EXPECT_TRUE(form.BitBtn1->isDefault());
}

TEST_F(ChoosersTest, EveryColumnTitleFitsItsColumn) {
  MasterDataForm* forms[] = {choosers_.AdressDBForm(), choosers_.EditPlantsForm(),
                             choosers_.EditPartsForm()};
  for (MasterDataForm* form : forms) {
    QHeaderView* header = form->Grid()->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      // Each visible section of the three grids must be at least its size hint, the width its
      // title needs; a failure prints that title.
      EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
          << form->Grid()->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    }
  }
}

TEST_F(ChoosersTest, ACustomerWithoutPlantsShowsAnEmptyGridAndOkHandsBackAnEmptyPlant) {
  WhenModal([this] {
    TEditPlantsForm& form = *choosers_.EditPlantsForm();
    EXPECT_EQ(form.Grid()->model()->rowCount(), 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("TEditPlantsForm.head1Beta Solar"));
    form.OkButton()->click();
  });
  // Beta has no plants, so the grid is empty and the caption is the title key followed by beta's
  // Firma1. OK still returns a value: a PlantRow with key 0 and a null name.
  const std::optional<PlantRow> plant = choosers_.ChoosePlant(*dm_.Customer(beta_));
  ASSERT_TRUE(plant.has_value());
  EXPECT_EQ(plant->Anlagennummer, 0);
  EXPECT_EQ(plant->PV_Anlage, QString());
}

TEST_F(ChoosersTest, AnEditedCustomerIsStoredBeforeItsPlantsOpen) {
  TAdressDBForm& form = *choosers_.AdressDBForm();
  form.show();
  Click(form, 0);
  // Alpha's Firma1 is changed but not posted, so the edit is still pending when BitBtn1 opens the
  // plants window modally.
  Type(form.EditField(QStringLiteral("Firma1")), QStringLiteral("Alpha Energie GmbH"));
  EXPECT_TRUE(form.Editor().Editing());

  QString plants_caption;
  int plants_rows = -1;
  WhenModal([&] {
    TEditPlantsForm& plants = *choosers_.EditPlantsForm();
    plants_caption = plants.windowTitle();
    plants_rows = plants.Grid()->model()->rowCount();
    plants.AbortButton()->click();
  });
  form.BitBtn1->click();
  // The new name shows up both in the caption and in the database, so the edit was posted before
  // the plants window read the customer; the 2 rows are Dach Süd and Dach Nord.
  EXPECT_EQ(plants_caption, QStringLiteral("TEditPlantsForm.head1Alpha Energie GmbH"));
  EXPECT_EQ(plants_rows, 2);
  EXPECT_EQ(dm_.FindCustomer(QStringLiteral("Alpha Energie GmbH")), alpha_);
  EXPECT_FALSE(form.Editor().Editing());
  form.hide();
}

TEST_F(ChoosersTest, ARefusedPostKeepsTheWindowAndTheRow) {
  TAdressDBForm& form = *choosers_.AdressDBForm();
  form.show();
  Click(form, 0);
  // Type with empty text only selects, so clear() empties the editor and setData empties Firma1 in
  // row 0 of the grid's model, which leaves alpha incomplete.
  Type(form.EditField(QStringLiteral("Firma1")), QString());
  form.EditField(QStringLiteral("Firma1"))->clear();
  form.Grid()->model()->setData(form.Grid()->model()->index(0, 3), QString());

  bool plants_opened = false;
  WhenModal([&] {
    // The form is not modal, so any other modal window means the plants window opened; closing it
    // keeps the test from blocking.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != &form && modal) {
      plants_opened = true;
      modal->close();
    }
  });
  form.BitBtn1->click();
  QApplication::processEvents();
  EXPECT_FALSE(plants_opened);
  // The refusal is the only message raised, and the plants window never opened.
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, QStringLiteral("TDM1.DSincomplete"));

  // OK refuses the same way and the window stays.
  form.OkButton()->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(services_.messages.size(), 2u);

  // Abort drops the edit.
  form.AbortButton()->click();
  EXPECT_EQ(dm_.Customer(alpha_)->Firma1, QStringLiteral("alpha Energie"));
}

// Dropping a new row moves the grid off it while it goes: that move must not try to post it.
TEST_F(ChoosersTest, CancellingANewRowDropsItWithoutAQuestionOrARefusal) {
  TAdressDBForm& form = *choosers_.AdressDBForm();
  form.show();
  // Insert on beta's row adds a third row; Cancel drops it and returns to row 1 with no edit
  // pending. Abort later drops a second new row the same way.
  Click(form, 1);
  form.NavButton(MasterDataForm::kInsert)->click();
  ASSERT_EQ(form.Grid()->model()->rowCount(), 3);
  form.NavButton(MasterDataForm::kCancel)->click();
  EXPECT_EQ(form.Grid()->model()->rowCount(), 2);
  EXPECT_EQ(form.Editor().CurrentRow(), 1);
  EXPECT_FALSE(form.Editor().Editing());

  form.NavButton(MasterDataForm::kInsert)->click();
  form.AbortButton()->click();
  EXPECT_EQ(form.Grid()->model()->rowCount(), 2);
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(ChoosersTest, DeletingACustomerWithPlantsIsRefusedWithItsMessage) {
  TAdressDBForm& form = *choosers_.AdressDBForm();
  form.show();
  Click(form, 0);  // alpha has plants
  // The delete question is answered ahead of time, so no dialog waits. For alpha, messages then
  // hold the question and the refusal, and both rows stay.
  services_.AnswerNext(mrOk);
  form.NavButton(MasterDataForm::kDelete)->click();
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[0].text, QStringLiteral("TDM1.ConfirmDelete"));
  EXPECT_EQ(services_.messages[1].text, QStringLiteral("TDM1.DeletePlantsFirst"));
  EXPECT_EQ(form.Grid()->model()->rowCount(), 2);
  EXPECT_EQ(form.Chosen().Kundennummer, alpha_);

  Click(form, 1);  // beta has none
  services_.AnswerNext(mrOk);
  form.NavButton(MasterDataForm::kDelete)->click();
  EXPECT_EQ(form.Grid()->model()->rowCount(), 1);
  EXPECT_FALSE(dm_.Customer(beta_).has_value());
  form.hide();
}

TEST_F(ChoosersTest, ANewCustomerTypedInIsStoredByOkAndHandedBackWithItsKey) {
  WhenModal([this] {
    TAdressDBForm& form = *choosers_.AdressDBForm();
    form.NavButton(MasterDataForm::kInsert)->click();
    Type(form.EditField(QStringLiteral("Firma1")), QStringLiteral("Gamma PV"));
    Type(form.EditField(QStringLiteral("Ort")), QStringLiteral("Bozen"));
    // OK posts the new row before handing it back: the key is nonzero, and Ort is read back from
    // the database by that key.
    form.OkButton()->click();
  });
  const std::optional<CustomerRow> chosen = choosers_.ChooseCustomer();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_NE(chosen->Kundennummer, 0);
  EXPECT_EQ(chosen->Firma1, QStringLiteral("Gamma PV"));
  EXPECT_EQ(dm_.Customer(chosen->Kundennummer)->Ort, QStringLiteral("Bozen"));
}

TEST_F(ChoosersTest, APartAppendedInTheGridBelongsToTheCurrentPlant) {
  TEditPartsForm& form = *choosers_.EditPartsForm();
  const CustomerRow customer = *dm_.Customer(alpha_);
  const PlantRow plant = *dm_.Plant(nord_);
  form.SetPlant(customer, plant);
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("TEditPartsForm.head1alpha Energie"
                                               "TEditPartsForm.head2Dach Nord"));
  ASSERT_EQ(form.Grid()->model()->rowCount(), 4);

  form.NavButton(MasterDataForm::kInsert)->click();
  const QModelIndex cell = form.Grid()->currentIndex();
  // Insert appended a fifth row after the four parts and made it current. The cell's editor is a
  // QLineEdit inside the viewport, committed with Return.
  ASSERT_EQ(cell.row(), 4);
  form.Grid()->edit(cell);
  auto* editor = form.Grid()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Wechselrichter"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the grid commits the cell queued
  form.NavButton(MasterDataForm::kPost)->click();
  EXPECT_TRUE(services_.messages.empty());

  EXPECT_TRUE(dm_.FindPart(nord_, QStringLiteral("Wechselrichter")).has_value());
  // Post stored the part, and its Anlagennummer is Dach Nord's, the plant given to SetPlant.
  EXPECT_EQ(form.Chosen().Anlagenteil, QStringLiteral("Wechselrichter"));
  EXPECT_EQ(form.Chosen().Anlagennummer, nord_);
  form.hide();
}

// As in a database grid: Down on the last row or Insert appends a row to the current plant;
// an untouched new row gets no second one.
TEST_F(ChoosersTest, PartsAreAppendedFromTheKeyboardInTheGrid) {
  TEditPartsForm& form = *choosers_.EditPartsForm();
  form.SetPlant(*dm_.Customer(alpha_), *dm_.Plant(nord_));
  form.show();
  QTableView* grid = form.Grid();
  grid->setFocus();
  Click(form, 3);
  // Down on row 3, the last part, appends row 4 and moves both the editor and the grid to it; a
  // second Down and an Insert on that untouched row add nothing.
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->model()->rowCount(), 5);
  EXPECT_EQ(form.Editor().CurrentRow(), 4);
  EXPECT_EQ(grid->currentIndex().row(), 4);
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Insert);
  EXPECT_EQ(grid->model()->rowCount(), 5);

  grid->edit(grid->currentIndex());
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("String 5"));
  QTest::keyClick(editor, Qt::Key_Insert);  // not while the cell is being edited
  EXPECT_EQ(grid->model()->rowCount(), 5);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  QTest::keyClick(grid, Qt::Key_Insert);  // posts the typed row first
  EXPECT_TRUE(dm_.FindPart(nord_, QStringLiteral("String 5")).has_value());
  EXPECT_EQ(grid->model()->rowCount(), 6);
  EXPECT_EQ(form.Editor().CurrentRow(), 5);
  form.AbortButton()->click();
  // Abort drops the empty sixth row, so five parts remain: the four from SetUp and String 5.
  EXPECT_EQ(dm_.PartsTbl()->rowCount(), 5);
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(ChoosersTest, ADoubleClickOnOneOfThreeSelectedPartsChoosesAllThree) {
  TEditPartsForm& form = *choosers_.EditPartsForm();
  form.SetPlant(*dm_.Customer(alpha_), *dm_.Plant(nord_));
  form.show();
  Click(form, 0);
  Click(form, 2, Qt::ControlModifier);
  Click(form, 3, Qt::ControlModifier);
  // Ctrl-clicks selected rows 0, 2 and 3; a double click on row 2 then accepts the dialog with all
  // three in row order.
  DoubleClick(form, 2);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  QStringList names;
  for (const PartRow& part : form.ChosenParts())
    names << part.Anlagenteil;
  EXPECT_EQ(names, QStringList({"String 1", "String 3", "String 4"}));

  // Without a selection the current part is the choice.
  form.show();
  form.Grid()->selectionModel()->clearSelection();
  ASSERT_EQ(form.ChosenParts().size(), 1u);
  form.hide();
}

TEST_F(ChoosersTest, AClosedDatabaseOpensNoWindow) {
  // This TDM1 was never given a folder, so its database is closed. No WhenModal step is queued,
  // since a window that opened would have nothing to close it.
  TDM1 closed(services_);
  CustomerChoosers choosers(closed, services_);
  EXPECT_FALSE(choosers.ChooseCustomer().has_value());
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, QStringLiteral("TDM1.MissingCustDB"));
}

}  // namespace
}  // namespace dravik
