#pragma once

#include <vector>

#include "masterdata/master_data_form.h"
#include "masterdata/master_records.h"

namespace dravik {

// The parts of one plant: a grid whose cells are edited in place, several rows selectable.
class TEditPartsForm : public MasterDataForm {
  Q_OBJECT

 public:
  TEditPartsForm(TDM1& dm, MainWindowServices& services, QWidget* parent = nullptr);

  // Shows the parts of `plant` of `customer`; the caption names both.
  void SetPlant(const CustomerRow& customer, const PlantRow& plant);

  // The current part (key 0 and an empty name when the plant has none).
  PartRow Chosen() const;
  // The selected parts, in grid order; the current part when no row is selected.
  std::vector<PartRow> ChosenParts() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The current row is new and nothing has been typed into it.
  bool UntouchedNewRow() const;
  // The first click of a double click collapses the selection to one row; a double click on
  // one of several selected rows chooses them all, so the selection before it is kept here.
  std::vector<qint64> selection_before_click_;  // keys
};

}  // namespace dravik
