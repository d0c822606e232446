#pragma once

#include "masterdata/master_data_form.h"
#include "masterdata/master_records.h"

namespace dravik {

class CustomerChoosers;

// The plants of one customer: browse, edit and choose a plant; "Anlagenteile" leads on to
// the parts of the current plant.
class TEditPlantsForm : public MasterDataForm {
  Q_OBJECT

 public:
  TEditPlantsForm(TDM1& dm, MainWindowServices& services, CustomerChoosers& choosers,
                  QWidget* parent = nullptr);

  // Shows the plants of `customer`; the caption names it.
  void SetCustomer(const CustomerRow& customer);
  const CustomerRow& Customer() const { return customer_; }

  // The current plant (key 0 and empty texts when the customer has none).
  PlantRow Chosen() const;

  // "Anlagenteile": stores pending edits, then shows the parts of the current plant.
  void BitBtn1Click();
  QPushButton* BitBtn1 = nullptr;

 private:
  CustomerChoosers& choosers_;
  CustomerRow customer_;
};

}  // namespace dravik
