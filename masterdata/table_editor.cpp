/*
 * Keeps a current row over a MasterDataTable and runs a table window's commands on it: move,
 * insert, delete, cancel and refresh. Each command that leaves the row first posts pending edits
 * through Post. After the table changes, Reselect finds the current row again by its key.
 * Listeners learn of row changes through CurrentChanged and of the editing state through
 * EditingChanged.
 */
#include "masterdata/table_editor.h"

#include <QSqlRecord>
#include <algorithm>

#include "masterdata/master_data_table.h"

namespace dravik {

TableEditor::TableEditor(MasterDataTable& table, MainWindowServices& services, QObject* parent)
    : QObject(parent), table_(table), services_(services) {
  // Whatever model signal arrived, EditingChanged fires only when Editing differs from the cached
  // editing_.
  auto editing_may_change = [this] {
    const bool now = table_.Editing();
    if (now != editing_) {
      editing_ = now;
      emit EditingChanged(now);
    }
  };
  connect(&table_, &QAbstractItemModel::dataChanged, this, editing_may_change);
  connect(&table_, &QAbstractItemModel::rowsInserted, this, editing_may_change);
  connect(&table_, &QAbstractItemModel::rowsRemoved, this, editing_may_change);
  connect(&table_, &QAbstractItemModel::modelReset, this, editing_may_change);
  connect(&table_, &QAbstractItemModel::headerDataChanged, this, editing_may_change);
  // Starts on the first row, or on -1 for an empty table.
  row_ = table_.rowCount() > 0 ? 0 : -1;
}

QSqlRecord TableEditor::CurrentRecord() const {
  // Outside the rows, the table's empty record is returned, with field names but no values.
  if (row_ < 0 || row_ >= table_.rowCount()) return table_.record();
  return table_.record(row_);
}

bool TableEditor::Editing() const {
  return table_.Editing();
}

void TableEditor::SetRow(int row) {
  row_ = row;
  emit CurrentChanged(row_);
}

void TableEditor::ShowRefusal() {
  if (table_.LastRefusal()) {
    services_.MessageDlg(table_.LastRefusal()->Message, MsgDlgType::Error, mbOK);
  }
}

// Example: the key is gone, fallback 5, 3 rows, so row 2. With an empty table the clamp gives 0,
// and the next line turns it into -1.
void TableEditor::Reselect(qint64 key, int fallback_row) {
  int row = table_.RowOfKey(key);
  // Like a data set, a table with rows always has a current one.
  if (row < 0) row = std::max(0, std::min(fallback_row, table_.rowCount() - 1));
  if (row >= table_.rowCount()) row = -1;
  SetRow(row);
}

bool TableEditor::Post() {
  if (!table_.Editing()) return true;
  // A key of 0 marks a row not yet stored. The key is read before posting, and after the post an
  // inserted row is found again by LastInsertedKey.
  const bool inserting = table_.KeyOfRow(row_) == 0;
  const int old_row = row_;
  const qint64 key = table_.KeyOfRow(row_);
  if (!table_.Post()) {
    ShowRefusal();
    return false;
  }
  Reselect(inserting ? table_.LastInsertedKey() : key, old_row);
  return true;
}

bool TableEditor::MoveTo(int row) {
  if (row == row_) return true;
  if (table_.Editing()) {
    // The target's key is taken before Post, because posting reselects and can shift row indexes.
    const qint64 target = table_.KeyOfRow(row);
    if (!Post()) return false;
    Reselect(target, row);
    return true;
  }
  // Without pending edits the move is plain; an index past the end means no current row.
  SetRow(row < table_.rowCount() ? row : -1);
  return true;
}

bool TableEditor::Insert() {
  if (!Post()) return false;
  // New rows are appended at the end and become current.
  const int row = table_.rowCount();
  if (!table_.insertRow(row)) return false;
  SetRow(row);
  return true;
}

bool TableEditor::Delete() {
  if (row_ < 0) return false;
  // A new row is dropped without asking.
  if (table_.KeyOfRow(row_) == 0) {  // a new row not yet stored
    Cancel();
    return true;
  }
  if (services_.MessageDlg(services_.WindowText(u"TDM1", u"ConfirmDelete"),
                           MsgDlgType::Confirmation, mbOK | mbCancel) != mrOk) {
    return false;
  }
  if (!Post()) return false;
  const int old_row = row_;
  table_.removeRow(row_);
  if (!table_.Post()) {
    // Undoing the refused delete comes before the message; then the row near the old index becomes
    // current.
    table_.Cancel();  // the row comes back as it was
    ShowRefusal();
    Reselect(0, old_row);
    return false;
  }
  Reselect(0, old_row);
  return true;
}

void TableEditor::Cancel() {
  // Key and index are read before Cancel; a cancelled new row has key 0, so the clamped old index
  // decides.
  const qint64 key = table_.KeyOfRow(row_);
  const int old_row = row_;
  table_.Cancel();
  Reselect(key, old_row);
}

bool TableEditor::Refresh() {
  // Pending edits are posted first; if that is refused, nothing is reloaded.
  if (!Post()) return false;
  const qint64 key = table_.KeyOfRow(row_);
  const int old_row = row_;
  table_.select();
  Reselect(key, old_row);
  return true;
}

// Back to the first row, or -1 when the table is empty.
void TableEditor::Reset() {
  SetRow(table_.rowCount() > 0 ? 0 : -1);
}

}  // namespace dravik
