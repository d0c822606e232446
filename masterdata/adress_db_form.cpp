#include "masterdata/adress_db_form.h"

#include <QPushButton>
#include <QTableView>

#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/edit_plants_form.h"
#include "masterdata/master_data_table.h"

namespace dravik {

TAdressDBForm::TAdressDBForm(TDM1& dm, MainWindowServices& services, CustomerChoosers& choosers,
                             QWidget* parent)
    : MasterDataForm(dm, *dm.Ad1Tbl(), services, parent), choosers_(choosers) {
  setWindowTitle(services_.WindowText(u"TAdressDBForm", u"Caption"));
  OkButton()->setText(services_.WindowText(u"TAdressDBForm", u"OKBtn"));
  AbortButton()->setText(services_.WindowText(u"TAdressDBForm", u"AbortBtn"));

  ShowColumns({
      {QStringLiteral("Firma1"), services_.WindowText(u"TAdressDBForm", u"Firma1")},
      {QStringLiteral("Firma2"), services_.WindowText(u"TAdressDBForm", u"Firma2")},
      {QStringLiteral("Name"), services_.WindowText(u"TAdressDBForm", u"Name")},
      {QStringLiteral("Vorname"), services_.WindowText(u"TAdressDBForm", u"Vorname")},
      {QStringLiteral("PLZ"), services_.WindowText(u"TAdressDBForm", u"PLZ")},
      {QStringLiteral("Landeskennzeichen"),
       services_.WindowText(u"TAdressDBForm", u"Landeskennzeichen")},
      {QStringLiteral("Ort"), services_.WindowText(u"TAdressDBForm", u"Ort")},
  });

  AddEditField(QStringLiteral("Name"), services_.WindowText(u"TAdressDBForm", u"Name"));
  AddEditField(QStringLiteral("Vorname"), services_.WindowText(u"TAdressDBForm", u"Vorname"));
  AddEditField(QStringLiteral("Firma1"), services_.WindowText(u"TAdressDBForm", u"Firma1"));
  AddEditField(QStringLiteral("Firma2"), services_.WindowText(u"TAdressDBForm", u"Firma2"));
  AddEditField(QStringLiteral("Strasse"), services_.WindowText(u"TAdressDBForm", u"Strasse"));
  AddEditField(QStringLiteral("PLZ"), services_.WindowText(u"TAdressDBForm", u"PLZ"));
  AddEditField(QStringLiteral("Landeskennzeichen"),
               services_.WindowText(u"TAdressDBForm", u"Landeskennzeichen"));
  AddEditField(QStringLiteral("Ort"), services_.WindowText(u"TAdressDBForm", u"Ort"));
  AddEditField(QStringLiteral("Kurzbeschreibung"),
               services_.WindowText(u"TAdressDBForm", u"Kurzbeschreibung"));
  AddEditField(QStringLiteral("Land"), services_.WindowText(u"TAdressDBForm", u"Land"));
  AddEditField(QStringLiteral("Telefon"), services_.WindowText(u"TAdressDBForm", u"Telefon"));
  AddEditField(QStringLiteral("Telefax"), services_.WindowText(u"TAdressDBForm", u"Telefax"));
  AddEditField(QStringLiteral("Mobilfon"), services_.WindowText(u"TAdressDBForm", u"Mobilfon"));
  AddEditField(QStringLiteral("Email"), services_.WindowText(u"TAdressDBForm", u"Email"));
  AddEditField(QStringLiteral("Internet"), services_.WindowText(u"TAdressDBForm", u"Internet"));

  BitBtn1 = AddActionButton(services_.WindowText(u"TAdressDBForm", u"BitBtn1"));
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TAdressDBForm::BitBtn1Click);
  connect(Grid(), &QTableView::doubleClicked, this, &TAdressDBForm::OkBtnClick);
  resize(760, 560);
}

CustomerRow TAdressDBForm::Chosen() const {
  return CustomerRow::FromRecord(Editor().CurrentRecord());
}

void TAdressDBForm::BitBtn1Click() {
  TEditPlantsForm* plants = choosers_.EditPlantsForm();
  if (plants == nullptr || !Editor().Post()) return;
  const CustomerRow customer = Chosen();
  if (customer.Kundennummer == 0) return;  // no customer, no plants
  plants->SetCustomer(customer);
  plants->exec();
}

void TAdressDBForm::showEvent(QShowEvent* event) {
  Reload();
  MasterDataForm::showEvent(event);
}

}  // namespace dravik
