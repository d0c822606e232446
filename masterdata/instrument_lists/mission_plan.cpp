/*
 * Converts the fixed-size MissionDataType record, whose entries are numbered by customer, plant
 * and part, into a three-level tree of named nodes and back, and stores the record in files made
 * of a header and the record's bytes. FillTree sorts the record in place by the three numbers and
 * hangs each entry under the latest customer or plant. TreeToPlan renumbers everything from the
 * tree's order, so the record's numbers follow positions, not earlier numbers. The editing
 * functions add, delete and move nodes addressed by a Path, the child indexes from the root, and
 * KeysByCount and KeysBySelection decide which buttons are on.
 */
#include "masterdata/instrument_lists/mission_plan.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "platform/whole_file_writer.h"

namespace dravik::mission_plan {

namespace {
// kHeaderSize bytes, compared exactly when a file is read and written before every record.
const QByteArray kHeader = QByteArray("\x0FKYVO_Plan_V1\x0A\x0D", kHeaderSize);

// Plant 100 and more must not sort under the next customer: the key is the three numbers.
std::tuple<std::int32_t, std::int32_t, std::int32_t> Key(const MissionEntryType& e) {
  const std::int32_t customer = e.KundenNr;  // copied: the fields are packed
  const std::int32_t plant = e.AnlagenNr;
  const std::int32_t part = e.TeilNr;
  // The tuple compares customer first, then plant, then part.
  return {customer, plant, part};
}

int Entries(const MissionDataType& plan) {
  const std::int32_t total = plan.TotalEntries;
  // Clamped to 0..kCapacity, so a wrong stored count neither goes negative nor reads past Dat.
  return std::clamp<int>(total, 0, kCapacity);
}

int CountNodes(const std::vector<Node>& nodes) {
  int n = 0;
  // Each node counts itself and its whole subtree. Example: one customer with two plants of one
  // part each gives 5.
  for (const Node& node : nodes)
    n += 1 + CountNodes(node.children);
  return n;
}

void Walk(const std::vector<Node>& nodes, int depth,
          const std::function<void(const Node&, int)>& visit) {
  for (const Node& node : nodes) {
    // Preorder: a node comes before its children; depth is 0 for customers.
    visit(node, depth);
    Walk(node.children, depth + 1, visit);
  }
}

// Gives the children of the node at `parent`, the top level for an empty path, or null when any
// index is out of range.
std::vector<Node>* ChildrenAt(Tree& tree, const Path& parent) {
  std::vector<Node>* level = &tree;
  for (int index : parent) {
    if (index < 0 || index >= static_cast<int>(level->size())) return nullptr;
    level = &(*level)[static_cast<std::size_t>(index)].children;
  }
  return level;
}

int Find(const std::vector<Node>& nodes, const QString& text) {
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    // The first exact, case-sensitive match; -1 when none.
    if (nodes[k].text == text) return static_cast<int>(k);
  }
  return -1;
}

Path Append(Tree& tree, Path parent, Node node) {
  std::vector<Node>* children = ChildrenAt(tree, parent);
  children->push_back(std::move(node));
  // Gives the new node's path: `parent` followed by its index as the last child.
  parent.push_back(static_cast<int>(children->size()) - 1);
  return parent;
}
}  // namespace

int NodeCount(const Tree& tree) {
  return CountNodes(tree);
}

const Node* At(const Tree& tree, const Path& path) {
  const std::vector<Node>* level = &tree;
  // Stays null for an empty path, so At never returns the top level itself.
  const Node* node = nullptr;
  for (int index : path) {
    if (index < 0 || index >= static_cast<int>(level->size())) return nullptr;
    node = &(*level)[static_cast<std::size_t>(index)];
    level = &node->children;
  }
  return node;
}

Tree FillTree(MissionDataType& plan) {
  const int n = Entries(plan);
  // Selection sort on the record itself, so `plan` ends up sorted by Key as well as giving the
  // tree.
  for (int i = 0; i + 1 < n; ++i) {
    int smallest = i;
    for (int j = i + 1; j < n; ++j) {
      if (Key(plan.Dat[j]) < Key(plan.Dat[smallest])) smallest = j;
    }
    if (smallest != i) std::swap(plan.Dat[i], plan.Dat[smallest]);
  }

  Tree tree;
  Path customer;
  Path plant;
  for (int i = 0; i < n; ++i) {
    const MissionEntryType e = plan.Dat[i];
    Node node{e.Name.Text(), Customer, {}};
    // Customers have plant and part 0, plants have part 0; entries with any other mix, such as
    // customer 0, are left out of the tree.
    if (e.KundenNr >= 1 && e.AnlagenNr == 0 && e.TeilNr == 0) {
      customer = Append(tree, {}, node);
      plant.clear();  // a part belongs to a plant of its own customer
    } else if (e.KundenNr >= 1 && e.AnlagenNr >= 1 && e.TeilNr == 0) {
      node.kind = Plant;
      plant = Append(tree, customer, node);
    } else if (e.KundenNr >= 1 && e.AnlagenNr >= 1 && e.TeilNr >= 1) {
      node.kind = Part;
      // A part is appended under the latest plant path, which the customer branch cleared.
      Append(tree, plant, node);
    }
  }
  return tree;
}

bool TreeToPlan(const Tree& tree, MissionDataType& plan) {
  // Refuses more nodes than the record holds; `plan` is then left untouched.
  if (NodeCount(tree) > kCapacity) return false;
  int position = 0;
  std::int32_t customer = 0, plant = 0, part = 0;
  // Example: customer A with plants a1 (part x) and a2, then customer B gives A 1/0/0, a1 1/1/0, x
  // 1/1/1, a2 1/2/0, B 2/0/0.
  Walk(tree, 0, [&](const Node& node, int depth) {
    if (depth == 0) {
      ++customer;
      plant = part = 0;
    } else if (depth == 1) {
      ++plant;
      part = 0;
    } else {
      ++part;
    }
    MissionEntryType e{};
    e.KundenNr = customer;
    e.AnlagenNr = plant;
    e.TeilNr = part;
    e.Name.SetText(node.text);
    plan.Dat[position++] = e;
  });
  plan.TotalEntries = position;
  // Slots past the last node are zeroed, so no stale entry follows the plan.
  for (int k = position; k < kCapacity; ++k)
    plan.Dat[k] = MissionEntryType{};
  return true;
}

// ---- Plan files ---------------------------------------------------------------------------

QByteArray PlanFileBytes(const MissionDataType& plan) {
  const std::string_view body = RecordBytes(plan);
  return kHeader + QByteArray(body.data(), static_cast<qsizetype>(body.size()));
}

FileResult ReadPlanFile(const QString& path, MissionDataType& plan, int& io_code) {
  io_code = 0;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return FileResult::CannotOpen;
  const QByteArray bytes = file.read(kFileSize);
  // The header is checked only when at least kHeaderSize bytes were read; a shorter file fails the
  // size check below.
  if (bytes.size() >= kHeaderSize && bytes.left(kHeaderSize) != kHeader)
    return FileResult::NotAPlan;
  if (bytes.size() < kFileSize) {
    io_code = 100;  // read beyond the end
    return FileResult::NotAPlan;
  }
  // `plan` is overwritten only after the whole record has been read.
  auto read = std::make_unique<MissionDataType>();
  RecordFromBytes(*read, std::string_view(bytes.constData() + kHeaderSize,
                                          static_cast<std::size_t>(kFileSize - kHeaderSize)));
  // The stored count is not trusted: the last named entry ends the plan.
  read->TotalEntries = 0;
  // Searched from the end: names in slots 0..4 and 7 give TotalEntries 8, the empty slots 5 and 6
  // included.
  for (int k = kCapacity; k-- > 0;) {
    if (read->Dat[k].Name.Bytes().size() > 0) {
      read->TotalEntries = k + 1;
      break;
    }
  }
  plan = *read;
  return FileResult::Ok;
}

bool WritePlanFile(const QString& path, const MissionDataType& plan) {
  return WriteWholeFile(path, PlanFileBytes(plan));
}

// ---- Editing ------------------------------------------------------------------------------

Added AddCustomer(Tree& tree, const QString& name, Path& added) {
  // Full is checked before the name; a customer name already at the top level, matched exactly, is
  // refused.
  if (NodeCount(tree) >= kMaxNodes) return Added::Full;
  if (Find(tree, name) >= 0) return Added::Exists;
  added = Append(tree, {}, {name, Customer, {}});
  return Added::Added;
}

Added AddPlant(Tree& tree, const QString& customer, const QString& plant, Path& added) {
  if (NodeCount(tree) >= kMaxNodes) return Added::Full;
  const int c = Find(tree, customer);
  // A customer that does not exist is reported as Exists too.
  if (c < 0 || Find(tree[static_cast<std::size_t>(c)].children, plant) >= 0) return Added::Exists;
  added = Append(tree, {c}, {plant, Plant, {}});
  return Added::Added;
}

Added AddPart(Tree& tree, const QString& customer, const QString& plant, const QString& part,
              Path& added) {
  if (NodeCount(tree) >= kMaxNodes) return Added::Full;
  const int c = Find(tree, customer);
  const int p = c < 0 ? -1 : Find(tree[static_cast<std::size_t>(c)].children, plant);
  // A missing customer or plant is reported as Exists.
  if (p < 0) return Added::Exists;
  const std::vector<Node>& parts =
      tree[static_cast<std::size_t>(c)].children[static_cast<std::size_t>(p)].children;
  if (Find(parts, part) >= 0) return Added::Exists;
  added = Append(tree, {c, p}, {part, Part, {}});
  return Added::Added;
}

void CustomerAndPlantOf(const Tree& tree, const Path& selected, QString& customer, QString& plant) {
  customer.clear();
  plant.clear();
  // Both names stay empty for levels not selected or not found.
  if (selected.empty()) return;
  if (const Node* c = At(tree, {selected[0]})) customer = c->text;
  if (selected.size() >= 2) {
    if (const Node* p = At(tree, {selected[0], selected[1]})) plant = p->text;
  }
}

void Delete(Tree& tree, const Path& path) {
  // Removes the node with its whole subtree; an empty or out-of-range path changes nothing, and
  // later siblings' indexes drop by one.
  if (path.empty()) return;
  std::vector<Node>* siblings = ChildrenAt(tree, Path(path.begin(), path.end() - 1));
  if (siblings == nullptr || path.back() < 0 || path.back() >= static_cast<int>(siblings->size())) {
    return;
  }
  siblings->erase(siblings->begin() + path.back());
}

// Moves a node to the end of its own sibling list when dropped onto a sibling of the same kind,
// and updates `source` to its new path. Example: plants {0,2} dropped on {0,0} of a customer with
// four plants ends at {0,3}.
Dropped Drop(Tree& tree, Path& source, const Path& target) {
  const Node* from = At(tree, source);
  const Node* onto = At(tree, target);
  if (from == nullptr || onto == nullptr) return Dropped::Nothing;
  const Path parent(source.begin(), source.end() - 1);
  // A drop onto the node itself or onto its own parent.
  if (target == source || target == parent) return Dropped::SameNode;
  if (source.size() == 1) return Dropped::Root;
  // The target lies inside the source's subtree.
  if (target.size() >= source.size() && std::equal(source.begin(), source.end(), target.begin())) {
    return Dropped::ParentOntoChild;
  }
  for (const Node& child : onto->children) {
    // The name is checked case-insensitively against the target's children, unlike Find.
    if (child.text.compare(from->text, Qt::CaseInsensitive) == 0) return Dropped::NameExists;
  }
  if (from->kind != onto->kind) return Dropped::Nothing;
  // Only siblings reorder; a node of another parent is refused without a text.
  if (Path(target.begin(), target.end() - 1) != parent) return Dropped::Nothing;
  std::vector<Node>* siblings = ChildrenAt(tree, parent);
  // Taken out of the vector before the erase, which would destroy it.
  Node moved = std::move((*siblings)[static_cast<std::size_t>(source.back())]);
  siblings->erase(siblings->begin() + source.back());
  siblings->push_back(std::move(moved));
  source.back() = static_cast<int>(siblings->size()) - 1;
  return Dropped::Moved;
}

QString DropRefusalText(Dropped result) {
  switch (result) {
    case Dropped::SameNode:
      return QStringLiteral("Destination node is the same as the source node");
    case Dropped::Root:
      return QStringLiteral("Cant drag/drop the root");
    case Dropped::ParentOntoChild:
      return QStringLiteral("Cant drop parent onto child");
    case Dropped::NameExists:
      return QStringLiteral("A node with this name already exists");
    default:
      // Moved and Nothing give empty text: nothing to tell the user.
      return QString();
  }
}

// Rows for the customer of the selection with all its plants and parts, depth 0 to 2 in preorder,
// whichever level was selected.
std::vector<std::pair<int, QString>> CopyRows(const Tree& tree, const Path& selected) {
  std::vector<std::pair<int, QString>> rows;
  if (selected.empty()) return rows;
  const Node* customer = At(tree, {selected[0]});
  if (customer == nullptr) return rows;
  rows.emplace_back(0, customer->text);
  Walk(customer->children, 1,
       [&](const Node& node, int depth) { rows.emplace_back(depth, node.text); });
  return rows;
}

// `n` is the node count. Example: 0 allows only adding a customer, 1 adds plants, 2 or more also
// parts.
Keys KeysByCount(int n) {
  Keys k;
  k.del = n > 0;
  k.add_customer = n <= kMaxNodes;
  k.add_plant = n >= 1 && n <= kMaxNodes;
  k.add_part = n >= 2 && n <= kMaxNodes;
  k.copy = n > 0;
  return k;
}

Keys KeysBySelection(int n, int depth) {
  Keys k;
  k.add_customer = true;
  // Depth below 0 means nothing selected: only adding a customer, the other keys keep Keys'
  // defaults.
  if (depth < 0) return k;
  k.del = n > 0;
  k.add_customer = n <= kMaxNodes;
  const bool room = n >= 1 && n <= kMaxNodes;
  // Plants are added from a selected customer or plant, parts from a selected plant or part;
  // copying needs a customer selected.
  k.add_plant = room && (depth == 0 || depth == 1);
  k.add_part = room && (depth == 1 || depth == 2);
  k.copy = n > 0 && depth == 0;
  return k;
}

}  // namespace dravik::mission_plan
