/*
 * Wraps GetParamFormLogic in a dialog. The logic holds inputs and results as strings and counts.
 * TakeInputs copies the boxes into it before each calculation, and ShowLogic and ShowResults copy
 * it back. Captions are looked up by id through the services and set again on a language change. A
 * calculation runs on the Calc button, on Enter or a value change in either count box, after a
 * module is chosen, and before the clipboard export.
 */
#include "app/dialogs/get_param_form.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "masterdata/wait_form.h"

namespace dravik {

namespace {

constexpr QStringView kWindow = u"TGetParamForm";

}  // namespace

TGetParamForm::TGetParamForm(MainWindowServices& services, ModuleChooser choose_module,
                             QWidget* parent)
    : QDialog(parent),
      services_(services),
      choose_module_(std::move(choose_module)),
      logic_(services) {
  setObjectName(QStringLiteral("GetParamForm"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  // Each caption label is recorded with its text id, so RetranslateUi can set it again.
  const auto label = [this, grid](const QString& id, int r, int c) {
    auto* l = new QLabel(this);
    captions_.append({l, id});
    grid->addWidget(l, r, c);
    return l;
  };
  const auto line = [this, grid, &label](const QString& id, QLineEdit*& edit, int r) {
    label(id, r, 0);
    edit = new QLineEdit(this);
    grid->addWidget(edit, r, 1);
  };
  line(QStringLiteral("LblName"), EditModulName, row++);
  line(QStringLiteral("LblUoc"), UocEdit, row++);
  line(QStringLiteral("LblIsc"), IscEdit, row++);
  line(QStringLiteral("LblUmpp"), UmppEdit, row++);
  line(QStringLiteral("LblImpp"), IMppEdit, row++);
  // Both count boxes share one setup: 1 to 99 modules, starting at 1, with Enter caught by
  // eventFilter.
  for (QSpinBox** spin : {&AnzModSerEdit, &AnzModParEdit}) {
    label(spin == &AnzModSerEdit ? QStringLiteral("LblSer") : QStringLiteral("LblPar"), row, 0);
    *spin = new QSpinBox(this);
    (*spin)->setRange(1, 99);
    (*spin)->setValue(1);
    (*spin)->installEventFilter(this);
    grid->addWidget(*spin, row++, 1);
    connect(*spin, &QSpinBox::valueChanged, this, [this] {
      // While ShowLogic fills the boxes, a value change must not calculate on half-updated inputs
      // or raise an error message.
      if (!showing_) CalcRsBtnClick();
    });
  }
  sBitBtn1 = new QPushButton(this);
  // The module button works only when a chooser was given.
  sBitBtn1->setEnabled(static_cast<bool>(choose_module_));
  grid->addWidget(sBitBtn1, 0, 2);
  CalcRsBtn = new QPushButton(this);
  grid->addWidget(CalcRsBtn, row, 1);
  ++row;
  // The Rs, Rp and FF results sit below the button in bold and show "-" until calculated.
  for (QLabel** result : {&RsLabel, &RpLabel, &FFLabel}) {
    label(result == &RsLabel   ? QStringLiteral("LblRs")
          : result == &RpLabel ? QStringLiteral("LblRp")
                               : QStringLiteral("LblFF"),
          row, 0);
    *result = new QLabel(QStringLiteral("-"), this);
    QFont bold = (*result)->font();
    bold.setBold(true);
    (*result)->setFont(bold);
    grid->addWidget(*result, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(this);
  BitBtn1 = new QPushButton(this);
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);

  connect(CalcRsBtn, &QPushButton::clicked, this, &TGetParamForm::CalcRsBtnClick);
  connect(sBitBtn1, &QPushButton::clicked, this, &TGetParamForm::sBitBtn1Click);
  connect(Button1, &QPushButton::clicked, this, &TGetParamForm::Button1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // Enter in a line edit presses the Calc button.
  CalcRsBtn->setDefault(true);
  RetranslateUi();
  // Fills the boxes from the logic's initial state.
  ShowLogic();
}

void TGetParamForm::RetranslateUi() {
  setWindowTitle(services_.WindowText(kWindow, u"Caption"));
  for (const auto& [label, id] : captions_)
    label->setText(services_.WindowText(kWindow, id));
  CalcRsBtn->setText(services_.WindowText(kWindow, u"CalcRsBtn"));
  sBitBtn1->setText(services_.WindowText(kWindow, u"sBitBtn1"));
  Button1->setText(services_.WindowText(kWindow, u"Button1"));
  BitBtn1->setText(services_.WindowText(kWindow, u"BitBtn1"));
}

void TGetParamForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

bool TGetParamForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter in a count recalculates (and is not taken as the default button).
  if (event->type() == QEvent::KeyPress && (watched == AnzModSerEdit || watched == AnzModParEdit)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Commits the typed digits first; without this, value() would still return the previous
      // number.
      static_cast<QSpinBox*>(watched)->interpretText();
      CalcRsBtnClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TGetParamForm::ShowLogic() {
  showing_ = true;
  UocEdit->setText(logic_.UocEdit);
  IscEdit->setText(logic_.IscEdit);
  UmppEdit->setText(logic_.UmppEdit);
  IMppEdit->setText(logic_.IMppEdit);
  EditModulName->setText(logic_.EditModulName);
  AnzModSerEdit->setValue(logic_.AnzModSerEdit);
  AnzModParEdit->setValue(logic_.AnzModParEdit);
  showing_ = false;
  // The logic's results are shown as they stand; nothing is recalculated here.
  ShowResults();
}

void TGetParamForm::TakeInputs() {
  logic_.UocEdit = UocEdit->text();
  logic_.IscEdit = IscEdit->text();
  logic_.UmppEdit = UmppEdit->text();
  logic_.IMppEdit = IMppEdit->text();
  logic_.EditModulName = EditModulName->text();
  logic_.AnzModSerEdit = AnzModSerEdit->value();
  logic_.AnzModParEdit = AnzModParEdit->value();
}

void TGetParamForm::ShowResults() {
  RsLabel->setText(logic_.RsLabel);
  RpLabel->setText(logic_.RpLabel);
  FFLabel->setText(logic_.FFLabel);
}

void TGetParamForm::CalcRsBtnClick() {
  TakeInputs();
  logic_.CalcRsBtnClick();
  ShowResults();
}

void TGetParamForm::sBitBtn1Click() {
  if (!choose_module_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait window sits over the main window when there is one, and over this dialog otherwise.
  TWaitForm::ShowNow(parentWidget() != nullptr ? parentWidget() : this);
  const std::optional<ChosenModule> module = choose_module_();
  TWaitForm::HideIfShown();
  QApplication::restoreOverrideCursor();
  // Without a chosen module, inputs and results stay unchanged.
  if (!module) return;
  // The typed counts are taken first, because TakeModule sets only the values and the name.
  // ShowLogic would otherwise reset the spin boxes to the logic's older counts.
  TakeInputs();
  logic_.TakeModule(*module);
  ShowLogic();
  CalcRsBtnClick();
}

void TGetParamForm::Button1Click() {
  TakeInputs();
  // Button1Text calculates again, so the shown results match the copied line.
  const QString text = logic_.Button1Text();
  ShowResults();
  QGuiApplication::clipboard()->setText(text);
  services_.MessageDlg(services_.GetTextOrDefault(u"DatenInClipboard"), MsgDlgType::Information,
                       mbOK);
}

}  // namespace dravik
