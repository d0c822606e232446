/*
 * Lets the measurement dialog pick customer, plant and part for its project values from the
 * customer database, and checks a typed module count. CustomerDirectory::Of wraps the database and
 * its choosers as plain functions, so the edits can also run against test doubles. Each edit first
 * resolves the shown customer (and plant) by name, then opens the chooser. Only what was actually
 * chosen is written back.
 */
#include "app/measuring/project_value_editing.h"

#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"

namespace dravik {

namespace {
constexpr int kMaxModuleCount = 100;
const QString kNone = QStringLiteral("-");

// Looks the customer up by the name in DM_Kunde. With no finder or no match it shows
// "CustNotFound" and gives nothing.
std::optional<CustomerRow> CustomerShown(const ProjectValues& values,
                                         const CustomerDirectory& directory,
                                         MainWindowServices& services) {
  std::optional<CustomerRow> customer =
      directory.find_customer ? directory.find_customer(values.DM_Kunde) : std::nullopt;
  if (!customer) {
    services.MessageDlg(services.GetTextOrDefault(u"CustNotFound"), MsgDlgType::Error, mbOK);
  }
  return customer;
}
}  // namespace

// The functions hold `dm` and `choosers` by reference, so both must outlive the returned
// directory.
CustomerDirectory CustomerDirectory::Of(TDM1& dm, CustomerChoosers& choosers) {
  CustomerDirectory d;
  d.choose_customer = [&choosers] { return choosers.ChooseCustomer(); };
  d.choose_plant = [&choosers](const CustomerRow& c) { return choosers.ChoosePlant(c); };
  // Only the first of the chosen parts is taken. A cancelled or empty choice gives none.
  d.choose_part = [&choosers](const CustomerRow& c, const PlantRow& p) -> std::optional<PartRow> {
    const std::optional<std::vector<PartRow>> parts = choosers.ChooseParts(c, p);
    if (!parts || parts->empty()) return std::nullopt;
    return parts->front();
  };
  d.find_customer = [&dm](const QString& firma1) -> std::optional<CustomerRow> {
    const std::optional<qint64> key = dm.FindCustomer(firma1);
    return key ? dm.Customer(*key) : std::nullopt;
  };
  d.find_plant = [&dm](qint64 kundennummer, const QString& name) -> std::optional<PlantRow> {
    const std::optional<qint64> key = dm.FindPlant(kundennummer, name);
    return key ? dm.Plant(*key) : std::nullopt;
  };
  return d;
}

void EditCustomer(ProjectValues& values, const CustomerDirectory& directory) {
  // Without a chooser, or when the choice is cancelled, all three values stay as they were.
  if (!directory.choose_customer) return;
  if (const std::optional<CustomerRow> chosen = directory.choose_customer()) {
    values.DM_Kunde = chosen->Firma1;
    values.DM_Anlage = kNone;
    values.DM_Teil = kNone;
  }
}

void EditPlant(ProjectValues& values, const CustomerDirectory& directory,
               MainWindowServices& services) {
  const std::optional<CustomerRow> customer = CustomerShown(values, directory, services);
  if (!customer || !directory.choose_plant) return;
  if (const std::optional<PlantRow> chosen = directory.choose_plant(*customer)) {
    values.DM_Anlage = chosen->PV_Anlage;
    values.DM_Teil = kNone;
  }
}

void EditPart(ProjectValues& values, const CustomerDirectory& directory,
              MainWindowServices& services) {
  const std::optional<CustomerRow> customer = CustomerShown(values, directory, services);
  if (!customer) return;
  // The plant is searched by the customer's number together with the plant name currently shown.
  const std::optional<PlantRow> plant =
      directory.find_plant ? directory.find_plant(customer->Kundennummer, values.DM_Anlage)
                           : std::nullopt;
  if (!plant) {
    services.MessageDlg(services.GetTextOrDefault(u"PlantNotFound"), MsgDlgType::Error, mbOK);
    return;
  }
  if (!directory.choose_part) return;
  if (const std::optional<PartRow> chosen = directory.choose_part(*customer, *plant)) {
    values.DM_Teil = chosen->Anlagenteil;
  }
}

bool TakeModuleCount(const QString& answer, int& count, MainWindowServices& services) {
  bool is_number = false;
  // Surrounding blanks are ignored, so " 12 " gives 12. "0", "101" or "abc" are refused, and
  // `count` keeps its value.
  const int value = answer.trimmed().toInt(&is_number);
  if (!is_number || value < 1 || value > kMaxModuleCount) {
    services.MessageDlg(services.GetTextOrDefault(u"ValNotValid"), MsgDlgType::Error, mbOK);
    return false;
  }
  count = value;
  return true;
}

}  // namespace dravik
