/*
 * Edits the mission plan as a tree of customers, plants and parts. A working tree_ is built from
 * state_.MissionData on each show or plan load, all edits are made on tree_, and Render then
 * rebuilds the widget from it. Widget items and tree nodes are matched through index paths from
 * PathOf and ItemAt. Buttons are enabled from the node count or the selected depth, and the
 * database buttons need both dm_ and choosers_. TreeToPlan writes tree_ back into MissionData when
 * a plan is saved and whenever the dialog closes, and OK can then send the plan to the instrument.
 */
#include "masterdata/instrument_lists/edit_missions_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/instrument_lists/list_send.h"
#include "measurement/firmware_gates.h"
#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "measurement/util.h"
#include "platform/comm_port_driver.h"
#include "platform/prompt_service.h"

namespace dravik {

using namespace mission_plan;

namespace {
constexpr QStringView kTexts = u"TEditMissionsForm";
// Line break used between lines of the messages built here.
const QString kCrLf = QStringLiteral("\r\n");

// A tree whose drops go to the editor's rules instead of moving items itself.
class MissionTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void(QTreeWidgetItem* target)> on_drop;

 protected:
  // Setting IgnoreAction stops the InternalMove default from moving the widget item, so tree_
  // stays the only place a move happens; a drop on empty space gives a null target.
  void dropEvent(QDropEvent* event) override {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (on_drop) on_drop(target);
  }
};

// Builds the path root first, for example {1, 2} for the third child of the second top-level item;
// an item must belong to a tree widget when it has no parent.
Path PathOf(QTreeWidgetItem* item) {
  Path path;
  while (item != nullptr) {
    QTreeWidgetItem* parent = item->parent();
    path.insert(path.begin(), parent != nullptr ? parent->indexOfChild(item)
                                                : item->treeWidget()->indexOfTopLevelItem(item));
    item = parent;
  }
  return path;
}

}  // namespace

TEditMissionsForm::TEditMissionsForm(MeasurementState& state, TTransForm& link,
                                     TCommPortDriver& comm, PromptService& prompts, TDM1* dm,
                                     CustomerChoosers* choosers,
                                     std::function<void()> show_customer_database, QWidget* parent)
    : QDialog(parent),
      state_(state),
      link_(link),
      comm_(comm),
      prompts_(prompts),
      dm_(dm),
      choosers_(choosers),
      show_customer_database_(std::move(show_customer_database)) {
  setObjectName(QStringLiteral("EditMissionsForm"));
  resize(640, 520);
  auto* tree = new MissionTreeWidget(this);
  // Drops outside any item are ignored.
  tree->on_drop = [this](QTreeWidgetItem* target) {
    if (target != nullptr) DropOnto(PathOf(target));
  };
  TreeView1 = tree;
  TreeView1->setHeaderHidden(true);
  TreeView1->setIndentation(19);
  // InternalMove only enables dragging; DropOnto decides what moves, through mission_plan::Drop.
  TreeView1->setDragDropMode(QAbstractItemView::InternalMove);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

  const auto button = [this]() { return new QPushButton(this); };
  OKBtn = button();
  AbortBtn = button();
  NeuPlanBtn = button();
  LoadPlanBtn = button();
  SavePlanBtn = button();
  AddCustomerBtn = button();
  AddPlantBtn = button();
  AddPartBtn = button();
  CopyEntry2DBBtn = button();
  DelEntryBtn = button();
  PopupMenu1 = new QMenu(this);
  // The menu's only action; RetranslateUi finds it as actions().front().
  QAction* copy = PopupMenu1->addAction(QString());
  copy->setObjectName(QStringLiteral("EintraginKundenDBbertragen1"));

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {NeuPlanBtn, LoadPlanBtn, SavePlanBtn})
    side->addWidget(b);
  side->addSpacing(12);
  for (QPushButton* b : {AddCustomerBtn, AddPlantBtn, AddPartBtn, CopyEntry2DBBtn, DelEntryBtn})
    side->addWidget(b);
  side->addStretch(1);
  side->addWidget(OKBtn);
  side->addWidget(AbortBtn);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(TreeView1, 1);
  layout->addLayout(side);

  connect(NeuPlanBtn, &QPushButton::clicked, this, &TEditMissionsForm::NeuPlanBtnClick);
  connect(LoadPlanBtn, &QPushButton::clicked, this, &TEditMissionsForm::LoadPlanBtnClick);
  connect(SavePlanBtn, &QPushButton::clicked, this, &TEditMissionsForm::SavePlanBtnClick);
  connect(AddCustomerBtn, &QPushButton::clicked, this, &TEditMissionsForm::AddCustomerBtnClick);
  connect(AddPlantBtn, &QPushButton::clicked, this, &TEditMissionsForm::AddPlantBtnClick);
  connect(AddPartBtn, &QPushButton::clicked, this, &TEditMissionsForm::AddPartBtnClick);
  connect(CopyEntry2DBBtn, &QPushButton::clicked, this, &TEditMissionsForm::CopyEntry2DBBtnClick);
  // The popup entry and the button share one handler, which works on the current item.
  connect(copy, &QAction::triggered, this, &TEditMissionsForm::CopyEntry2DBBtnClick);
  connect(DelEntryBtn, &QPushButton::clicked, this, &TEditMissionsForm::DelEntryBtnClick);
  // OK closes only when FormCloseQuery allows it; Abort goes through the reject override.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (FormCloseQuery(true)) accept();
  });
  connect(AbortBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Render clears and rebuilds the tree, which changes the current item; the rendering_ guard
  // keeps SelectionChanged from running on the half-built tree.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
    if (!rendering_) SelectionChanged();
  });
  // The menu opens only over customer nodes, and the clicked item is made current first so the
  // copy works on it.
  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QTreeWidgetItem* item = TreeView1->itemAt(at);
    const Node* node = item != nullptr ? At(tree_, PathOf(item)) : nullptr;
    if (node == nullptr || node->kind != Customer) return;
    TreeView1->setCurrentItem(item);
    PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at));
  });
  RetranslateUi();
}

QString TEditMissionsForm::Text(const char* id) const {
  return state_.Services().WindowText(kTexts, QString::fromLatin1(id));
}

void TEditMissionsForm::RetranslateUi() {
  setWindowTitle(Text("Caption"));
  OKBtn->setText(Text("OKBtn"));
  AbortBtn->setText(Text("AbortBtn"));
  NeuPlanBtn->setText(Text("NeuPlanBtn"));
  LoadPlanBtn->setText(Text("LoadPlanBtn"));
  SavePlanBtn->setText(Text("SavePlanBtn"));
  AddCustomerBtn->setText(Text("AddCustomerBtn"));
  AddPlantBtn->setText(Text("AddPlantBtn"));
  AddPartBtn->setText(Text("AddPartBtn"));
  CopyEntry2DBBtn->setText(Text("CopyEntry2DBBtn"));
  DelEntryBtn->setText(Text("DelEntryBtn"));
  PopupMenu1->actions().front()->setText(Text("EintraginKundenDBbertragen1"));
}

void TEditMissionsForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

// ---- The tree -------------------------------------------------------------------------------

QTreeWidgetItem* TEditMissionsForm::ItemAt(const Path& path) const {
  // Walks the path from the top level down; an index out of range gives nullptr, and so does an
  // empty path.
  QTreeWidgetItem* item = nullptr;
  for (int index : path) {
    item = item == nullptr ? TreeView1->topLevelItem(index) : item->child(index);
    if (item == nullptr) return nullptr;
  }
  return item;
}

Path TEditMissionsForm::Selected() const {
  QTreeWidgetItem* item = TreeView1->currentItem();
  // An empty path when nothing is current.
  return item != nullptr ? PathOf(item) : Path{};
}

void TEditMissionsForm::Select(const Path& path) {
  if (QTreeWidgetItem* item = ItemAt(path)) TreeView1->setCurrentItem(item);
}

void TEditMissionsForm::Render(const Path& select) {
  rendering_ = true;
  TreeView1->clear();
  const QIcon icons[] = {style()->standardIcon(QStyle::SP_DirHomeIcon),
                         style()->standardIcon(QStyle::SP_DirIcon),
                         style()->standardIcon(QStyle::SP_FileIcon)};
  // Held in a std::function so the lambda can call itself for each level of children.
  const std::function<void(const std::vector<Node>&, QTreeWidgetItem*)> add =
      [&](const std::vector<Node>& nodes, QTreeWidgetItem* parent) {
        for (const Node& node : nodes) {
          auto* item =
              parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
          item->setText(0, node.text);
          // Kind 0 to 2 picks the home, folder or file icon; any other value is clamped into that
          // range.
          item->setIcon(0, icons[std::clamp(node.kind, 0, 2)]);
          add(node.children, item);
        }
      };
  add(tree_, nullptr);
  TreeView1->expandAll();
  rendering_ = false;
  // Selecting sets the current item, whose change signal lets SelectionChanged set the buttons;
  // without a path the buttons follow the node count alone.
  if (!select.empty()) {
    Select(select);
  } else {
    ApplyKeys(KeysByCount(NodeCount(tree_)));
  }
}

void TEditMissionsForm::ApplyKeys(const Keys& keys) {
  // Delete needs no database; adding and copying need both the data module and the choosers.
  const bool database = dm_ != nullptr && choosers_ != nullptr;
  DelEntryBtn->setEnabled(keys.del);
  AddCustomerBtn->setEnabled(keys.add_customer && database);
  AddPlantBtn->setEnabled(keys.add_plant && database);
  AddPartBtn->setEnabled(keys.add_part && database);
  CopyEntry2DBBtn->setEnabled(keys.copy && database);
}

void TEditMissionsForm::SelectionChanged() {
  const Path selected = Selected();
  // Depth is the path size minus one: -1 with nothing selected, 0 for a customer, 1 for a plant, 2
  // for a part.
  ApplyKeys(KeysBySelection(NodeCount(tree_), static_cast<int>(selected.size()) - 1));
}

void TEditMissionsForm::FormShow() {
  // Each show starts again from state_.MissionData, replacing any earlier tree_.
  tree_ = FillTree(state_.MissionData);
  Render({});
}

void TEditMissionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// ---- Adding and deleting --------------------------------------------------------------------

bool TEditMissionsForm::Report(Added result, const QString& name, const QString& separator) {
  // Full and Exists are reported; true only for Added, and any other result passes without a
  // message.
  if (result == Added::Full) {
    state_.Services().MessageDlg(Text("ListSizeReached"), MsgDlgType::Error, mbOK);
  } else if (result == Added::Exists) {
    state_.Services().MessageDlg(name + separator + Text("EntryExists"), MsgDlgType::Error, mbOK);
  }
  return result == Added::Added;
}

bool TEditMissionsForm::RefusedAsFull() {
  // Checked before any chooser opens, so a full tree never shows the database.
  if (NodeCount(tree_) < kMaxNodes) return false;
  Report(Added::Full, {}, {});
  return true;
}

void TEditMissionsForm::AddCustomerBtnClick() {
  if (choosers_ == nullptr) return;
  if (RefusedAsFull()) return;
  const std::optional<CustomerRow> customer = choosers_->ChooseCustomer();
  if (!customer) return;
  Path added;
  // The customer name is followed by ": " in the Exists message.
  if (Report(AddCustomer(tree_, customer->Firma1, added), customer->Firma1, QStringLiteral(": "))) {
    Render(added);
  }
}

void TEditMissionsForm::AddPlantBtnClick() {
  if (dm_ == nullptr || choosers_ == nullptr) return;
  if (RefusedAsFull()) return;
  QString customer_name, unused;
  // Only the customer of the selected branch is needed here; its plant name goes unused.
  CustomerAndPlantOf(tree_, Selected(), customer_name, unused);
  // The customer is looked up by name in the database; when none matches, nothing is added.
  const std::optional<CustomerRow> customer = dm_->CustomerNamed(customer_name);
  if (!customer) {
    state_.Services().MessageDlg(Text("CustNotFound"), MsgDlgType::Error, mbOK);
    return;
  }
  const std::optional<PlantRow> plant = choosers_->ChoosePlant(*customer);
  if (!plant) return;
  Path added;
  if (Report(AddPlant(tree_, customer_name, plant->PV_Anlage, added), plant->PV_Anlage,
             QStringLiteral(": "))) {
    Render(added);
  }
}

void TEditMissionsForm::AddPartBtnClick() {
  if (dm_ == nullptr || choosers_ == nullptr) return;
  if (RefusedAsFull()) return;
  QString customer_name, plant_name;
  CustomerAndPlantOf(tree_, Selected(), customer_name, plant_name);
  const std::optional<CustomerRow> customer = dm_->CustomerNamed(customer_name);
  if (!customer) {
    state_.Services().MessageDlg(Text("CustNotFound"), MsgDlgType::Error, mbOK);
    return;
  }
  // The plant is looked up by the customer's number and the plant name from the tree.
  const std::optional<PlantRow> plant = dm_->PlantNamed(customer->Kundennummer, plant_name);
  if (!plant) {
    state_.Services().MessageDlg(Text("PlantNotFound"), MsgDlgType::Error, mbOK);
    return;
  }
  const std::optional<std::vector<PartRow>> parts = choosers_->ChooseParts(*customer, *plant);
  if (!parts) return;
  Path last;
  for (const PartRow& part : *parts) {
    // Rows with a null part name are passed over.
    if (part.Anlagenteil.isNull()) continue;
    Path added;
    const Added result = AddPart(tree_, customer_name, plant_name, part.Anlagenteil, added);
    // kCrLf puts the part name on its own line in the Exists message; last keeps the path of the
    // latest part added, to be selected.
    if (Report(result, part.Anlagenteil, kCrLf)) last = added;
    // Every part counts against the limit, not only the first.
    if (result == Added::Full) break;
  }
  // Nothing is rendered when no part was added.
  if (!last.empty()) Render(last);
}

void TEditMissionsForm::DelEntryBtnClick() {
  const Path selected = Selected();
  if (selected.empty()) return;
  if (state_.Services().MessageDlg(Text("ReallyDelete"), MsgDlgType::Warning, mbYes | mbNo) !=
      mrYes) {
    return;
  }
  // After Render, the buttons are set here: add customer is always on, and add plant and copy are
  // on while any node remains.
  Delete(tree_, selected);
  Render({});
  const int n = NodeCount(tree_);
  Keys keys;
  keys.add_customer = true;
  keys.add_plant = n > 0;
  keys.copy = keys.add_plant;
  ApplyKeys(keys);
}

void TEditMissionsForm::NeuPlanBtnClick() {
  // Selects the first customer before asking, so the question refers to a visible selection.
  Select({0});
  if (tree_.empty()) return;
  if (state_.Services().MessageDlg(Text("DataDeleteProceed"), MsgDlgType::Warning, mbYes | mbNo) !=
      mrYes) {
    return;
  }
  tree_.clear();
  Render({});
  Keys keys;
  keys.add_customer = true;
  ApplyKeys(keys);
}

// ---- Drag and drop --------------------------------------------------------------------------

void TEditMissionsForm::DropOnto(const Path& target) {
  // Render selects whatever path source holds after Drop.
  Path source = Selected();
  if (source.empty()) return;
  const Dropped result = Drop(tree_, source, target);
  if (result == Dropped::Moved) {
    Render(source);
    return;
  }
  // Results with an empty refusal text pass without beep or message.
  const QString refusal = DropRefusalText(result);
  if (refusal.isEmpty()) return;
  QApplication::beep();
  state_.Services().MessageDlg(refusal, MsgDlgType::Information, mbOK);
}

// ---- Plan files -----------------------------------------------------------------------------

void TEditMissionsForm::SavePlanBtnClick() {
  // Writes tree_ into MissionData before the dialog, so MissionData is updated even when saving is
  // cancelled; false ends here without asking for a file.
  if (!TreeToPlan(tree_, state_.MissionData)) return;
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Save;
  prompt.caption = Text("SaveDialog1");
  prompt.directory = DocumentsOrHomeFolder();
  prompt.filter = Text("PlanFilter") + QStringLiteral(" (*.pln)");
  prompt.default_suffix = QStringLiteral("pln");
  const QStringList files = prompts_.AskFiles(prompt);
  if (files.isEmpty()) return;
  if (!WritePlanFile(files.front(), state_.MissionData)) {
    state_.Services().MessageDlg(Text("CannotSavePlan") + files.front(), MsgDlgType::Error, mbOK);
  }
}

void TEditMissionsForm::LoadPlanBtnClick() {
  FilePrompt prompt;
  prompt.kind = FilePrompt::Kind::Open;
  prompt.caption = Text("OpenDialog1");
  prompt.directory = DocumentsOrHomeFolder();
  prompt.filter = Text("PlanFilter") + QStringLiteral(" (*.pln)");
  prompt.default_suffix = QStringLiteral("pln");
  const QStringList files = prompts_.AskFiles(prompt);
  if (files.isEmpty()) return;
  int code = 0;
  // The plan is read into a copy of the current data, so a failed read leaves MissionData
  // untouched.
  auto plan = std::make_unique<MissionDataType>(state_.MissionData);
  switch (ReadPlanFile(files.front(), *plan, code)) {
    case FileResult::CannotOpen:
      state_.Services().MessageDlg(Text("CannotOpenFile"), MsgDlgType::Error, mbOK);
      return;
    case FileResult::NotAPlan:
      // The code from ReadPlanFile is shown in parentheses.
      state_.Services().MessageDlg(
          Text("NoValidPlanFile") + QStringLiteral(" (") + QString::number(code) + u')',
          MsgDlgType::Error, mbOK);
      return;
    case FileResult::Ok:
      break;
  }
  // Only a plan read as Ok replaces the data and the tree.
  state_.MissionData = *plan;
  tree_ = FillTree(state_.MissionData);
  Render({});
}

// ---- Copy into the customer database --------------------------------------------------------

void TEditMissionsForm::CopyEntry2DBBtnClick() {
  const Path selected = Selected();
  const Node* node = At(tree_, selected);
  // Copying needs a node at the selected path and the data module.
  if (node == nullptr || dm_ == nullptr) return;
  MainWindowServices& ui = state_.Services();
  if (ui.MessageDlg(Text("CopyEntry1") + kCrLf + QStringLiteral(">>") + node->text +
                        QStringLiteral("<<") + kCrLf + Text("CopyEntry2"),
                    MsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
    return;
  }
  // A refused row is reported with its reason; its sub-entries cannot follow it, the others
  // are copied all the same.
  const char* const kinds[] = {"KindCustomer", "KindPlant", "KindPart"};
  // Labels a name with the kind for its depth: 0 customer, 1 plant, 2 part.
  const auto named = [this, &kinds](int depth, const QString& name) {
    return Text(kinds[depth]) + QStringLiteral(" >>") + name + QStringLiteral("<<");
  };
  QStringList refused;
  int skip_below = -1;  // depth of a refused row whose sub-entries are passed over
  qint64 customer = 0;
  qint64 plant = 0;
  QString plant_name;
  // Each row is a depth with a name; customer and plant carry over between rows, so each row
  // relies on its parent rows coming before it.
  const std::vector<std::pair<int, QString>> rows = CopyRows(tree_, selected);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [depth, name] = rows[i];
    // For example, rows customer A, plant P, part X, customer B with A refused: P and X are
    // skipped, and B, being no deeper than A, clears skip_below and is handled.
    if (skip_below >= 0 && depth > skip_below) continue;
    skip_below = -1;
    Refusal refusal;
    if (depth == 0) {
      // An existing customer is reused; otherwise a new one is appended, and its number is read
      // back from the row.
      if (const auto key = dm_->FindCustomer(name)) {
        customer = *key;
      } else {
        CustomerRow row;
        row.Firma1 = name;
        refusal = dm_->AppendCustomer(row);
        // A refused customer leaves 0, so its plants are looked up and appended under 0 unless the
        // rows are skipped.
        customer = refusal ? 0 : row.Kundennummer;
      }
    } else if (depth == 1) {
      plant_name = name;
      if (const auto key = dm_->FindPlant(customer, name)) {
        plant = *key;
      } else {
        PlantRow row;
        row.Kundennummer = customer;
        row.PV_Anlage = name;
        refusal = dm_->AppendPlant(row);
        plant = refusal ? 0 : row.Anlagennummer;
      }
    } else if (!dm_->FindPart(plant, name)) {
      PartRow row;
      row.Anlagennummer = plant;
      row.Anlagenteil = name;
      refusal = dm_->AppendPart(row);
    }
    if (!refusal) continue;
    // A refused part is named together with its plant, since the part name alone does not say
    // where it belongs.
    QString line = depth == 2 ? named(1, plant_name) + QStringLiteral(", ") + named(2, name)
                              : named(depth, name);
    line += QStringLiteral(": ") + refusal->Message;
    // The note about sub-entries is added only when the next row is deeper, that is, when there
    // are sub-entries to skip.
    if (i + 1 < rows.size() && rows[i + 1].first > depth) {
      line += u' ' + Text("SubEntriesNotCopied");
      skip_below = depth;
    }
    refused << line;
  }
  // All refusals are collected into one message after the loop, one line each.
  if (!refused.isEmpty()) {
    ui.MessageDlg(Text("EntriesRefused") + kCrLf + refused.join(kCrLf), MsgDlgType::Error, mbOK);
  }
  // Without its customer nothing of the branch is in the database to be shown.
  if (customer != 0 && show_customer_database_) show_customer_database_();
}

// ---- Closing --------------------------------------------------------------------------------

void TEditMissionsForm::SendPlan() {
  MainWindowServices& ui = state_.Services();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The port is opened only when it is not connected yet; each failed check shows its message and
  // skips the rest, and the cursor is restored in every case.
  if (!comm_.Connected() && !comm_.Connect()) {
    ui.MessageDlg(ui.GetTextOrDefault(u"CannotOpenPort") + QStringLiteral(": ") + comm_.Port(),
                  MsgDlgType::Error, mbOK);
  } else if (link_.HolGeraeteDaten(state_.GeraeteDaten, comm_, state_.KYVOTyp) !=
             TransferResult::Done) {
    ui.MessageDlg(Text("CouldNotReadDeviceData"), MsgDlgType::Error, mbOK);
  } else if (CompareFirmware(state_.GeraeteDaten.Firmware.Bytes(), "2.00") < 0) {
    ui.MessageDlg(
        Text("CustFirmware") + QStringLiteral(" (") + state_.GeraeteDaten.Firmware.Text() + u')',
        MsgDlgType::Error, mbOK);
  } else if (state_.KYVOTyp < 9 || state_.KYVOTyp > 11) {
    // Only the X models keep missions.
    ui.MessageDlg(ui.GetTextOrDefault(u"OnlyCX"), MsgDlgType::Error, mbOK);
  } else {
    SendListReported(state_, u"ListMissions",
                     [this] { return link_.SendMissionData(state_.MissionData, comm_); });
  }
  QApplication::restoreOverrideCursor();
}

bool TEditMissionsForm::FormCloseQuery(bool ok) {
  // Writes tree_ back before any question, so the edits reach MissionData whichever way the dialog
  // closes.
  TreeToPlan(tree_, state_.MissionData);
  if (!ok) return true;
  const int answer = state_.Services().MessageDlg(
      Text("TransferMissiondataNow"), MsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
  if (answer == mrNo) return true;
  // Cancel or closing the question keeps the dialog open.
  if (answer != mrYes) return false;
  // After Yes the dialog closes whatever the transfer's result.
  SendPlan();
  return true;
}

void TEditMissionsForm::reject() {
  // Cancelled, closed or escaped: the plan in memory carries the edits all the same.
  FormCloseQuery(false);
  QDialog::reject();
}

}  // namespace dravik
