// The mission plan editor over the simulated instrument and a fresh customer database: plan
// files, drops, copies into the database and the plan sent on OK.
#include "masterdata/instrument_lists/edit_missions_form.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "link/link_fixture.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "support/file_size_limit.h"
#include "support/scripted_prompts.h"

namespace dravik::testing {
namespace {

class MissionEditorTest : public LinkTest {
 protected:
  // The link's temporary folder and the database go into the test folder. The plan holds customer
  // 1, with plant 1 (which has part 1) and plant 2, followed by customer 2.
  MissionEditorTest() {
    link.SetTempFolderSource([this] { return dir.path(); });
    dm.DataModuleCreate(dir.filePath(QStringLiteral("DB/")));
    Add(1, 0, 0, "Meier");
    Add(1, 1, 0, "Dach");
    Add(1, 1, 1, "String A");
    Add(1, 2, 0, "Halle");
    Add(2, 0, 0, "Schulz");
  }
  // The key (c, p, t) sets the kind of row: p = 0 is a customer, t = 0 is a plant of customer c,
  // and anything else is a part.
  void Add(int c, int p, int t, const char* name) {
    MissionEntryType& e = state.MissionData.Dat[state.MissionData.TotalEntries++];
    e.KundenNr = c;
    e.AnlagenNr = p;
    e.TeilNr = t;
    e.Name.Assign(name);
  }
  // Walks the tree in display order, so the joined names show both the order and where moved
  // branches landed.
  QString Texts() const {
    QStringList out;
    for (QTreeWidgetItemIterator it(form.TreeView1); *it; ++it)
      out << (*it)->text(0);
    return out.join(u',');
  }

  QTemporaryDir dir;
  ScriptedPrompts prompts;
  TDM1 dm{services};
  CustomerChoosers choosers{dm, services};
  int customer_database_shown = 0;
  // The form is built last so that the database and choosers exist first. Its callback counts how
  // often the customer database is shown.
  TEditMissionsForm form{
      state, link, *comm, prompts, &dm, &choosers, [this] { ++customer_database_shown; }};
};

TEST_F(MissionEditorTest, ThePlanIsShownAndPlantsMoveToTheEndOfTheirCustomer) {
  form.show();
  EXPECT_EQ(Texts(), "Meier,Dach,String A,Halle,Schulz");
  form.Select({0, 0});
  // Dropping Dach ({0, 0}) onto Halle moves Dach with its part to the end of customer Meier.
  form.DropOnto({0, 1});
  EXPECT_EQ(Texts(), "Meier,Halle,Dach,String A,Schulz");
  form.Select({0, 1});
  // After the move, {0, 1} is Dach. Dropping it onto its own customer is refused with a message.
  form.DropOnto({0});
  EXPECT_EQ(services.messages.at(0).text, "Destination node is the same as the source node");
  form.grab().save(QStringLiteral("/tmp/i16-missions.png"));
  // Rejecting undoes nothing, because the form edits state.MissionData in place; Dat[1] is now
  // Halle.
  form.reject();  // cancelled: the plan keeps the edits all the same
  EXPECT_EQ(state.MissionData.Dat[1].Name.Bytes(), "Halle");
}

TEST_F(MissionEditorTest, APlanFileOnAFullDiskKeepsItsOldBytes) {
  form.show();
  const QString path = dir.filePath(QStringLiteral("plans/plan.pln"));
  // The callback saves once and reports success as an empty message list, with the shown messages
  // joined as its text.
  ExpectFullDiskKeepsTheOldFile(path, [&](bool) {
    services.messages.clear();
    prompts.AnswerFiles({path});
    form.SavePlanBtnClick();
    QStringList shown;
    for (const auto& m : services.messages)
      shown << m.text;
    return WriteOutcome{services.messages.empty(), shown.join(u'\n')};
  });
}

TEST_F(MissionEditorTest, PlansAreSavedAndOnlyAValidFileReplacesThePlan) {
  form.show();
  const QString file = dir.filePath(QStringLiteral("plan.pln"));
  prompts.AnswerFiles({file});
  form.SavePlanBtnClick();
  // Pins the length of the saved plan file.
  EXPECT_EQ(QFileInfo(file).size(), 64083);

  QFile bad(dir.filePath(QStringLiteral("bad.pln")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // A file that is cut short after a header-like start.
  bad.write("\x0FKYVO_Plan_V1\x0A\x0D and not more");
  bad.close();
  form.Select({1});
  services.AnswerNext(mrYes);
  // Answering Yes deletes customer Schulz ({1}) from the plan, though the saved file still holds
  // it.
  form.DelEntryBtnClick();
  EXPECT_EQ(Texts(), "Meier,Dach,String A,Halle");
  prompts.AnswerFiles({});  // cancelled
  // A cancelled load leaves the plan as it is.
  form.LoadPlanBtnClick();
  prompts.AnswerFiles({bad.fileName()});
  form.LoadPlanBtnClick();
  // An invalid file is named in a message and the plan stays unchanged.
  EXPECT_EQ(services.messages.back().text, "TEditMissionsForm.NoValidPlanFile (100)");
  EXPECT_EQ(Texts(), "Meier,Dach,String A,Halle");

  prompts.AnswerFiles({file});
  // Reloading the saved file brings back all five entries, including the deleted Schulz.
  form.LoadPlanBtnClick();
  EXPECT_EQ(Texts(), "Meier,Dach,String A,Halle,Schulz");
}

TEST_F(MissionEditorTest, ACopyStartsAtTheSelectedNodesCustomer) {
  form.show();
  // Selecting part String A copies the whole branch of its customer, Meier, but not Schulz.
  form.Select({0, 0, 0});
  services.AnswerNext(mrYes);
  form.CopyEntry2DBBtnClick();
  EXPECT_TRUE(services.messages.at(0).text.contains(">>String A<<"));
  const auto customer = dm.FindCustomer(QStringLiteral("Meier"));
  ASSERT_TRUE(customer);
  const auto plant = dm.FindPlant(*customer, QStringLiteral("Halle"));
  ASSERT_TRUE(plant);
  const auto roof = dm.FindPlant(*customer, QStringLiteral("Dach"));
  ASSERT_TRUE(roof);
  EXPECT_TRUE(dm.FindPart(*roof, QStringLiteral("String A")));
  EXPECT_FALSE(dm.FindCustomer(QStringLiteral("Schulz")));
  EXPECT_EQ(customer_database_shown, 1);

  // Answering No copies nothing.
  services.AnswerNext(mrNo);
  form.Select({1});
  form.CopyEntry2DBBtnClick();
  EXPECT_FALSE(dm.FindCustomer(QStringLiteral("Schulz")));
}

// Rows the database refuses are named with the reason; the rest of the branch is copied.
TEST_F(MissionEditorTest, ACopyReportsTheRowsRefusedAndCopiesTheOthers) {
  // These entries come after Schulz but carry customer 1's numbers, and they show up inside
  // Meier's branch.
  Add(1, 1, 2, "");  // a part without a name
  Add(1, 3, 0, "");  // a plant without a name, with a part of its own
  Add(1, 3, 1, "String C");
  Add(1, 4, 0, "Carport");
  Add(3, 0, 0, "");  // a customer without a name
  Add(3, 1, 0, "Scheune");
  form.show();
  form.Select({0});
  services.AnswerNext(mrYes);
  form.CopyEntry2DBBtnClick();
  // There are two messages: the question and an error report that names each refused row with its
  // kind and name. The nameless part under Dach is refused alone. The nameless plant is refused
  // together with its part String C, and Carport after it is still copied.
  ASSERT_EQ(services.messages.size(), 2u);
  const QString report = services.messages.back().text;
  EXPECT_EQ(services.messages.back().type, MsgDlgType::Error);
  EXPECT_EQ(report,
            "TEditMissionsForm.EntriesRefused\r\n"
            "TEditMissionsForm.KindPlant >>Dach<<, TEditMissionsForm.KindPart >><<: "
            "TDM1.DSincomplete\r\n"
            "TEditMissionsForm.KindPlant >><<: TDM1.DSincomplete "
            "TEditMissionsForm.SubEntriesNotCopied");
  const auto customer = dm.FindCustomer(QStringLiteral("Meier"));
  ASSERT_TRUE(customer);
  const auto roof = dm.FindPlant(*customer, QStringLiteral("Dach"));
  ASSERT_TRUE(roof);
  EXPECT_TRUE(dm.FindPart(*roof, QStringLiteral("String A")));
  EXPECT_TRUE(dm.FindPlant(*customer, QStringLiteral("Halle")));
  EXPECT_TRUE(dm.FindPlant(*customer, QStringLiteral("Carport")));
  EXPECT_EQ(customer_database_shown, 1);

  // A customer refused: nothing of its branch is in the database to show.
  services.messages.clear();
  // {2} is the nameless customer 3. Refusing it copies none of its branch, and the database is not
  // shown again, so the count stays 1.
  form.Select({2});
  services.AnswerNext(mrYes);
  form.CopyEntry2DBBtnClick();
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(services.messages.back().text,
            "TEditMissionsForm.EntriesRefused\r\nTEditMissionsForm.KindCustomer >><<: "
            "TDM1.DSincomplete TEditMissionsForm.SubEntriesNotCopied");
  EXPECT_EQ(customer_database_shown, 1);
  EXPECT_TRUE(services.answers.empty());
}

TEST_F(MissionEditorTest, OkSendsThePlanToAnXModelOnly) {
  form.show();
  services.AnswerNext(mrYes);
  // Confirming sends the plan, and reading it back from the simulator gives the same 5 entries.
  EXPECT_TRUE(form.FormCloseQuery(true));
  MissionDataType back{};
  ASSERT_EQ(link.HolMissionData(back, *comm), TransferResult::Done);
  // Unary plus promotes the count to int so EXPECT_EQ compares and prints it as a number.
  EXPECT_EQ(+back.TotalEntries, 5);
  EXPECT_EQ(back.Dat[2].Name.Bytes(), "String A");

  // With a different serial number, the form shows OnlyCX and never sends the SS command.
  sim.State().serial_number = "KYVO7010C-00001";
  sim.ClearLog();
  services.messages.clear();
  services.AnswerNext(mrYes);
  EXPECT_TRUE(form.FormCloseQuery(true));
  EXPECT_EQ(services.messages.back().text, "OnlyCX");
  for (const auto& e : sim.Log())
    EXPECT_NE(e.command, "SS");
}

TEST_F(MissionEditorTest, WithoutADatabaseNothingIsAdded) {
  // Without a database or choosers, the add buttons are disabled while deleting stays possible.
  TEditMissionsForm without(state, link, *comm, prompts, nullptr, nullptr, {});
  without.show();
  without.Select({0});
  EXPECT_FALSE(without.AddPlantBtn->isEnabled());
  EXPECT_FALSE(without.AddCustomerBtn->isEnabled());
  EXPECT_TRUE(without.DelEntryBtn->isEnabled());
}

}  // namespace
}  // namespace dravik::testing
