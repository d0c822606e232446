/*
 * Lists the plants of one customer in a grid with edit fields and opens the parts form for the
 * current plant. SetCustomer filters the table by customer number and keeps a copy of the
 * customer, which later titles the parts form. A double click in the grid acts as OK, and the
 * Anlagenteile button is the default button.
 */
#include "masterdata/edit_plants_form.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/edit_parts_form.h"
#include "masterdata/master_data_table.h"
#include "platform/gui/widget_prompt_service.h"

namespace dravik {

TEditPlantsForm::TEditPlantsForm(TDM1& dm, MainWindowServices& services, CustomerChoosers& choosers,
                                 QWidget* parent)
    : MasterDataForm(dm, *dm.PlantsTbl(), services, parent), choosers_(choosers) {
  const auto text = [this](const char16_t* id) {
    return services_.WindowText(u"TEditPlantsForm", id);
  };
  Translate([this, text] {
    OkButton()->setText(text(u"OKBtn"));
    AbortButton()->setText(text(u"AbortBtn"));
    ShowColumns({
        {QStringLiteral("PV-Anlage"), text(u"PVAnlage")},
        {QStringLiteral("Strasse"), text(u"Strasse")},
        {QStringLiteral("PLZ"), text(u"PLZ")},
        {QStringLiteral("Landeskennzeichen"), text(u"Landeskennzeichen")},
        {QStringLiteral("Ort"), text(u"Ort")},
        {QStringLiteral("Land"), text(u"Land")},
    });
  });

  // Field and text id.
  static constexpr std::pair<const char16_t*, const char16_t*> kFields[] = {
      {u"PV-Anlage", u"PVAnlage"},
      {u"Strasse", u"Strasse"},
      {u"PLZ", u"PLZ"},
      {u"Ort", u"Ort"},
      {u"Landeskennzeichen", u"Landeskennzeichen"},
      {u"Land", u"Land"}};
  // The edit fields are created without labels; the Translate callback below sets them from the
  // same text ids.
  for (const auto& [field, id] : kFields)
    AddEditField(QString::fromUtf16(field), QString());
  BitBtn1 = AddActionButton(QString());
  Translate([this, text] {
    for (const auto& [field, id] : kFields)
      EditFieldLabel(QString::fromUtf16(field))->setText(text(id));
    BitBtn1->setText(text(u"BitBtn1"));
  });
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TEditPlantsForm::BitBtn1Click);
  // Double-clicking a row chooses it, as the OK button does.
  connect(Grid(), &QTableView::doubleClicked, this, &TEditPlantsForm::OkBtnClick);
  resize(680, 460);
}

void TEditPlantsForm::SetCustomer(const CustomerRow& customer) {
  customer_ = customer;
  TranslateTitle([this, firma = customer.Firma1] {
    return services_.WindowText(u"TEditPlantsForm", u"head1") + firma;
  });
  table_.SetMasterKey(customer.Kundennummer);
  Editor().Reset();
}

PlantRow TEditPlantsForm::Chosen() const {
  return PlantRow::FromRecord(Editor().CurrentRecord());
}

void TEditPlantsForm::BitBtn1Click() {
  TEditPartsForm* parts = choosers_.EditPartsForm();
  // Pending edits are posted first so that a new plant has its key before it is read; a failed
  // post or a missing parts form leaves this window as it is.
  if (parts == nullptr || !Editor().Post()) return;
  const PlantRow plant = Chosen();
  if (plant.Anlagennummer == 0) return;  // no plant, no parts
  parts->SetPlant(customer_, plant);
  ExecOverAskingWindow(*parts);
}

}  // namespace dravik
