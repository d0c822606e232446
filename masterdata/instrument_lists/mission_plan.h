#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "measurement/defines.h"

namespace dravik::mission_plan {

// The mission plan of the X models as its editor holds it: customers, their plants and the
// parts of each plant, as a tree; the plan in memory and its files. Plain functions.

inline constexpr int kCapacity = 1001;  // entries of a plan
inline constexpr int kMaxNodes = 1000;  // adding stops here
inline constexpr int kFileSize = 64083;
inline constexpr int kHeaderSize = 15;

enum Kind { Customer = 0, Plant = 1, Part = 2 };

struct Node {
  QString text;
  int kind = Customer;
  std::vector<Node> children;
};
using Tree = std::vector<Node>;  // the top-level nodes
using Path = std::vector<int>;   // child indices from the top; empty: none

int NodeCount(const Tree& tree);
const Node* At(const Tree& tree, const Path& path);

// Sorts the first TotalEntries entries by (customer, plant, part) and builds the tree from
// them: a plant under the customer before it, a part under the plant before it, either at the
// top when there is none; entries of no kind are skipped.
Tree FillTree(MissionDataType& plan);

// The tree back into the plan: entries numbered by their position in tree order, names cut to
// 50 characters, the rest of the plan cleared. False, with the plan unchanged, for a tree of
// more nodes than a plan holds.
bool TreeToPlan(const Tree& tree, MissionDataType& plan);

// ---- Plan files ----

QByteArray PlanFileBytes(const MissionDataType& plan);
enum class FileResult { Ok, CannotOpen, NotAPlan };
// Reads a whole plan file into `plan` (TotalEntries counted from the names); on any failure
// `plan` stays as it was and `io_code` tells why (0 a wrong header, 100 a file too short).
FileResult ReadPlanFile(const QString& path, MissionDataType& plan, int& io_code);
// Writes the plan file whole; a failure leaves an existing file as it was.
bool WritePlanFile(const QString& path, const MissionDataType& plan);

// ---- Editing ----

enum class Added { Added, Full, Exists };
// Exact comparisons of names; the new node's path in `added`.
Added AddCustomer(Tree& tree, const QString& name, Path& added);
Added AddPlant(Tree& tree, const QString& customer, const QString& plant, Path& added);
Added AddPart(Tree& tree, const QString& customer, const QString& plant, const QString& part,
              Path& added);
// The names the plant and part choosers need for a selected node: its customer and plant.
void CustomerAndPlantOf(const Tree& tree, const Path& selected, QString& customer, QString& plant);
void Delete(Tree& tree, const Path& path);

enum class Dropped {
  Moved,
  Nothing,
  SameNode,         // "Destination node is the same as the source node"
  Root,             // "Cant drag/drop the root"
  ParentOntoChild,  // "Cant drop parent onto child"
  NameExists,       // "A node with this name already exists"
};
// Dropping `source` onto `target`: only a sibling of the same kind moves, with its branch, to
// the end of their parent's children (`source` then names its new place).
Dropped Drop(Tree& tree, Path& source, const Path& target);
QString DropRefusalText(Dropped result);

// The nodes copied into the customer database from `selected`: its customer and everything
// below it, in tree order, as (depth, name).
std::vector<std::pair<int, QString>> CopyRows(const Tree& tree, const Path& selected);

// Which buttons act.
struct Keys {
  bool del = false, add_customer = false, add_plant = false, add_part = false, copy = false;
};
Keys KeysByCount(int nodes);
// After a change of the selection; `depth` of the selected node, -1 for none.
Keys KeysBySelection(int nodes, int depth);

}  // namespace dravik::mission_plan
