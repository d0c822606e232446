// The instrument's module list editor: adding data sheets, deleting entries, and the list
// sent to the simulated instrument and read back.
#include "masterdata/instrument_lists/module_list_editor.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSqlField>
#include <QTableWidget>
#include <QTemporaryDir>

#include "link/link_fixture.h"
#include "masterdata/instrument_lists/edit_kyvo_modules_form.h"
#include "masterdata/instrument_lists/list_send.h"

namespace dravik::testing {
namespace {

// A zeroed module record with only its name and mPpk set.
ModulRecTyp Entry(const char* name) {
  ModulRecTyp m{};
  m.mName.Assign(name);
  m.mPpk = 100;
  return m;
}

// Entries named "1" to count, added through Add, so its 36-entry cap applies.
ModulListenTyp ListOf(int count) {
  ModulListenTyp list{};
  for (int k = 0; k < count; ++k)
    module_list::Add(list, Entry(std::to_string(k + 1).c_str()));
  return list;
}

// Each name in use followed by a blank, as in "1 2 3 ".
std::string Names(const ModulListenTyp& list) {
  std::string out;
  for (int k = 0; k < list.AnzModule; ++k)
    out += std::string(list.Data[k].mName.Bytes()) + " ";
  return out;
}

// Builds a database row of typed fields as the module chooser returns it; only the tolerances
// vary, and the manufacturer name is 32 characters long so the cut to 25 shows.
ChosenModule DataSheet(double plus, double minus) {
  QSqlRecord row;
  const auto set = [&row](const char* name, const QVariant& value) {
    QSqlField f(QString::fromLatin1(name), value.metaType());
    f.setValue(value);
    row.append(f);
  };
  set("ModNam", QStringLiteral("Mono 250"));
  set("NomPow", 250.0);
  set("PlusTol", plus);
  set("MinTol", minus);
  set("Isc", 8.9);
  set("Uoc", 37.5);
  set("Ipmax", 8.3);
  set("Upmax", 30.1);
  set("cTU", -0.0031);
  set("cTI", 0.0004);
  set("cTP", -0.0042);
  return {row, QStringLiteral("Sonnenstrom Werke Nord-West GmbH"), QStringLiteral("mono")};
}

TEST(ModuleList, AddsUpTo36Entries) {
  ModulListenTyp list = ListOf(35);
  EXPECT_TRUE(module_list::Add(list, Entry("36")));
  EXPECT_EQ(+list.AnzModule, 36);
  EXPECT_FALSE(module_list::Add(list, Entry("37")));
  EXPECT_EQ(+list.AnzModule, 36);
}

TEST(ModuleList, DeletesTheEntryOfARowAndMovesTheLaterOnesUp) {
  struct Case {
    int row;
    bool deleted;
    std::string left;
  };
  // Row numbers start at 1: row 2 removes "2" and later entries move up, while rows 0 and 5 lie
  // outside four entries and change nothing.
  for (const Case& c : {Case{2, true, "1 3 4 "}, Case{4, true, "1 2 3 "}, Case{1, true, "2 3 4 "},
                        Case{5, false, "1 2 3 4 "}, Case{0, false, "1 2 3 4 "}}) {
    ModulListenTyp list = ListOf(4);
    EXPECT_EQ(module_list::Delete(list, c.row), c.deleted) << c.row;
    EXPECT_EQ(Names(list), c.left) << c.row;
    // A deletion clears the slot freed at the end.
    EXPECT_EQ(list.Data[3].mName.Bytes(), c.deleted ? "" : "4");
  }
}

TEST(ModuleList, AnEntryFromADataSheetHasItsPowerBand) {
  struct Case {
    double plus, minus, pmax, pmin;
  };
  // The cases fit 250 + 250·3/100 = 257.5 for the top of the band and 250 + 250·(−3)/100 = 242.5
  // for the bottom.
  for (const Case& c : {Case{3, -3, 257.5, 242.5}, Case{0, 0, 250, 250}}) {
    const ModulRecTyp m = module_list::FromDataSheet(DataSheet(c.plus, c.minus));
    EXPECT_FLOAT_EQ(+m.mPmax, static_cast<float>(c.pmax));
    EXPECT_FLOAT_EQ(+m.mPmin, static_cast<float>(c.pmin));
    EXPECT_EQ(m.mHerst.Bytes(), "Sonnenstrom Werke Nord-We");  // 25 characters
    EXPECT_EQ(m.mName.Bytes(), "Mono 250");
    // mIm0 takes the sheet's Ipmax (8.3), not Isc (8.9).
    EXPECT_FLOAT_EQ(+m.mIm0, 8.3f);
    EXPECT_FLOAT_EQ(+m.mRs, 0.0f);
    EXPECT_FLOAT_EQ(+m.mRp, 99999.9f);
  }
  // With ',' as decimal sign, text 3 is Isc at two decimals and text 8 is cTU at five.
  const auto texts = module_list::RowTexts(module_list::FromDataSheet(DataSheet(0, 0)), u',');
  EXPECT_EQ(texts[3], "8,90");
  EXPECT_EQ(texts[8], "-0,00310");
}

// ---- The window ---------------------------------------------------------------------------

class ModuleEditorTest : public LinkTest {
 protected:
  ModuleEditorTest() {
    // Files the link writes go into the test's temporary folder.
    link.SetTempFolderSource([this] { return temp.path(); });
    state.KYVOModulDaten = ListOf(3);
  }

  QTemporaryDir temp;
  int chooser_calls = 0;
  // The chooser counts its calls, so a test sees whether adding opened it, and always returns a
  // sheet with ±3 % tolerance.
  TEditKYVOModulesForm form{state, link, *comm, [this]() -> std::optional<ChosenModule> {
                              ++chooser_calls;
                              return DataSheet(3, -3);
                            }};
};

TEST_F(ModuleEditorTest, TheGridShowsTheListAndAddingStopsAt36) {
  form.show();
  // Grid rows start at 0, so row 2 is the third entry and row 3 is empty.
  EXPECT_EQ(form.StringGrid1->item(2, 1)->text(), "3");
  EXPECT_EQ(form.StringGrid1->item(3, 1), nullptr);
  form.sBitBtn1->click();
  EXPECT_EQ(chooser_calls, 1);
  EXPECT_EQ(form.StringGrid1->item(3, 1)->text(), "Mono 250");

  state.KYVOModulDaten = ListOf(36);
  form.FormShow();
  form.sBitBtn1->click();
  // At 36 entries adding is refused before the chooser is called.
  EXPECT_EQ(chooser_calls, 1);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text,
            QStringLiteral(u"Maximale Zahl der Moduleinträge erreicht!"));
  EXPECT_EQ(form.StringGrid1->item(35, 1)->text(), "36");
  form.grab().save(QStringLiteral("/tmp/i16-modules.png"));

  // A shorter list later shows no rows of the longer one.
  state.KYVOModulDaten = ListOf(2);
  // FormShow rereads the list and clears the rows the longer one had filled.
  form.FormShow();
  EXPECT_EQ(form.StringGrid1->item(1, 1)->text(), "2");
  EXPECT_EQ(form.StringGrid1->item(2, 1), nullptr);
}

TEST_F(ModuleEditorTest, AddingIsOffWithoutTheModuleDatabase) {
  // An empty chooser disables adding.
  TEditKYVOModulesForm without(state, link, *comm, {});
  EXPECT_FALSE(without.sBitBtn1->isEnabled());
}

TEST_F(ModuleEditorTest, DeletingAsksAndTakesTheCurrentRow) {
  form.show();
  // Grid row 1 is list row 2, so entry "2" goes after the confirming answer; row 10 has no entry
  // and deletes nothing.
  form.StringGrid1->setCurrentCell(1, 0);
  services.AnswerNext(mrYes);
  form.BitBtn3->click();
  EXPECT_EQ(Names(state.KYVOModulDaten), "1 3 ");
  form.StringGrid1->setCurrentCell(10, 0);
  services.AnswerNext(mrYes);
  form.BitBtn3->click();
  EXPECT_EQ(Names(state.KYVOModulDaten), "1 3 ");

  state.KYVOModulDaten = ListOf(0);
  form.FormShow();
  // Cleared so the next message is the empty-list notice.
  services.messages.clear();
  form.BitBtn3->click();
  EXPECT_EQ(services.messages.at(0).text, "TEditKYVOModulesForm.NothingToDelete");
}

TEST_F(ModuleEditorTest, ClosingWithOkSendsTheListWhenAskedTo) {
  // Cancel keeps the editor open, No closes without sending, Yes closes and sends, which reading
  // the list back from the instrument shows.
  services.AnswerNext(mrCancel);
  EXPECT_FALSE(form.FormCloseQuery());
  services.AnswerNext(mrNo);
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_TRUE(sim.Log().empty());

  services.AnswerNext(mrYes);
  EXPECT_TRUE(form.FormCloseQuery());
  ModulListenTyp back{};
  ASSERT_EQ(link.HolModulData(state.GeraeteDaten, back, *comm), TransferResult::Done);
  EXPECT_EQ(Names(back), "1 2 3 ");
}

TEST_F(ModuleEditorTest, AFailedSendIsToldOnceAndKeepsTheEditorOpen) {
  // Refuses the first acknowledgement of the SS command.
  sim.InjectFault("SS", kyvo_sim::Fault::NoAcknowledgement(0));
  services.AnswerNext(mrYes);
  EXPECT_FALSE(form.FormCloseQuery());
  // The second message is the one failure notice, naming the list and transfer code 3; the list in
  // memory stays.
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(services.messages[1].text, "ListSendFailedListModules (TransferCode 3)");
  EXPECT_EQ(Names(state.KYVOModulDaten), "1 2 3 ");
}

TEST(ListSend, AFailureTheLinkDidNotTellIsToldWithTheListAndTheCode) {
  FakeServices ui;
  MeasurementState state(&ui);
  // The callable returns the transfer code: a nonzero code such as 5 is reported once with list
  // and code and yields false, while 0 yields true.
  EXPECT_FALSE(SendListReported(state, u"ListSensors", [] { return std::uint8_t{5}; }));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "ListSendFailedListSensors (TransferCode 5)");
  EXPECT_EQ(&state.Services(), &ui);
  EXPECT_TRUE(SendListReported(state, u"ListSensors", [] { return std::uint8_t{0}; }));
}

}  // namespace
}  // namespace dravik::testing
