/*
 * Wraps one database table as a QSqlTableModel whose edits are held until submitAll. Each insert,
 * update and delete first passes the data module's BeforePost or BeforeDelete check, and only then
 * goes to the base class. Each override clears refusal_ first and then keeps either the module's
 * refusal or an engine error built from lastError. SetOrder feeds orderByClause, and SetMasterKey
 * narrows the rows to the field that SetMasterField named; inserts then stamp that key.
 */
#include "masterdata/master_data_table.h"

#include <QSqlQuery>
#include <QVariant>

namespace dravik {

MasterDataTable::MasterDataTable(TDM1& dm, MasterTable table, QSqlDatabase db, QObject* parent)
    : QSqlTableModel(parent, std::move(db)), dm_(dm), table_(table) {
  setTable(TableName(table));
  // Manual submit keeps a refused change in the model's cache, so it stays pending after Post
  // returns false.
  setEditStrategy(QSqlTableModel::OnManualSubmit);
}

void MasterDataTable::SetOrder(const QString& field) {
  SetOrder(QStringList{field});
}

void MasterDataTable::SetOrder(const QStringList& fields) {
  order_fields_ = fields;
}

QString MasterDataTable::orderByClause() const {
  QStringList terms;
  for (const QString& field : order_fields_)
    terms << QStringLiteral("\"%1\" COLLATE NOCASE").arg(field);
  // The key is always the last term, so equal texts keep a fixed order; SetOrder("Name") gives
  // ORDER BY "Name" COLLATE NOCASE, "<key field>".
  terms << QStringLiteral("\"%1\"").arg(KeyField(table_));
  return QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

void MasterDataTable::SetMasterKey(qint64 key) {
  master_key_ = key;
  setFilter(QStringLiteral("\"%1\" = %2").arg(master_field_).arg(key));
  select();
}

qint64 MasterDataTable::KeyOfRow(int row) const {
  // An out-of-range row gives 0, the key RowOfKey treats as none.
  if (row < 0 || row >= rowCount()) return 0;
  return record(row).value(KeyField(table_)).toLongLong();
}

int MasterDataTable::RowOfKey(qint64 key) const {
  if (key == 0) return -1;
  auto* self = const_cast<MasterDataTable*>(this);  // fetching more rows changes no data
  // Rows already fetched are checked first; fetchMore runs only when the walk passes them, and -1
  // follows when nothing more arrives.
  for (int row = 0;; ++row) {
    if (row >= rowCount()) {
      if (!canFetchMore()) return -1;
      self->fetchMore();
      if (row >= rowCount()) return -1;
    }
    if (KeyOfRow(row) == key) return row;
  }
}

bool MasterDataTable::Post() {
  refusal_.reset();
  if (submitAll()) return true;
  // An override may already have stored a BeforePost refusal; the engine error is used only when
  // none did.
  if (!refusal_) refusal_ = dm_.EngineError(table_, lastError(), false);
  return false;
}

bool MasterDataTable::insertRowIntoTable(const QSqlRecord& values) {
  refusal_.reset();
  QSqlRecord row = values;
  if (!master_field_.isEmpty()) {
    const int i = row.indexOf(master_field_);
    // The master key replaces whatever the caller put there, and setGenerated makes the INSERT
    // include the column.
    row.setValue(i, master_key_);
    row.setGenerated(i, true);
  }
  FitToFieldSizes(table_, row);
  if (Refusal r = dm_.BeforePost(table_, row)) {
    refusal_ = std::move(r);
    return false;
  }
  if (!QSqlTableModel::insertRowIntoTable(row)) {
    refusal_ = dm_.EngineError(table_, lastError(), false);
    return false;
  }
  // Read on the same connection right after the insert; if the query fails, last_inserted_key_
  // keeps its earlier value.
  QSqlQuery q(database());
  if (q.exec(QStringLiteral("SELECT last_insert_rowid()")) && q.next()) {
    last_inserted_key_ = q.value(0).toLongLong();
  }
  return true;
}

bool MasterDataTable::updateRowInTable(int row, const QSqlRecord& values) {
  refusal_.reset();
  QSqlRecord whole = record(row);  // the stored row with the pending edits
  FitToFieldSizes(table_, whole);
  if (Refusal r = dm_.BeforePost(table_, whole)) {
    refusal_ = std::move(r);
    return false;
  }
  // BeforePost judged the whole row, but only the changed values are written.
  QSqlRecord changed = values;
  FitToFieldSizes(table_, changed);
  if (!QSqlTableModel::updateRowInTable(row, changed)) {
    refusal_ = dm_.EngineError(table_, lastError(), false);
    return false;
  }
  return true;
}

bool MasterDataTable::deleteRowFromTable(int row) {
  refusal_.reset();
  if (Refusal r = dm_.BeforeDelete(table_, record(row))) {
    refusal_ = std::move(r);
    return false;
  }
  if (!QSqlTableModel::deleteRowFromTable(row)) {
    refusal_ = dm_.EngineError(table_, lastError(), true);
    return false;
  }
  return true;
}

}  // namespace dravik
