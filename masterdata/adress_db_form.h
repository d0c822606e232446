#pragma once

#include "masterdata/master_data_form.h"
#include "masterdata/master_records.h"

namespace dravik {

class CustomerChoosers;

// The customer database: browse, edit and choose a customer; "PV-Anlagen" leads on to the
// plants of the current customer.
class TAdressDBForm : public MasterDataForm {
  Q_OBJECT

 public:
  TAdressDBForm(TDM1& dm, MainWindowServices& services, CustomerChoosers& choosers,
                QWidget* parent = nullptr);

  // The current customer (key 0 and empty texts when the table is empty).
  CustomerRow Chosen() const;

  // "PV-Anlagen": stores pending edits, then shows the plants of the current customer.
  void BitBtn1Click();
  QPushButton* BitBtn1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CustomerChoosers& choosers_;
};

}  // namespace dravik
