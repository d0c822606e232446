/*
 * Shows the parts of one plant in an editable grid and lets the caller read back the current or
 * selected parts. Event filters on the grid and its viewport add two behaviours. Insert, or Down
 * on the last row, appends a new row unless an untouched one is already current. A double click
 * chooses all the rows that were selected before it. SetPlant binds the grid to a plant and clears
 * the remembered selection.
 */
#include "masterdata/edit_parts_form.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

#include "masterdata/data_module.h"
#include "masterdata/master_data_table.h"

namespace dravik {

TEditPartsForm::TEditPartsForm(TDM1& dm, MainWindowServices& services, QWidget* parent)
    : MasterDataForm(dm, *dm.PartsTbl(), services, parent) {
  Translate([this] {
    const auto text = [this](const char16_t* id) {
      return services_.WindowText(u"TEditPartsForm", id);
    };
    OkButton()->setText(text(u"OKBtn"));
    AbortButton()->setText(text(u"AbortBtn"));
    ShowColumns({{QStringLiteral("Anlagenteil"), text(u"Anlagenteil")}});
  });
  SetGridEditable(true, true);
  // A double click chooses rather than edits.
  Grid()->viewport()->installEventFilter(this);
  Grid()->installEventFilter(this);
  connect(Grid(), &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const std::vector<qint64>& before = selection_before_click_;
    // Example: rows with keys 7, 9 and 12 are selected and the first click on 9 collapses the
    // selection to 9; since 9 was among the three, all three are selected again before OK.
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
  TranslateTitle([this, firma = customer.Firma1, anlage = plant.PV_Anlage] {
    return services_.WindowText(u"TEditPartsForm", u"head1") + firma +
           services_.WindowText(u"TEditPartsForm", u"head2") + anlage;
  });
  // Keys remembered from another plant's rows must not be restored here.
  selection_before_click_.clear();
  table_.SetMasterKey(plant.Anlagennummer);
  Editor().Reset();
}

bool TEditPartsForm::UntouchedNewRow() const {
  const int row = Editor().CurrentRow();
  // A row not yet posted has key 0; only such a row with every field null counts as untouched.
  if (row < 0 || table_.KeyOfRow(row) != 0) return false;
  const QSqlRecord record = table_.record(row);
  for (int i = 0; i < record.count(); ++i) {
    if (!record.isNull(i)) return false;
  }
  return true;
}

bool TEditPartsForm::eventFilter(QObject* watched, QEvent* event) {
  // Rows are appended in the grid as in a database grid: Insert, or Down on the last row.
  // Not while a cell is being edited: its editor has the focus then.
  const QWidget* focus = Grid()->window()->focusWidget();
  if (watched == Grid() && event->type() == QEvent::KeyPress &&
      !(focus && Grid()->viewport()->isAncestorOf(focus))) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = Editor().CurrentRow();
    const bool append = key->modifiers() == Qt::NoModifier &&
                        (key->key() == Qt::Key_Insert ||
                         (key->key() == Qt::Key_Down && (row < 0 || row == table_.rowCount() - 1)));
    // The key is consumed even when no row is appended, so Down on the last row never moves the
    // cursor and a second Insert adds no second blank row.
    if (append) {
      if (!UntouchedNewRow()) NavButton(kInsert)->click();
      return true;
    }
  }
  // The filter sees the press before the view changes the selection, so the keys saved here are
  // the selection before the click.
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
