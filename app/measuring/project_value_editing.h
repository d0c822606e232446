#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/measuring/project_values.h"
#include "masterdata/master_records.h"
#include "platform/main_window_services.h"

namespace dravik {

class CustomerChoosers;
class TDM1;

// The customer database as the dialog's project values use it: the three choosers and the
// key searches by name.
struct CustomerDirectory {
  std::function<std::optional<CustomerRow>()> choose_customer;
  std::function<std::optional<PlantRow>(const CustomerRow&)> choose_plant;
  std::function<std::optional<PartRow>(const CustomerRow&, const PlantRow&)> choose_part;
  std::function<std::optional<CustomerRow>(const QString& firma1)> find_customer;
  std::function<std::optional<PlantRow>(qint64 kundennummer, const QString& name)> find_plant;

  // The database's choosers and searches.
  static CustomerDirectory Of(TDM1& dm, CustomerChoosers& choosers);
};

// A chosen customer resets plant and part to "-"; a chosen plant resets the part. The plant
// and part are chosen within the customer (and plant) shown; one not in the database gives
// "CustNotFound" ("PlantNotFound") and the value stays.
void EditCustomer(ProjectValues& values, const CustomerDirectory& directory);
void EditPlant(ProjectValues& values, const CustomerDirectory& directory,
               MainWindowServices& services);
void EditPart(ProjectValues& values, const CustomerDirectory& directory,
              MainWindowServices& services);

// A number of modules in series or parallel as typed: 1 to 100 is taken; anything else gives
// "ValNotValid" and the number stays. True when taken.
bool TakeModuleCount(const QString& answer, int& count, MainWindowServices& services);

}  // namespace dravik
