/*
 * Builds the module data-sheet dialog and moves values between its widgets and the row copy held
 * by ModulEditLogic. Load fills the edits and both combo boxes from logic_.Row() each time the
 * dialog is shown, and Store writes them back before OK hands over to the logic. The maps edits_,
 * labels_ and units_ are all keyed by the field name, so one name reaches the widget, its label
 * text and the row column. The defaults, new-manufacturer and new-cell-type buttons let the logic
 * change the row first, and then refresh only the widgets it touched.
 */
#include "masterdata/modules/modul_edit_form.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "measurement/number_format.h"

namespace dravik {

namespace {

// Section under which services_.WindowText looks up this dialog's texts; ModulEditLogic uses the
// same section for its messages.
constexpr QStringView kEditor = u"TModulEditForm";

// One grid row of the data sheet: the field name, which is also the row column and the suffix of
// the label's text id; whether it is parsed as a number; and the unit shown after the edit.
struct FieldRow {
  const char* field;
  bool number;
  const char* unit;
};
// The data-sheet fields in the order shown, below name, manufacturer and cell type.
constexpr FieldRow kFields[] = {
    {"Isc", true, "A"},     {"Uoc", true, "V"},    {"Ipmax", true, "A"},    {"Upmax", true, "V"},
    {"NomPow", true, "Wp"}, {"cTP", true, "1/K"},  {"cTU", true, "1/K"},    {"cTI", true, "1/K"},
    {"PlusTol", true, "%"}, {"MinTol", true, "%"}, {"Garantie", false, ""},
};

// A null value, such as an unset field of a new module, gives an empty edit instead of "0"; any
// other value is written with the current locale's decimal point.
QString NumberText(const QVariant& value) {
  if (value.isNull()) return QString();
  return FormatGeneral(value.toDouble(), DecimalPointOf(QLocale()));
}

}  // namespace

TModulEditForm::TModulEditForm(ModulEditLogic& logic, MainWindowServices& services, QWidget* parent)
    : QDialog(parent), logic_(logic), services_(services) {
  setObjectName(QStringLiteral("ModulEditForm"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  ModuleBtn = new QPushButton(this);
  sBitBtn1 = new QPushButton(this);
  // As the default button, sBitBtn1 is pressed by Enter in any edit, so Enter runs OK.
  sBitBtn1->setDefault(true);
  DatenblattBtn = new QPushButton(this);
  top->addWidget(ModuleBtn);
  top->addWidget(sBitBtn1);
  top->addStretch(1);
  top->addWidget(DatenblattBtn);
  layout->addLayout(top);

  sPanel1 = new QWidget(this);
  auto* grid = new QGridLayout(sPanel1);
  int r = 0;
  // Each label is kept under its field name, so RetranslateUi can give it the text "Lbl_" + field
  // and Store can name the field when its number is refused.
  const auto add_label = [this, grid](const QString& field, int row) {
    auto* label = new QLabel(sPanel1);
    labels_[field] = label;
    grid->addWidget(label, row, 0);
  };
  add_label(QStringLiteral("ModNam"), r);
  auto* name = new QLineEdit(sPanel1);
  name->setMaxLength(40);
  edits_[QStringLiteral("ModNam")] = name;
  grid->addWidget(name, r++, 1, 1, 2);
  add_label(QStringLiteral("ModHerst"), r);
  ModHerst = new QComboBox(sPanel1);
  grid->addWidget(ModHerst, r, 1);
  sBitBtn2 = new QPushButton(sPanel1);
  // The button spans columns 2 and 3, the width the cTP row uses for its unit and BitBtn1.
  grid->addWidget(sBitBtn2, r++, 2, 1, 2);
  add_label(QStringLiteral("ModType"), r);
  ModType = new QComboBox(sPanel1);
  grid->addWidget(ModType, r, 1);
  sBitBtn3 = new QPushButton(sPanel1);
  grid->addWidget(sBitBtn3, r++, 2, 1, 2);
  for (const FieldRow& f : kFields) {
    const QString field = QString::fromLatin1(f.field);
    add_label(field, r);
    auto* edit = new QLineEdit(sPanel1);
    // Garantie is the only text field here and is capped like the name; number fields have no
    // length limit and are checked by TakeNumber on OK.
    if (!f.number) edit->setMaxLength(40);
    edits_[field] = edit;
    grid->addWidget(edit, r, 1);
    auto* unit = new QLabel(QString::fromLatin1(f.unit), sPanel1);
    units_[field] = unit;
    grid->addWidget(unit, r, 2);
    // BitBtn1 is made only in the cTP row, so the connect below depends on kFields listing cTP.
    if (field == u"cTP") {
      BitBtn1 = new QPushButton(sPanel1);
      grid->addWidget(BitBtn1, r, 3);
    }
    ++r;
  }
  grid->setColumnStretch(1, 1);
  layout->addWidget(sPanel1);

  Label17 = new QLabel(this);
  Check_Liste = new QListWidget(this);
  Check_Liste->setMaximumHeight(60);
  layout->addWidget(Label17);
  layout->addWidget(Check_Liste);

  // Abort goes through reject, the same path as closing the window, so the logic records the
  // cancel either way.
  connect(ModuleBtn, &QPushButton::clicked, this, &TModulEditForm::reject);
  connect(sBitBtn1, &QPushButton::clicked, this, &TModulEditForm::sBitBtn1Click);
  connect(DatenblattBtn, &QPushButton::clicked, this, [this] { logic_.DBCheckBox1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    // Only the coefficients: what was typed in the other fields is not stored yet.
    if (!logic_.BitBtn1Click()) return;
    // Only the coefficient edits are rewritten, so the values typed into the other edits stay on
    // screen.
    for (const QString& field : ModulEditLogic::CoefficientFields())
      edits_[field]->setText(NumberText(logic_.Row().value(field)));
  });
  connect(sBitBtn2, &QPushButton::clicked, this, [this] {
    // When a name was added, the whole list is read again so the new entry appears, and it is
    // selected by the key the logic just put into Herst_No.
    if (logic_.sBitBtn2Click())
      FillCombo(ModHerst, logic_.Manufacturers(),
                logic_.Row().value(QStringLiteral("Herst_No")).toLongLong());
  });
  connect(sBitBtn3, &QPushButton::clicked, this, [this] {
    if (logic_.sBitBtn3Click())
      FillCombo(ModType, logic_.CellTypes(),
                logic_.Row().value(QStringLiteral("ZellTyp_No")).toLongLong());
  });
  // Runs last because it sets the text of every button and label made above.
  RetranslateUi();
}

// Uses find instead of operator[], so asking for an unknown field returns null and adds no empty
// entry to the map.
QLineEdit* TModulEditForm::Edit(const QString& field) const {
  const auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

// The title comes from the logic, because it depends on whether the row is locked.
void TModulEditForm::RetranslateUi() {
  const auto text = [this](QStringView id) { return services_.WindowText(kEditor, id); };
  setWindowTitle(logic_.Caption());
  ModuleBtn->setText(text(u"ModuleBtn"));
  sBitBtn1->setText(text(u"sBitBtn1"));
  DatenblattBtn->setText(text(u"DatenblattBtn"));
  sBitBtn2->setText(text(u"sBitBtn2"));
  sBitBtn3->setText(text(u"sBitBtn3"));
  BitBtn1->setText(text(u"BitBtn1"));
  Label17->setText(text(u"Label17"));
  for (auto& [field, label] : labels_)
    label->setText(text(QStringLiteral("Lbl_") + field));
}

// Texts are set again when the application language changes, and the event is still passed on to
// QDialog.
void TModulEditForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

// Each item carries its key as data. findData gives -1 when `selected` is not listed, for example
// 0 for a new module, and then no entry is current. Store then reads an invalid key, which
// sBitBtn1Click in the logic refuses as incomplete.
void TModulEditForm::FillCombo(QComboBox* combo, const std::vector<ListedName>& names,
                               qint64 selected) {
  combo->clear();
  for (const ListedName& n : names)
    combo->addItem(n.name, n.id);
  combo->setCurrentIndex(combo->findData(selected));
}

void TModulEditForm::LoadNumbers() {
  for (const FieldRow& f : kFields) {
    if (f.number) {
      const QString field = QString::fromLatin1(f.field);
      edits_[field]->setText(NumberText(logic_.Row().value(field)));
    }
  }
}

// Name and Garantie are shown as plain text. The combos are rebuilt from the database, so names
// added meanwhile are included.
void TModulEditForm::Load() {
  const QSqlRecord& row = logic_.Row();
  edits_[QStringLiteral("ModNam")]->setText(row.value(QStringLiteral("ModNam")).toString());
  edits_[QStringLiteral("Garantie")]->setText(row.value(QStringLiteral("Garantie")).toString());
  FillCombo(ModHerst, logic_.Manufacturers(), row.value(QStringLiteral("Herst_No")).toLongLong());
  FillCombo(ModType, logic_.CellTypes(), row.value(QStringLiteral("ZellTyp_No")).toLongLong());
  LoadNumbers();
}

// Name, Garantie and both combo keys are copied without checks. Numbers are taken in kFields order
// and stop at the first text that does not parse; the fields before it are already in the row
// copy, and focus goes to the one refused.
bool TModulEditForm::Store() {
  logic_.SetValue(QStringLiteral("ModNam"), edits_[QStringLiteral("ModNam")]->text());
  logic_.SetValue(QStringLiteral("Garantie"), edits_[QStringLiteral("Garantie")]->text());
  logic_.SetValue(QStringLiteral("Herst_No"), ModHerst->currentData());
  logic_.SetValue(QStringLiteral("ZellTyp_No"), ModType->currentData());
  for (const FieldRow& f : kFields) {
    if (!f.number) continue;
    const QString field = QString::fromLatin1(f.field);
    if (!logic_.TakeNumber(field, labels_[field]->text(), edits_[field]->text())) {
      edits_[field]->setFocus();
      return false;
    }
  }
  return true;
}

// Reuse of the dialog for another row starts clean: the check list of a previous OK is hidden and
// emptied. A locked row disables the whole panel, and only then enables the data-sheet button.
// Load reads whatever row the logic holds now.
void TModulEditForm::showEvent(QShowEvent* event) {
  Label17->hide();
  Check_Liste->hide();
  Check_Liste->clear();
  const bool locked = logic_.Locked();
  sPanel1->setEnabled(!locked);
  sPanel1->setToolTip(logic_.PanelHint());
  DatenblattBtn->setEnabled(locked);
  setWindowTitle(logic_.Caption());
  Load();
  QDialog::showEvent(event);
}

// A locked row skips Store, since its disabled panel cannot have changed anything. A failed Store
// keeps the dialog open without asking the logic.
void TModulEditForm::sBitBtn1Click() {
  if (!logic_.Locked() && !Store()) return;
  const bool done = logic_.sBitBtn1Click();
  // The typed numbers may have changed (a minus tolerance negated).
  LoadNumbers();
  Check_Liste->clear();
  Check_Liste->addItems(logic_.CheckList());
  // CheckShown is set only after the completeness test passed, so the list stays hidden when the
  // incomplete message was shown instead.
  Label17->setVisible(logic_.CheckShown());
  Check_Liste->setVisible(logic_.CheckShown());
  if (done) accept();
}

// Marks the edit as cancelled in the logic before the dialog closes; nothing is written.
void TModulEditForm::reject() {
  logic_.ModuleBtnClick();
  QDialog::reject();
}

}  // namespace dravik
