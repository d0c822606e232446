/*
 * Builds the browser's table of measurement files and its sorting and filtering view. SuiFilesOf
 * picks the folder's regular, non-hidden "*.SUI" entries, and ListSuiFolder reads each one into a
 * shared measurement state and turns it into a SuiFileRow through RowOfFile. ListFilesModel keeps
 * those rows, shows their formatted values, and lets only column 0 be checked. It emits
 * ChecksChanged whenever the checks may differ. ListFilesProxy sits on top of the model: it sorts
 * by the model's sort role and hides rows that fail the per-column text filters, unchecking any
 * row it hides.
 */
#include "app/files/list_files_model.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "app/files/list_files_rules.h"
#include "measurement/measurement_state.h"
#include "measurement/number_format.h"
#include "measurement/sui_file.h"
#include "measurement/util.h"

namespace dravik {

SuiFileRow RowOfFile(const QString& name, const MeasurementState& state) {
  const MessDatenTyp02& m = state.MessDaten02;
  SuiFileRow row;
  row.name = name;
  row.date = FileDateTime(m);
  row.voc = m.Voc;
  row.isc = m.Isc;
  row.pm = ListedPm(state);
  row.tmod = m.ModTemperatur;
  row.tsens = m.SensTemperatur;
  row.eeff = m.Strahlung;
  row.module = TrimBlanks(m.ModSens.Modul.mName.Text());
  row.customer = m.Kunde.Text();
  row.plant = m.Anlage.Text();
  row.part = m.Teil.Text();
  return row;
}

QStringList SuiFilesOf(const QString& folder) {
  QDir dir(folder);
  // Files only and no system entries: FIFOs, sockets and devices stay out, and so do folders.
  const QFileInfoList entries = dir.entryInfoList(
      {QStringLiteral("*.SUI")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
  QStringList files;
  files.reserve(entries.size());
  for (const QFileInfo& info : entries) {
    // QDir::Files already drops folders. This second test also removes entries that are hidden by
    // attribute or whose names start with a dot.
    if (info.isFile() && !info.isHidden() && !info.fileName().startsWith(QLatin1Char('.'))) {
      files.push_back(info.fileName());
    }
  }
  return files;
}

std::vector<SuiFileRow> ListSuiFolder(const QString& folder, MeasurementState& state,
                                      const std::function<void(int)>& progress) {
  std::vector<SuiFileRow> rows;
  const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
  for (const QString& name : SuiFilesOf(folder)) {
    // Every file is read into the same `state`, so after the loop it holds the last file read.
    // Unreadable files are skipped and do not count toward progress.
    if (!ReadSUIFile(state, base + name)) continue;
    rows.push_back(RowOfFile(name, state));
    // Counts listed rows, not scanned files: the callback fires at 100, 200, … rows read
    // successfully.
    if (progress && rows.size() % 100 == 0) progress(static_cast<int>(rows.size()));
  }
  // The stable sort keeps directory order among equal dates. Files whose date text cannot be
  // parsed all get the zero date-time, so they come first, in the order SuiFilesOf returned them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const SuiFileRow& a, const SuiFileRow& b) { return a.date < b.date; });
  return rows;
}

ListFilesModel::ListFilesModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListFilesModel::SetRows(std::vector<SuiFileRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  // The reset replaces every check with the new rows' flags, so listeners of ChecksChanged must
  // recount.
  emit ChecksChanged();
}

void ListFilesModel::RowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void ListFilesModel::SetChecked(int row, bool checked) {
  SuiFileRow& r = Row(row);
  // Setting a check to its current state emits nothing. `row` must be a valid source row.
  if (r.checked == checked) return;
  r.checked = checked;
  emit dataChanged(index(row, kSel), index(row, kSel), {Qt::CheckStateRole});
  emit ChecksChanged();
}

int ListFilesModel::CheckedCount() const {
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [](const SuiFileRow& r) { return r.checked; }));
}

void ListFilesModel::SetHeaders(const std::array<QString, kColumnCount>& headers) {
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

int ListFilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListFilesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QString ListFilesModel::Text(const SuiFileRow& r, int column) const {
  // Decimal numbers use the current locale's decimal separator. The column's pattern sets the
  // digits, for example two decimals for Voc and none for Eeff.
  const QChar point = DecimalPointOf(QLocale());
  switch (column) {
    case kFile:
      return r.name;
    case kDate:
      return FileDateText(r.date);
    case kVoc:
      return FormatFloat(u"0.00", r.voc, point);
    case kIsc:
      return FormatFloat(u"0.0", r.isc, point);
    case kPm:
      return FormatFloat(u"0.0", r.pm, point);
    case kTMod:
      return FormatFloat(u"0.0", r.tmod, point);
    case kTSens:
      return FormatFloat(u"0.0", r.tsens, point);
    case kEeff:
      return FormatFloat(u"0", r.eeff, point);
    case kModType:
      return r.module;
    case kCustomer:
      return r.customer;
    case kPlant:
      return r.plant;
    case kPart:
      return r.part;
    default:
      return QString();
  }
}

QVariant ListFilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SuiFileRow& r = rows_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      // The check column has no text, only a check state, so tooltips and display stay empty
      // there.
      return column == kSel ? QVariant() : QVariant(Text(r, column));
    case Qt::CheckStateRole:
      return column == kSel ? QVariant(r.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
      if (column == kSel || column == kFile) return int(Qt::AlignCenter);
      if (column >= kVoc && column <= kEeff) return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    // Numeric and date columns sort by their raw values, so 10 sorts after 9 rather than before it
    // as text would. The check column sorts by its flag, and text columns sort case-folded.
    case kSortRole:
      switch (column) {
        case kSel:
          return r.checked;
        case kDate:
          return r.date;
        case kVoc:
          return r.voc;
        case kIsc:
          return r.isc;
        case kPm:
          return r.pm;
        case kTMod:
          return r.tmod;
        case kTSens:
          return r.tsens;
        case kEeff:
          return r.eeff;
        default:
          return Text(r, column).toCaseFolded();
      }
    default:
      return {};
  }
}

bool ListFilesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != kSel || role != Qt::CheckStateRole) return false;
  // Any state other than Qt::Checked, including partially checked, unchecks the row.
  SetChecked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags ListFilesModel::flags(const QModelIndex& index) const {
  // No column is editable. Only the check column is user-checkable, and setData accepts only that
  // column and role.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kSel) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant ListFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount) {
    // Vertical headers and roles other than display fall back to the base class defaults.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return headers_[static_cast<std::size_t>(section)];
}

ListFilesProxy::ListFilesProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  // lessThan reads this role, so sorting compares the model's typed sort values instead of display
  // text.
  setSortRole(ListFilesModel::kSortRole);
}

void ListFilesProxy::SetColumnFilter(int column, std::optional<QString> value) {
  // Columns before kModType take no filter, and the call is ignored for them.
  if (!HasFilter(column)) return;
  filters_[static_cast<std::size_t>(column)] = std::move(value);
  invalidateFilter();
  // No action may reach a file the user cannot see.
  auto* model = qobject_cast<ListFilesModel*>(sourceModel());
  if (!model) return;
  for (int row = 0; row < model->rowCount(); ++row) {
    // The source model has no parent index, so an empty index stands for the root. A row hidden by
    // any active filter, not only this column's, loses its check.
    if (!filterAcceptsRow(row, {})) model->SetChecked(row, false);
  }
}

void ListFilesProxy::ClearFilters() {
  filters_ = {};
  // Checks removed by earlier filters are not restored.
  invalidateFilter();
}

bool ListFilesProxy::Filtered() const {
  return std::any_of(filters_.begin(), filters_.end(), [](const auto& f) { return f.has_value(); });
}

std::optional<QString> ListFilesProxy::ColumnFilter(int column) const {
  if (column < 0 || column >= ListFilesModel::kColumnCount) return std::nullopt;
  return filters_[static_cast<std::size_t>(column)];
}

QStringList ListFilesProxy::FilterValues(int column) const {
  QStringList values;
  const QAbstractItemModel* model = sourceModel();
  if (!model) return values;
  for (int row = 0; row < model->rowCount(); ++row) {
    // Collects the display text of every source row, including rows hidden by other filters.
    values.push_back(model->index(row, column).data().toString());
  }
  // Duplicates are removed case-sensitively before the case-insensitive sort, so texts differing
  // only in letter case both stay.
  values.removeDuplicates();
  values.sort(Qt::CaseInsensitive);
  return values;
}

bool ListFilesProxy::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  const QAbstractItemModel* model = sourceModel();
  for (int column = 0; column < ListFilesModel::kColumnCount; ++column) {
    const auto& f = filters_[static_cast<std::size_t>(column)];
    // Every set filter must match the cell's display text exactly and case-sensitively for the row
    // to be shown.
    if (f && model->index(source_row, column, source_parent).data().toString() != *f) return false;
  }
  return true;
}

bool ListFilesProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // Values that compare as equal or unordered never count as less, so such rows keep their
  // relative order.
  return QVariant::compare(left.data(sortRole()), right.data(sortRole())) == QPartialOrdering::Less;
}

}  // namespace dravik
