#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace dravik {

class MeasurementState;

// One listed measurement file: its name and the key values the browser shows.
struct SuiFileRow {
  QString name;  // file name with extension, without folder
  QDateTime date;
  double voc = 0, isc = 0, pm = 0, tmod = 0, tsens = 0, eeff = 0;
  QString module, customer, plant, part;
  bool checked = false;
};

// The row of the file `state` just read with the light reader.
SuiFileRow RowOfFile(const QString& name, const MeasurementState& state);

// Reads every measurement file of `folder`: regular files named "*.SUI" in any letter case,
// no hidden ones, each through the light reader into `state`; a file it cannot read is left
// out. `progress` is told the count after every 100th file listed. Sorted by date.
std::vector<SuiFileRow> ListSuiFolder(const QString& folder, MeasurementState& state,
                                      const std::function<void(int listed)>& progress = {});

// The measurement files of a folder that the browser lists: `ListSuiFolder`'s entries, with
// the regular-file test the readers need (a FIFO would block them).
QStringList SuiFilesOf(const QString& folder);

// The browser's grid: one row per file, column 0 its check box.
class ListFilesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kSel,
    kFile,
    kDate,
    kVoc,
    kIsc,
    kPm,
    kTMod,
    kTSens,
    kEeff,
    kModType,
    kCustomer,
    kPlant,
    kPart,
    kColumnCount
  };
  // What sorting compares: numbers, date-times, or texts without regard to case.
  static constexpr int kSortRole = Qt::UserRole + 1;

  explicit ListFilesModel(QObject* parent = nullptr);

  void SetRows(std::vector<SuiFileRow> rows);
  const std::vector<SuiFileRow>& Rows() const { return rows_; }
  SuiFileRow& Row(int row) { return rows_[static_cast<std::size_t>(row)]; }
  // The row's cells changed (after a write into its file).
  void RowChanged(int row);
  void SetChecked(int row, bool checked);
  int CheckedCount() const;
  void SetHeaders(const std::array<QString, kColumnCount>& headers);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void ChecksChanged();

 private:
  QString Text(const SuiFileRow& row, int column) const;
  std::vector<SuiFileRow> rows_;
  std::array<QString, kColumnCount> headers_;
};

// Sorting and the value filters of columns 9..12 (module type, customer, plant, part).
class ListFilesProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit ListFilesProxy(QObject* parent = nullptr);
  static bool HasFilter(int column) { return column >= ListFilesModel::kModType; }
  // Shows only rows whose text in `column` is `value`; nothing clears that column's filter.
  void SetColumnFilter(int column, std::optional<QString> value);
  void ClearFilters();
  bool Filtered() const;
  std::optional<QString> ColumnFilter(int column) const;
  // The distinct texts of `column` among all rows, sorted.
  QStringList FilterValues(int column) const;

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  std::array<std::optional<QString>, ListFilesModel::kColumnCount> filters_;
};

}  // namespace dravik
