// The mission plan as its editor holds it: plan to tree and back, plan files, adding,
// deleting and dragging entries.
#include "masterdata/instrument_lists/mission_plan.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace dravik::mission_plan {
namespace {

// Builds a heap plan whose slots 0, 1, 2 … take the (customer, plant, part, name) tuples in the
// given order, with TotalEntries set to their count; tests pass them unsorted to see FillTree
// order them.
std::unique_ptr<MissionDataType> Plan(
    std::initializer_list<std::tuple<int, int, int, const char*>> entries) {
  auto plan = std::make_unique<MissionDataType>();
  int k = 0;
  for (const auto& [c, p, t, name] : entries) {
    plan->Dat[k].KundenNr = c;
    plan->Dat[k].AnlagenNr = p;
    plan->Dat[k].TeilNr = t;
    plan->Dat[k].Name.Assign(name);
    ++k;
  }
  plan->TotalEntries = k;
  return plan;
}

// "Meier(Dach(String A)) Schulz"
QString Dump(const std::vector<Node>& nodes) {
  QStringList parts;
  for (const Node& n : nodes)
    parts << (n.children.empty() ? n.text : n.text + u'(' + Dump(n.children) + u')');
  return parts.join(u' ');
}

TEST(MissionPlan, EntriesAreSortedIntoTheirTree) {
  auto plan =
      Plan({{2, 0, 0, "Schulz"}, {1, 1, 1, "String A"}, {1, 0, 0, "Meier"}, {1, 1, 0, "Dach"}});
  // (1,0,0) is a customer, (1,1,0) its plant 1 and (1,1,1) that plant's part 1, so Dach goes under
  // Meier and String A under Dach, and customer 2 follows.
  const Tree tree = FillTree(*plan);
  EXPECT_EQ(Dump(tree), "Meier(Dach(String A)) Schulz");
  EXPECT_EQ(plan->Dat[0].Name.Bytes(), "Meier");  // the plan in memory stays sorted
  EXPECT_EQ(tree[0].children[0].kind, Plant);
}

TEST(MissionPlan, PlantsFromHundredOnStayWithTheirCustomer) {
  auto plan =
      Plan({{2, 0, 0, "Second"}, {1, 100, 0, "P100"}, {1, 0, 0, "First"}, {1, 99, 0, "P99"}});
  // P99 precedes P100, so plants are ordered by number, not by text.
  EXPECT_EQ(Dump(FillTree(*plan)), "First(P99 P100) Second");
}

TEST(MissionPlan, EntriesWithoutTheirParentGoToTheTop) {
  auto plan = Plan({{0, 0, 0, "none"},
                    {1, 1, 0, "Lonely plant"},
                    {1, 1, 1, "Its part"},
                    {2, 0, 0, "Customer"},
                    {2, 1, 1, "Orphan part"}});
  // The customer-0 entry is left out; "Lonely plant" has no customer 1 yet keeps its part, and
  // "Orphan part" has customer 2 but no plant 1, so both stand at the top.
  EXPECT_EQ(Dump(FillTree(*plan)), "Lonely plant(Its part) Customer Orphan part");
}

TEST(MissionPlan, TheTreeGoesBackNumberedInTreeOrderAndTheRestIsCleared) {
  auto plan = Plan({{1, 0, 0, "Meier"},
                    {1, 1, 0, "Dach"},
                    {1, 1, 1, "String A"},
                    {2, 0, 0, "Schulz"},
                    {2, 1, 0, "Halle"}});
  Tree tree = FillTree(*plan);
  // Path {1, 0} is the first child of the second top node: Halle goes, leaving Schulz without
  // plants.
  Delete(tree, {1, 0});  // the only plant of Schulz
  ASSERT_TRUE(TreeToPlan(tree, *plan));
  // Renumbered in tree order: Meier (1,0,0), Dach (1,1,0), String A (1,1,1), Schulz (2,0,0).
  EXPECT_EQ(+plan->TotalEntries, 4);
  EXPECT_EQ(+plan->Dat[3].KundenNr, 2);
  EXPECT_EQ(+plan->Dat[3].AnlagenNr, 0);
  EXPECT_EQ(+plan->Dat[2].TeilNr, 1);
  // Slot 4 held Halle before; it and every later slot must come back zeroed.
  for (int k = 4; k < kCapacity; ++k) {
    ASSERT_EQ(+plan->Dat[k].KundenNr, 0) << k;
    ASSERT_EQ(plan->Dat[k].Name.Bytes(), "") << k;
  }
  // One customer more than the plan holds is refused, and the count from the last conversion
  // stays.
  Tree huge(kCapacity + 1, Node{"x", Customer, {}});
  EXPECT_FALSE(TreeToPlan(huge, *plan));
  EXPECT_EQ(+plan->TotalEntries, 4);
}

// ---- Files --------------------------------------------------------------------------------

TEST(MissionPlan, AFileIsTheHeaderAndThePlan) {
  auto plan =
      Plan({{1, 0, 0, "Meier"}, {1, 1, 0, "Dach"}, {1, 1, 1, "String A"}, {2, 0, 0, "Schulz"}});
  const QByteArray bytes = PlanFileBytes(*plan);
  // The file has one fixed size whatever the number of entries in use.
  EXPECT_EQ(bytes.size(), kFileSize);
  EXPECT_EQ(bytes.left(19), QByteArray("\x0FKYVO_Plan_V1\x0A\x0D\x04\x00\x00\x00", 19));

  QTemporaryDir dir;
  const QString file = dir.filePath("plan.pln");
  ASSERT_TRUE(WritePlanFile(file, *plan));
  auto read = std::make_unique<MissionDataType>();
  int code = -1;
  ASSERT_EQ(ReadPlanFile(file, *read, code), FileResult::Ok);
  EXPECT_EQ(+read->TotalEntries, 4);
  EXPECT_EQ(read->Dat[2].Name.Bytes(), "String A");
}

TEST(MissionPlan, AFileThatIsNoPlanChangesNothing) {
  QTemporaryDir dir;
  auto plan = Plan({{1, 0, 0, "Meier"}});
  QByteArray wrong_end = PlanFileBytes(*plan);
  wrong_end[14] = '\x1A';
  struct Case {
    QByteArray bytes;
    FileResult result;
    int code;
  };
  // Each case must give NotAPlan and leave the plan in memory untouched; the code tells the
  // changed header byte (0) from a file of the wrong length (100).
  const Case cases[] = {
      {wrong_end, FileResult::NotAPlan, 0},
      {PlanFileBytes(*plan).left(kFileSize - 1), FileResult::NotAPlan, 100},
      {QByteArray("\x0FKYVO", 5), FileResult::NotAPlan, 100},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath("bad.pln");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    // A fresh plan with a marker name shows that a refused read wrote nothing.
    auto memory = Plan({{5, 0, 0, "Kept"}});
    int code = -1;
    EXPECT_EQ(ReadPlanFile(path, *memory, code), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(memory->Dat[0].Name.Bytes(), "Kept");
  }
  auto memory = Plan({});
  int code = 0;
  EXPECT_EQ(ReadPlanFile(dir.filePath("missing.pln"), *memory, code), FileResult::CannotOpen);
}

// ---- Editing ------------------------------------------------------------------------------

TEST(MissionPlan, NamesAreAddedOnceWithExactComparison) {
  Tree tree;
  Path added;
  EXPECT_EQ(AddCustomer(tree, "Meier", added), Added::Added);
  EXPECT_EQ(AddCustomer(tree, "Meier", added), Added::Exists);
  EXPECT_EQ(AddPlant(tree, "Meier", "Dach", added), Added::Added);
  EXPECT_EQ(added, (Path{0, 0}));
  EXPECT_EQ(AddPlant(tree, "Meier", "Dach", added), Added::Exists);
  // Names compare exactly, so "dach" is a new plant beside "Dach".
  EXPECT_EQ(AddPlant(tree, "Meier", "dach", added), Added::Added);
  EXPECT_EQ(AddPlant(tree, "Schulz", "Dach", added), Added::Exists);  // no such customer
  EXPECT_EQ(AddPart(tree, "Meier", "Dach", "String A", added), Added::Added);
  EXPECT_EQ(AddPart(tree, "Meier", "Dach", "String A", added), Added::Exists);
  EXPECT_EQ(AddPart(tree, "Meier", "Halle", "String A", added), Added::Exists);
  EXPECT_EQ(Dump(tree), "Meier(Dach(String A) dach)");
  QString customer, plant;
  // For a part's path the names of its customer and plant are filled in.
  CustomerAndPlantOf(tree, {0, 0, 0}, customer, plant);
  EXPECT_EQ(customer + "/" + plant, "Meier/Dach");
}

TEST(MissionPlan, TheLimitCountsNodesForEveryAddition) {
  Tree tree;
  Path added;
  AddCustomer(tree, "C", added);
  AddPlant(tree, "C", "P", added);
  int parts = 0;
  // Part names never repeat, so the loop ends at the node limit.
  while (AddPart(tree, "C", "P", QString::number(parts), added) == Added::Added)
    ++parts;
  // The customer and plant count toward kMaxNodes along with the parts; deleting any one node
  // makes room again.
  EXPECT_EQ(NodeCount(tree), kMaxNodes);
  EXPECT_EQ(AddCustomer(tree, "D", added), Added::Full);
  Delete(tree, {0, 0, 5});
  EXPECT_EQ(AddCustomer(tree, "D", added), Added::Added);
}

TEST(MissionPlan, DropsFollowTheirRules) {
  struct Case {
    Path source, target;
    Dropped result;
    QString after;
  };
  const QString start = "A(B(b1 b2) dach(x) C) Z";
  // Plant B dropped onto sibling C moves behind it with its parts; a drop onto itself or its own
  // parent is SameNode, a customer is never moved (Root), a node cannot go onto its own child, and
  // a refused drop leaves the tree unchanged.
  const Case cases[] = {
      {{0, 0}, {0, 2}, Dropped::Moved, "A(dach(x) C B(b1 b2)) Z"},
      {{0, 0}, {0, 0}, Dropped::SameNode, start},
      {{0, 0}, {0}, Dropped::SameNode, start},
      {{0}, {1}, Dropped::Root, start},
      {{0, 0}, {0, 0, 1}, Dropped::ParentOntoChild, start},
      {{0, 0, 0}, {0, 1}, Dropped::Nothing, start},  // a part onto a plant of the same customer
      {{0, 0}, {1}, Dropped::Nothing, start},        // kinds differ
  };
  for (const Case& c : cases) {
    // Rebuilt per case because a successful drop changes the tree.
    Tree tree;
    Path p;
    AddCustomer(tree, "A", p);
    AddCustomer(tree, "Z", p);
    for (const char* plant : {"B", "dach", "C"})
      AddPlant(tree, "A", plant, p);
    AddPart(tree, "A", "B", "b1", p);
    AddPart(tree, "A", "B", "b2", p);
    AddPart(tree, "A", "dach", "x", p);
    ASSERT_EQ(Dump(tree), start);
    Path source = c.source;
    EXPECT_EQ(Drop(tree, source, c.target), c.result);
    EXPECT_EQ(Dump(tree), c.after);
  }
  // A child of the target with the source's name, in any case.
  Tree tree;
  Path p;
  AddCustomer(tree, "A", p);
  AddPlant(tree, "A", "Dach", p);
  AddPlant(tree, "A", "P", p);
  AddPart(tree, "A", "P", "dach", p);
  Path source{0, 0};
  // Dach and dach count as the same name here, while adding told them apart.
  EXPECT_EQ(Drop(tree, source, {0, 1}), Dropped::NameExists);
  EXPECT_EQ(DropRefusalText(Dropped::NameExists), "A node with this name already exists");
}

TEST(MissionPlan, CopyingTakesTheSelectedCustomerWithEverythingBelow) {
  Tree tree;
  Path p;
  AddCustomer(tree, "A", p);
  AddPlant(tree, "A", "P", p);
  AddPart(tree, "A", "P", "T", p);
  AddCustomer(tree, "B", p);
  // The selection is a part of A, yet the rows are all of customer A and none of B, each a depth
  // (0 customer, 2 part) and a text.
  const std::vector<std::pair<int, QString>> rows = CopyRows(tree, {0, 0, 0});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::make_pair(0, QString("A")));
  EXPECT_EQ(rows[2], std::make_pair(2, QString("T")));
}

TEST(MissionPlan, ButtonsFollowTheCountAndTheSelection) {
  struct Case {
    int nodes, depth;
    bool del, customer, plant, part, copy;
  };
  // Depth -1 is no selection, where only a customer may be added; copying needs a customer, a
  // part's selection allows no new plant, and with 1001 nodes only deleting is left.
  for (const Case& c :
       {Case{0, -1, false, true, false, false, false}, Case{3, 0, true, true, true, false, true},
        Case{3, 1, true, true, true, true, false}, Case{3, 2, true, true, false, true, false},
        Case{1001, 1, true, false, false, false, false}}) {
    const Keys k = KeysBySelection(c.nodes, c.depth);
    EXPECT_EQ(k.del, c.del);
    EXPECT_EQ(k.add_customer, c.customer);
    EXPECT_EQ(k.add_plant, c.plant);
    EXPECT_EQ(k.add_part, c.part);
    EXPECT_EQ(k.copy, c.copy);
  }
  const Keys k = KeysByCount(1);
  EXPECT_TRUE(k.add_plant);
  EXPECT_FALSE(k.add_part);
}

}  // namespace
}  // namespace dravik::mission_plan
