#include "masterdata/edit_parts_form.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "masterdata/data_module.h"
#include "masterdata/master_data_table.h"

namespace dravik {

TEditPartsForm::TEditPartsForm(TDM1& dm, MainWindowServices& services, QWidget* parent)
    : MasterDataForm(dm, *dm.PartsTbl(), services, parent) {
  OkButton()->setText(services_.WindowText(u"TEditPartsForm", u"OKBtn"));
  AbortButton()->setText(services_.WindowText(u"TEditPartsForm", u"AbortBtn"));
  ShowColumns(
      {{QStringLiteral("Anlagenteil"), services_.WindowText(u"TEditPartsForm", u"Anlagenteil")}});
  SetGridEditable(true, true);
  // A double click chooses rather than edits.
  Grid()->viewport()->installEventFilter(this);
  connect(Grid(), &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const std::vector<qint64>& before = selection_before_click_;
    if (before.size() > 1 &&
        std::find(before.begin(), before.end(), table_.KeyOfRow(index.row())) != before.end()) {
      std::vector<int> rows;
      for (qint64 key : before)
        rows.push_back(table_.RowOfKey(key));
      SelectRows(rows);
    }
    OkButton()->click();
  });
  resize(420, 460);
}

void TEditPartsForm::SetPlant(const CustomerRow& customer, const PlantRow& plant) {
  setWindowTitle(services_.WindowText(u"TEditPartsForm", u"head1") + customer.Firma1 +
                 services_.WindowText(u"TEditPartsForm", u"head2") + plant.PV_Anlage);
  selection_before_click_.clear();
  table_.SetMasterKey(plant.Anlagennummer);
  Editor().Reset();
}

bool TEditPartsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid()->viewport() && event->type() == QEvent::MouseButtonPress) {
    selection_before_click_.clear();
    for (int row : SelectedRows())
      selection_before_click_.push_back(table_.KeyOfRow(row));
  }
  return MasterDataForm::eventFilter(watched, event);
}

PartRow TEditPartsForm::Chosen() const {
  return PartRow::FromRecord(Editor().CurrentRecord());
}

std::vector<PartRow> TEditPartsForm::ChosenParts() const {
  std::vector<PartRow> parts;
  for (int row : SelectedRows())
    parts.push_back(PartRow::FromRecord(table_.record(row)));
  if (parts.empty() && Editor().CurrentRow() >= 0) {
    parts.push_back(Chosen());
  }
  return parts;
}

}  // namespace dravik
