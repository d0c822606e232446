/*
 * Builds the module browser dialog in code: a manufacturer combo box, a grid over the logic's
 * module list model, and a row of command buttons. It owns both the edit logic and the browser
 * logic, and hands the browser logic a callback that runs the edit window modally. Each command
 * runs on the logic and is followed by FormActivate, which rebuilds the lists and redraws the
 * combo and grid. OK and double click store the chosen module and close with accept. Captions come
 * from the window-text service under one browser id and are set again when the language changes.
 */
#include "masterdata/modules/modul_db1_form.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "masterdata/modules/modul_db_info_form.h"
#include "masterdata/modules/modul_edit_form.h"
#include "masterdata/wait_form.h"

namespace dravik {

namespace {

constexpr QStringView kBrowser = u"TModulDB1Form";

}  // namespace

TModulDB1Form::TModulDB1Form(TDM1& dm, MainWindowServices& services, ModulEditHooks hooks,
                             QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("ModulDB1Form"));
  // Made before logic_, which keeps a reference to it; the declaration order also destroys logic_
  // first.
  edit_logic_ = std::make_unique<ModulEditLogic>(dm, services, std::move(hooks));
  logic_ = std::make_unique<ModulDbLogic>(dm, services, *edit_logic_,
                                          [this](ModulEditLogic&) { ModulEditForm()->exec(); });

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Label1 = new QLabel(this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setMinimumWidth(260);
  top->addWidget(Label1);
  top->addWidget(ComboBox1, 1);
  layout->addLayout(top);

  Grid = new QTableView(this);
  Grid->setModel(&logic_->DBISAMQuery1());
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
  layout->addWidget(Grid, 1);
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) logic_->SetCurrentRow(current.row());
          });

  auto* buttons = new QHBoxLayout;
  AbortBtn = new QPushButton(this);
  NeuBtn = new QPushButton(this);
  DetailsBtn = new QPushButton(this);
  LoeschenBtn = new QPushButton(this);
  DuplizierenBtn = new QPushButton(this);
  InfoBtn = new QPushButton(this);
  OKBtn = new QPushButton(this);
  OKBtn->setDefault(true);
  buttons->addWidget(AbortBtn);
  buttons->addStretch(1);
  for (QPushButton* b : {NeuBtn, DetailsBtn, LoeschenBtn, DuplizierenBtn, InfoBtn})
    buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  layout->addLayout(buttons);

  connect(AbortBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(OKBtn, &QPushButton::clicked, this, &TModulDB1Form::OKBtnClick);
  connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // The clicked row becomes current first, so OK acts on that row.
    logic_->SetCurrentRow(index.row());
    OKBtnClick();
  });
  connect(NeuBtn, &QPushButton::clicked, this, [this] { Command(&ModulDbLogic::NeuClick); });
  connect(DetailsBtn, &QPushButton::clicked, this,
          [this] { Command(&ModulDbLogic::DetailsClick); });
  connect(LoeschenBtn, &QPushButton::clicked, this,
          [this] { Command(&ModulDbLogic::LoeschenClick); });
  connect(DuplizierenBtn, &QPushButton::clicked, this,
          [this] { Command(&ModulDbLogic::DuplizierenClick); });
  connect(InfoBtn, &QPushButton::clicked, this, &TModulDB1Form::InfoBtnClick);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
    // ShowLists' clear, addItem and setCurrentIndex fire this signal; filling_ lets only a user's
    // choice reach SelectManufacturer.
    if (filling_) return;
    logic_->SelectManufacturer(index);
    ShowLists();
  });
  resize(820, 520);
  RetranslateUi();
}

TModulDB1Form::~TModulDB1Form() = default;

TModulEditForm* TModulDB1Form::ModulEditForm() {
  // Parented to this dialog, so it is deleted with it; made once and reused for every edit.
  if (edit_form_ == nullptr) edit_form_ = new TModulEditForm(*edit_logic_, services_, this);
  return edit_form_;
}

void TModulDB1Form::RetranslateUi() {
  const auto text = [this](QStringView id) { return services_.WindowText(kBrowser, id); };
  Label1->setText(text(u"Label1"));
  AbortBtn->setText(text(u"AbortBtn"));
  NeuBtn->setText(text(u"NeuBtn"));
  DetailsBtn->setText(text(u"DetailsBtn"));
  LoeschenBtn->setText(text(u"LoeschenBtn"));
  DuplizierenBtn->setText(text(u"DuplizierenBtn"));
  InfoBtn->setText(text(u"InfoBtn"));
  OKBtn->setText(text(u"OKBtn"));
  QStringList captions;
  for (const char* id : {"ColId", "ColModNam", "ColNomPow", "ColUpmax", "ColIpmax", "ColUoc",
                         "ColIsc", "ColZellTyp", "ColOriginal", "ColChgDat", "ColModType"}) {
    captions << text(QString::fromLatin1(id));
  }
  logic_->DBISAMQuery1().Captions = captions;
  // The grid keeps its header texts until told; this signal makes it re-read every column title, 0
  // to kColumnCount - 1.
  logic_->DBISAMQuery1().headerDataChanged(Qt::Horizontal, 0, ModuleListModel::kColumnCount - 1);
  setWindowTitle(logic_->SetzeTitel());
}

void TModulDB1Form::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TModulDB1Form::ShowLists() {
  filling_ = true;
  ComboBox1->clear();
  for (const ListedName& n : logic_->Manufacturers())
    ComboBox1->addItem(n.name, n.id);
  // The index comes from the logic, so a rebuilt list reselects the manufacturer the logic
  // remembered.
  ComboBox1->setCurrentIndex(logic_->ManufacturerIndex());
  filling_ = false;

  // Key and cell-type number are the query's, not the user's; the cell type follows Isc.
  Grid->setColumnHidden(ModuleListModel::kId, true);
  Grid->setColumnHidden(ModuleListModel::kZellTypNo, true);
  QHeaderView* header = Grid->horizontalHeader();
  // moveSection works on visual positions and puts the type column right after Isc; once it is
  // there, later calls leave it in place.
  header->moveSection(header->visualIndex(ModuleListModel::kModType),
                      header->visualIndex(ModuleListModel::kIsc) + 1);
  Grid->resizeColumnsToContents();
  const int row = logic_->CurrentRow();
  if (row >= 0) {
    // selectRow sends currentRowChanged back to the logic with the same row.
    Grid->selectRow(row);
  } else {
    Grid->clearSelection();
  }
  for (QPushButton* b : {DetailsBtn, LoeschenBtn, DuplizierenBtn})
    b->setEnabled(logic_->HasCurrent());
}

void TModulDB1Form::FormActivate() {
  logic_->FormActivate();
  ShowLists();
  TWaitForm::HideIfShown();
  // changeOverrideCursor needs a cursor on the override stack, hence the check; the override stays
  // set but shows an arrow.
  if (QApplication::overrideCursor() != nullptr)
    QApplication::changeOverrideCursor(Qt::ArrowCursor);
  setWindowTitle(logic_->SetzeTitel());
}

void TModulDB1Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Cleared on each showing so Chosen never reports a module from an earlier run.
  chosen_.reset();
  FormActivate();
}

void TModulDB1Form::Command(void (ModulDbLogic::*command)()) {
  ((*logic_).*command)();
  FormActivate();
}

void TModulDB1Form::OKBtnClick() {
  chosen_ = logic_->OKBtnClick();
  // Without a current module chosen_ stays empty and the dialog stays open.
  if (chosen_) accept();
}

void TModulDB1Form::InfoBtnClick() {
  TModulDBInfoForm info(services_, this);
  info.exec();
  // The same refresh follows as after the other commands.
  FormActivate();
}

}  // namespace dravik
