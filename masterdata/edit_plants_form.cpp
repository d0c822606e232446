#include "masterdata/edit_plants_form.h"

#include <QPushButton>
#include <QTableView>

#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/edit_parts_form.h"
#include "masterdata/master_data_table.h"

namespace dravik {

TEditPlantsForm::TEditPlantsForm(TDM1& dm, MainWindowServices& services, CustomerChoosers& choosers,
                                 QWidget* parent)
    : MasterDataForm(dm, *dm.PlantsTbl(), services, parent), choosers_(choosers) {
  OkButton()->setText(services_.WindowText(u"TEditPlantsForm", u"OKBtn"));
  AbortButton()->setText(services_.WindowText(u"TEditPlantsForm", u"AbortBtn"));

  ShowColumns({
      {QStringLiteral("PV-Anlage"), services_.WindowText(u"TEditPlantsForm", u"PVAnlage")},
      {QStringLiteral("Strasse"), services_.WindowText(u"TEditPlantsForm", u"Strasse")},
      {QStringLiteral("PLZ"), services_.WindowText(u"TEditPlantsForm", u"PLZ")},
      {QStringLiteral("Landeskennzeichen"),
       services_.WindowText(u"TEditPlantsForm", u"Landeskennzeichen")},
      {QStringLiteral("Ort"), services_.WindowText(u"TEditPlantsForm", u"Ort")},
      {QStringLiteral("Land"), services_.WindowText(u"TEditPlantsForm", u"Land")},
  });

  AddEditField(QStringLiteral("PV-Anlage"), services_.WindowText(u"TEditPlantsForm", u"PVAnlage"));
  AddEditField(QStringLiteral("Strasse"), services_.WindowText(u"TEditPlantsForm", u"Strasse"));
  AddEditField(QStringLiteral("PLZ"), services_.WindowText(u"TEditPlantsForm", u"PLZ"));
  AddEditField(QStringLiteral("Ort"), services_.WindowText(u"TEditPlantsForm", u"Ort"));
  AddEditField(QStringLiteral("Landeskennzeichen"),
               services_.WindowText(u"TEditPlantsForm", u"Landeskennzeichen"));
  AddEditField(QStringLiteral("Land"), services_.WindowText(u"TEditPlantsForm", u"Land"));

  BitBtn1 = AddActionButton(services_.WindowText(u"TEditPlantsForm", u"BitBtn1"));
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TEditPlantsForm::BitBtn1Click);
  connect(Grid(), &QTableView::doubleClicked, this, &TEditPlantsForm::OkBtnClick);
  resize(680, 460);
}

void TEditPlantsForm::SetCustomer(const CustomerRow& customer) {
  customer_ = customer;
  setWindowTitle(services_.WindowText(u"TEditPlantsForm", u"head1") + customer.Firma1);
  table_.SetMasterKey(customer.Kundennummer);
  Editor().Reset();
}

PlantRow TEditPlantsForm::Chosen() const {
  return PlantRow::FromRecord(Editor().CurrentRecord());
}

void TEditPlantsForm::BitBtn1Click() {
  TEditPartsForm* parts = choosers_.EditPartsForm();
  if (parts == nullptr || !Editor().Post()) return;
  const PlantRow plant = Chosen();
  if (plant.Anlagennummer == 0) return;  // no plant, no parts
  parts->SetPlant(customer_, plant);
  parts->exec();
}

}  // namespace dravik
