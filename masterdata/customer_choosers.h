#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "masterdata/master_records.h"
#include "platform/main_window_services.h"

namespace dravik {

class TAdressDBForm;
class TEditPartsForm;
class TEditPlantsForm;
class TDM1;

// The customer, plant and part windows: each created on first use and kept for the run, one
// of each for every caller. The Choose functions are the callers' protocol: show the window
// modally and hand back the chosen row on OK, nothing on any other result. The choosers must
// not outlive the data module whose tables their windows show.
class CustomerChoosers {
 public:
  CustomerChoosers(TDM1& dm, MainWindowServices& services, QWidget* parent = nullptr);
  ~CustomerChoosers();
  CustomerChoosers(const CustomerChoosers&) = delete;
  CustomerChoosers& operator=(const CustomerChoosers&) = delete;

  // The windows; null (after "MissingCustDB" was shown) while the database is closed.
  TAdressDBForm* AdressDBForm();
  TEditPlantsForm* EditPlantsForm();
  TEditPartsForm* EditPartsForm();

  std::optional<CustomerRow> ChooseCustomer();
  std::optional<PlantRow> ChoosePlant(const CustomerRow& customer);
  // The selected parts, or the current one when none is selected.
  std::optional<std::vector<PartRow>> ChooseParts(const CustomerRow& customer,
                                                  const PlantRow& plant);

 private:
  bool DatabaseOpen();

  TDM1& dm_;
  MainWindowServices& services_;
  QPointer<QWidget> parent_;
  QPointer<TAdressDBForm> customers_;
  QPointer<TEditPlantsForm> plants_;
  QPointer<TEditPartsForm> parts_;
};

}  // namespace dravik
