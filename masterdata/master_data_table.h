#pragma once

#include <QSqlTableModel>
#include <QString>
#include <QStringList>
#include <optional>

#include "masterdata/data_module.h"

namespace dravik {

// One table of the data module as an editable model whose posts and deletes go through the
// module's rules. Changes are held until Post (or submitAll) stores them; a refused change
// stays pending, and LastRefusal tells why.
//
// A detail table (plants of a customer, parts of a plant) shows only the rows of its master
// key, and new rows get that key.
class MasterDataTable : public QSqlTableModel {
  Q_OBJECT

 public:
  MasterDataTable(TDM1& dm, MasterTable table, QSqlDatabase db, QObject* parent = nullptr);

  MasterTable Table() const { return table_; }
  TDM1& DataModule() const { return dm_; }

  // Rows in the order of `field`, without regard to letter case; ties by key.
  void SetOrder(const QString& field);
  // Rows in the order of `fields`, the first deciding (texts without regard to case).
  void SetOrder(const QStringList& fields);
  // Makes this a detail table: rows whose `field` holds the master's key.
  void SetMasterField(const QString& field) { master_field_ = field; }
  // Shows the rows of `key` (none for 0) and re-reads; pending changes are dropped.
  void SetMasterKey(qint64 key);
  qint64 MasterKey() const { return master_key_; }

  int FieldIndex(const QString& field) const { return record().indexOf(field); }
  qint64 KeyOfRow(int row) const;
  int RowOfKey(qint64 key) const;  // -1 when not shown

  // Stores every pending change; false with LastRefusal set when one is refused (the changes
  // stay pending).
  bool Post();
  // Drops every pending change.
  void Cancel() { revertAll(); }
  bool Editing() const { return isDirty(); }

  // Why the last post or delete was refused.
  const std::optional<EDeletingInvalid>& LastRefusal() const { return refusal_; }
  // Key of the row that the last successful insert created.
  qint64 LastInsertedKey() const { return last_inserted_key_; }

 protected:
  bool insertRowIntoTable(const QSqlRecord& values) override;
  bool updateRowInTable(int row, const QSqlRecord& values) override;
  bool deleteRowFromTable(int row) override;
  QString orderByClause() const override;

 private:
  TDM1& dm_;
  MasterTable table_;
  QStringList order_fields_;
  QString master_field_;
  qint64 master_key_ = 0;
  qint64 last_inserted_key_ = 0;
  std::optional<EDeletingInvalid> refusal_;
};

}  // namespace dravik
