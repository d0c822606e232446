/*
 * Creates the customer, plant and part windows lazily over the data module and hands every caller
 * the same instance through QPointer members, which turn null when a window is destroyed, so the
 * next request builds a new one. While the data module is closed no window is created and
 * "MissingCustDB" is shown on each request. The Choose functions fetch a window, prime it with the
 * customer or plant, run it modally over the asking window and return the chosen rows only on
 * Accepted.
 */
#include "masterdata/customer_choosers.h"

#include "masterdata/adress_db_form.h"
#include "masterdata/data_module.h"
#include "masterdata/edit_parts_form.h"
#include "masterdata/edit_plants_form.h"
#include "platform/gui/widget_prompt_service.h"

namespace dravik {

CustomerChoosers::CustomerChoosers(TDM1& dm, MainWindowServices& services, QWidget* parent)
    : dm_(dm), services_(services), parent_(parent) {}

CustomerChoosers::~CustomerChoosers() {
  // Windows whose parent is gone were freed with it.
  delete parts_.data();
  delete plants_.data();
  delete customers_.data();
}

bool CustomerChoosers::DatabaseOpen() {
  // The message appears on every call made while the database is closed.
  if (dm_.IsOpen()) return true;
  services_.MessageDlg(services_.WindowText(u"TDM1", u"MissingCustDB"), MsgDlgType::Error, mbOK);
  return false;
}

TAdressDBForm* CustomerChoosers::AdressDBForm() {
  if (customers_.isNull() && DatabaseOpen()) {
    // The address window receives the choosers themselves, so its plants button opens the same
    // plants window that ChoosePlant uses.
    customers_ = new TAdressDBForm(dm_, services_, *this, parent_);
  }
  return customers_;
}

TEditPlantsForm* CustomerChoosers::EditPlantsForm() {
  if (plants_.isNull() && DatabaseOpen()) {
    plants_ = new TEditPlantsForm(dm_, services_, *this, parent_);
  }
  return plants_;
}

TEditPartsForm* CustomerChoosers::EditPartsForm() {
  // Unlike the other two, the parts window is built without the choosers.
  if (parts_.isNull() && DatabaseOpen()) parts_ = new TEditPartsForm(dm_, services_, parent_);
  return parts_;
}

std::optional<CustomerRow> CustomerChoosers::ChooseCustomer() {
  TAdressDBForm* form = AdressDBForm();
  if (form == nullptr || ExecOverAskingWindow(*form) != QDialog::Accepted) return std::nullopt;
  // Read after the dialog closes; the window is kept for the next call.
  return form->Chosen();
}

std::optional<PlantRow> CustomerChoosers::ChoosePlant(const CustomerRow& customer) {
  TEditPlantsForm* form = EditPlantsForm();
  if (form == nullptr) return std::nullopt;
  // The customer is set before the window runs, so it opens on that customer.
  form->SetCustomer(customer);
  if (ExecOverAskingWindow(*form) != QDialog::Accepted) return std::nullopt;
  return form->Chosen();
}

std::optional<std::vector<PartRow>> CustomerChoosers::ChooseParts(const CustomerRow& customer,
                                                                  const PlantRow& plant) {
  TEditPartsForm* form = EditPartsForm();
  if (form == nullptr) return std::nullopt;
  // Both customer and plant are handed over before the window runs.
  form->SetPlant(customer, plant);
  if (ExecOverAskingWindow(*form) != QDialog::Accepted) return std::nullopt;
  return form->ChosenParts();
}

}  // namespace dravik
