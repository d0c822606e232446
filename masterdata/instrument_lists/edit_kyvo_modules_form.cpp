/*
 * Shows and edits the instrument's module list held in the shared state's KYVOModulDaten. Each
 * show, add and delete refills the grid from that list, so the grid holds no data of its own.
 * Adding goes through the injected chooser and module_list::Add, and deleting through
 * module_list::Delete with the current grid row. OK asks whether to send the list and closes only
 * when the answer allows it; Cancel closes without asking and leaves the edits in the list.
 */
#include "masterdata/instrument_lists/edit_kyvo_modules_form.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "masterdata/instrument_lists/list_send.h"
#include "masterdata/instrument_lists/module_list_editor.h"
#include "masterdata/wait_form.h"
#include "measurement/firmware_gates.h"
#include "measurement/measurement_state.h"
#include "measurement/number_format.h"
#include "measurement/trans_form.h"

namespace dravik {

namespace {
constexpr QStringView kTexts = u"TEditKYVOModulesForm";
// One text id per grid column, in column order; the array size is fixed to module_list::kColumns.
constexpr const char* kHeaderIds[module_list::kColumns] = {
    "str_Hersteller", "str_Modulname", "str_Zelltyp", "str_Isc", "str_Uoc", "str_Im",
    "str_Um",         "str_Ppk",       "str_cTU",     "str_cTI", "str_cTP"};
}  // namespace

TEditKYVOModulesForm::TEditKYVOModulesForm(MeasurementState& state, TTransForm& link,
                                           TCommPortDriver& comm, ModuleChooser choose_module,
                                           QWidget* parent)
    : QDialog(parent),
      state_(state),
      link_(link),
      comm_(comm),
      choose_module_(std::move(choose_module)) {
  setObjectName(QStringLiteral("EditKYVOModulesForm"));
  resize(980, 520);
  Label1 = new QLabel(this);
  // The grid always has kCapacity rows, so rows below the last entry stay empty but can still be
  // current.
  StringGrid1 = new QTableWidget(module_list::kCapacity, module_list::kColumns, this);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  BitBtn1 = new QPushButton(this);
  BitBtn2 = new QPushButton(this);
  BitBtn3 = new QPushButton(this);
  sBitBtn1 = new QPushButton(this);
  // With no chooser the add button stays disabled, and sBitBtn1Click returns as well.
  sBitBtn1->setEnabled(static_cast<bool>(choose_module_));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(sBitBtn1);
  buttons->addWidget(BitBtn3);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(StringGrid1, 1);
  layout->addLayout(buttons);

  connect(sBitBtn1, &QPushButton::clicked, this, &TEditKYVOModulesForm::sBitBtn1Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TEditKYVOModulesForm::BitBtn3Click);
  // OK accepts only when FormCloseQuery returns true; BitBtn2 rejects without any question.
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    if (FormCloseQuery()) accept();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Called again on each language change and each show, so texts follow the current catalog.
  RetranslateUi();
}

QString TEditKYVOModulesForm::Text(const char* id) const {
  return state_.Services().WindowText(kTexts, QString::fromLatin1(id));
}

void TEditKYVOModulesForm::RetranslateUi() {
  setWindowTitle(Text("Caption"));
  Label1->setText(Text("Label1"));
  BitBtn1->setText(Text("BitBtn1"));
  BitBtn2->setText(Text("BitBtn2"));
  BitBtn3->setText(Text("BitBtn3"));
  sBitBtn1->setText(Text("sBitBtn1"));
  QStringList headers;
  for (const char* id : kHeaderIds)
    headers << Text(id);
  StringGrid1->setHorizontalHeaderLabels(headers);
}

void TEditKYVOModulesForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TEditKYVOModulesForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base show, so every opening re-reads the list from the state.
  FormShow();
}

void TEditKYVOModulesForm::FillRows() {
  StringGrid1->clearContents();
  const ModulListenTyp& list = state_.KYVOModulDaten;
  // Only the first kCapacity entries can be shown; a count of zero or less leaves the grid empty.
  const int count = std::min<int>(list.AnzModule, module_list::kCapacity);
  // The decimal point of the default locale is handed to RowTexts for the number columns.
  const QChar point = DecimalPointOf(QLocale());
  for (int r = 0; r < count; ++r) {
    const ModulRecTyp entry = list.Data[r];
    const auto texts = module_list::RowTexts(entry, point);
    for (int c = 0; c < module_list::kColumns; ++c)
      StringGrid1->setItem(r, c, new QTableWidgetItem(texts[static_cast<std::size_t>(c)]));
  }
}

void TEditKYVOModulesForm::FormShow() {
  RetranslateUi();
  FillRows();
  // Makes the first row current, so delete has a row to work on right after showing.
  StringGrid1->setCurrentCell(0, 0);
}

void TEditKYVOModulesForm::sBitBtn1Click() {
  MainWindowServices& ui = state_.Services();
  // Checked before the chooser opens, so a full list never shows the database.
  if (state_.KYVOModulDaten.AnzModule >= module_list::kCapacity) {
    ui.MessageDlg(QStringLiteral(u"Maximale Zahl der Moduleinträge erreicht!"), MsgDlgType::Error,
                  mbOK);
    return;
  }
  if (!choose_module_) return;
  // The wait form covers the chooser's start and is hidden whether or not a module was chosen.
  TWaitForm::ShowNow(this);
  const std::optional<ChosenModule> chosen = choose_module_();
  TWaitForm::HideIfShown();
  if (!chosen) return;
  module_list::Add(state_.KYVOModulDaten, module_list::FromDataSheet(*chosen));
  FillRows();
}

void TEditKYVOModulesForm::BitBtn3Click() {
  MainWindowServices& ui = state_.Services();
  if (state_.KYVOModulDaten.AnzModule == 0) {
    ui.MessageDlg(Text("NothingToDelete"), MsgDlgType::Error, mbOK);
    return;
  }
  // Only Yes deletes; No and Cancel both leave the list unchanged.
  if (ui.MessageDlg(Text("DelEntry"), MsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes) {
    return;
  }
  // A current row below the last entry deletes nothing.
  module_list::Delete(state_.KYVOModulDaten, StringGrid1->currentRow() + 1);
  FillRows();
}

bool TEditKYVOModulesForm::FormCloseQuery() {
  MainWindowServices& ui = state_.Services();
  const int answer = ui.MessageDlg(Text("TransferModuledataNow"), MsgDlgType::Confirmation,
                                   mbYes | mbNo | mbCancel);
  // No closes without sending; Cancel or closing the question keeps the dialog open.
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  // Firmware comparing lower than "1.99z" closes the dialog without sending and without a message.
  if (CompareFirmware(state_.GeraeteDaten.Firmware.Bytes(), "1.99z") < 0) return true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait cursor covers the whole transfer and is restored before the result decides whether to
  // close.
  const bool sent = SendListReported(
      state_, u"ListModules", [this] { return link_.SendModulData(state_.KYVOModulDaten, comm_); });
  QApplication::restoreOverrideCursor();
  // A list that did not arrive stays open with its edits.
  return sent;
}

}  // namespace dravik
