#pragma once

#include <QObject>
#include <QSqlRecord>

#include "platform/main_window_services.h"

namespace dravik {

class MasterDataTable;

// What the navigator of a master-data window does to its table: a current row, and insert,
// delete, post, cancel and refresh on it. Leaving a row with pending edits posts them first,
// as a database navigator does. Refusals of the data module's rules are shown through the
// services and change nothing: the edits stay pending and the row stays current.
class TableEditor : public QObject {
  Q_OBJECT

 public:
  TableEditor(MasterDataTable& table, MainWindowServices& services, QObject* parent = nullptr);

  MasterDataTable& Table() const { return table_; }
  int CurrentRow() const { return row_; }  // -1: the table shows no row
  // The current row with its pending edits; an empty record of the table when there is none.
  QSqlRecord CurrentRecord() const;
  bool Editing() const;  // edits or a new row are pending

  // Makes `row` current; pending edits are posted first. False (and nothing moves) when the
  // post is refused.
  bool MoveTo(int row);
  // Posts pending edits, then appends an empty row and makes it current.
  bool Insert();
  // Asks, then deletes the current row (a new, unposted row is just dropped).
  bool Delete();
  // Stores pending edits; true when there were none.
  bool Post();
  // Drops pending edits.
  void Cancel();
  // Posts pending edits, then re-reads the table, keeping the current row.
  bool Refresh();
  // Re-reads after the table's filter changed or rows came from elsewhere: the first row
  // becomes current.
  void Reset();

 signals:
  // The current row changed, or the table was re-read and shows it at `row`.
  void CurrentChanged(int row);
  // Pending edits appeared or went away.
  void EditingChanged(bool editing);

 private:
  // After the table was re-read: the row of `key` becomes current (else the nearest row).
  void Reselect(qint64 key, int fallback_row);
  void ShowRefusal();
  void SetRow(int row);

  MasterDataTable& table_;
  MainWindowServices& services_;
  int row_ = -1;
  bool editing_ = false;
};

}  // namespace dravik
