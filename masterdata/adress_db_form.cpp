/*
 * Builds the customer window on the shared master-data form over the address table: translated
 * captions and grid columns, one edit field per address column, and a button leading on to the
 * plants of the current customer. Texts are set inside Translate callbacks that look each id up
 * under the window's name. The plants window comes from the shared choosers, so this form and
 * every other caller open the same one. Each time the window is shown the table is reloaded first.
 */
#include "masterdata/adress_db_form.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "masterdata/edit_plants_form.h"
#include "masterdata/master_data_table.h"
#include "platform/gui/widget_prompt_service.h"

namespace dravik {

TAdressDBForm::TAdressDBForm(TDM1& dm, MainWindowServices& services, CustomerChoosers& choosers,
                             QWidget* parent)
    : MasterDataForm(dm, *dm.Ad1Tbl(), services, parent), choosers_(choosers) {
  // Every text is looked up under "TAdressDBForm", so a field name doubles as its text id.
  const auto text = [this](const char16_t* id) {
    return services_.WindowText(u"TAdressDBForm", id);
  };
  Translate([this, text] {
    setWindowTitle(text(u"Caption"));
    OkButton()->setText(text(u"OKBtn"));
    AbortButton()->setText(text(u"AbortBtn"));
    // Only these seven columns appear in the grid; the edit fields below cover all fifteen address
    // columns.
    ShowColumns({
        {QStringLiteral("Firma1"), text(u"Firma1")},
        {QStringLiteral("Firma2"), text(u"Firma2")},
        {QStringLiteral("Name"), text(u"Name")},
        {QStringLiteral("Vorname"), text(u"Vorname")},
        {QStringLiteral("PLZ"), text(u"PLZ")},
        {QStringLiteral("Landeskennzeichen"), text(u"Landeskennzeichen")},
        {QStringLiteral("Ort"), text(u"Ort")},
    });
  });

  // Static, so the second Translate callback can use the array without capturing it, however late
  // it runs.
  static constexpr const char16_t* kFields[] = {u"Name",
                                                u"Vorname",
                                                u"Firma1",
                                                u"Firma2",
                                                u"Strasse",
                                                u"PLZ",
                                                u"Landeskennzeichen",
                                                u"Ort",
                                                u"Kurzbeschreibung",
                                                u"Land",
                                                u"Telefon",
                                                u"Telefax",
                                                u"Mobilfon",
                                                u"Email",
                                                u"Internet"};
  // Fields start with empty labels; the Translate step below finds each label again by the same
  // field name and sets its text.
  for (const char16_t* field : kFields)
    AddEditField(QString::fromUtf16(field), QString());
  BitBtn1 = AddActionButton(QString());
  Translate([this, text] {
    for (const char16_t* field : kFields)
      EditFieldLabel(QString::fromUtf16(field))->setText(text(field));
    BitBtn1->setText(text(u"BitBtn1"));
  });
  // As the default button, Enter in the window triggers the plants button.
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TAdressDBForm::BitBtn1Click);
  // A double-click on a row acts like OK and chooses that customer.
  connect(Grid(), &QTableView::doubleClicked, this, &TAdressDBForm::OkBtnClick);
  resize(760, 560);
}

CustomerRow TAdressDBForm::Chosen() const {
  return CustomerRow::FromRecord(Editor().CurrentRecord());
}

void TAdressDBForm::BitBtn1Click() {
  TEditPlantsForm* plants = choosers_.EditPlantsForm();
  // Pending edits are posted first, so the key read next belongs to a stored customer; if posting
  // fails or no plants window exists because the database is closed, nothing more happens.
  if (plants == nullptr || !Editor().Post()) return;
  const CustomerRow customer = Chosen();
  if (customer.Kundennummer == 0) return;  // no customer, no plants
  plants->SetCustomer(customer);
  ExecOverAskingWindow(*plants);
}

void TAdressDBForm::showEvent(QShowEvent* event) {
  // Reloading before the base class shows the window means the grid shows the table's current rows
  // on every show.
  Reload();
  MasterDataForm::showEvent(event);
}

}  // namespace dravik
