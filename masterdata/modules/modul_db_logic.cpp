/*
 * Runs the module browser without its window. ModulDbLogic takes the manufacturer list from the
 * edit logic and fills ModuleListModel through a join query for the selected manufacturer. It also
 * keeps a current row that the commands act on. After each command both lists are rebuilt,
 * reselecting the former manufacturer by id and module by name, and Follow then moves to a stored
 * module. ModuleListModel formats the query for display: numbers with fixed patterns and the
 * locale's decimal point, the Original flag as a check box, and dates in short form.
 */
#include "masterdata/modules/modul_db_logic.h"

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include "masterdata/data_module.h"
#include "masterdata/master_data_table.h"
#include "measurement/number_format.h"
#include "platform/web_addresses.h"

namespace dravik {

namespace {

constexpr QStringView kBrowser = u"TModulDB1Form";
// Length a duplicate's name is cut to after the suffix is added.
constexpr int kModNamSize = 40;

// The module list's query: a module whose cell type has no row is not listed.
const char* const kModulesQuery =
    "Select Mod_Data.Id, Mod_Data.ModNam, Mod_Data.NomPow, Mod_Data.Upmax, Mod_Data.Ipmax, "
    "Mod_Data.Uoc, Mod_Data.Isc, Mod_Data.ZellTyp_No, Mod_Data.Original, Mod_Data.ChgDat, "
    "Mod_Types.ModType\n"
    "FROM Mod_Data\n"
    "INNER JOIN Mod_Types\n"
    "ON (Mod_Data.ZellTyp_No = Mod_Types.Id)\n"
    "WHERE HERST_NO = :id\n"
    "ORDER BY Mod_Data.ModNam COLLATE NOCASE";

// Display patterns of the numeric columns; nullptr means not a formatted number, which also
// decides right alignment in data.
const char* NumberFormat(int column) {
  switch (column) {
    case ModuleListModel::kNomPow:
      return "####0.0";
    case ModuleListModel::kUpmax:
    case ModuleListModel::kUoc:
      return "###0.0";
    case ModuleListModel::kIpmax:
    case ModuleListModel::kIsc:
      return "##0.00";
    default:
      return nullptr;
  }
}

}  // namespace

QVariant ModuleListModel::data(const QModelIndex& index, int role) const {
  // The raw value is read once and serves every role below.
  const QVariant value = QSqlQueryModel::data(index, Qt::DisplayRole);
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      if (const char* format = NumberFormat(column)) {
        // NULL numbers show as empty, not as 0.
        if (value.isNull()) return QString();
        return FormatFloat(QString::fromLatin1(format), value.toDouble(),
                           DecimalPointOf(QLocale()));
      }
      // Original shows only its check box, through CheckStateRole.
      if (column == kOriginal) return QString();
      if (column == kChgDat) {
        const QDate date = value.toDate();
        return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
      }
      return value;
    case Qt::CheckStateRole:
      if (column == kOriginal) return value.toBool() ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::FontRole: {
      // Rows never changed since delivery stand out.
      if (QSqlQueryModel::data(this->index(index.row(), kChgDat)).toDate().isValid()) return {};
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    case Qt::TextAlignmentRole:
      if (NumberFormat(column)) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return QSqlQueryModel::data(index, role);
  }
}

QVariant ModuleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections beyond Captions fall back to the query's field names.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < Captions.size())
    return Captions[section];
  return QSqlQueryModel::headerData(section, orientation, role);
}

ModulDbLogic::ModulDbLogic(TDM1& dm, MainWindowServices& services, ModulEditLogic& editor,
                           RunEditor run_editor)
    : dm_(dm), services_(services), editor_(editor), run_editor_(std::move(run_editor)) {}

QString ModulDbLogic::Text(QStringView id) const {
  return services_.WindowText(kBrowser, id);
}

void ModulDbLogic::FormActivate() {
  // The select is retried on each activation until it succeeds once; modul_tbl_open_ then skips
  // it.
  if (!modul_tbl_open_ && dm_.ModulTbl() != nullptr) modul_tbl_open_ = dm_.ModulTbl()->select();
  RebuildManufacturerList();
  RebuildModulesList();
}

QString ModulDbLogic::SetzeTitel() const {
  const QString title = Text(u"MainCaption") + QStringLiteral(" (") + Text(u"RightsNotice") +
                        QString::fromLatin1(addresses::kModuleDataProvider) + u')';
  // The entry count is added only while ModulTbl has opened and the database is open.
  if (!modul_tbl_open_ || !dm_.IsOpen()) return title;
  QSqlQuery q(dm_.Database());
  // A failed count query shows 0 entries.
  const qint64 count = q.exec(QStringLiteral("SELECT count(*) FROM Mod_Data")) && q.next()
                           ? q.value(0).toLongLong()
                           : 0;
  return title + QStringLiteral(" - ") + QString::number(count) + u' ' + Text(u"Entries");
}

void ModulDbLogic::RebuildManufacturerList() {
  // The selected manufacturer's id is kept across the rebuild; if it is gone, the first entry
  // becomes selected, or -1 for an empty list.
  const qint64 remembered =
      manufacturer_index_ >= 0 ? manufacturers_[std::size_t(manufacturer_index_)].id : -1;
  manufacturers_ = editor_.Manufacturers();
  manufacturer_index_ = manufacturers_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < manufacturers_.size(); ++i) {
    if (manufacturers_[i].id == remembered) manufacturer_index_ = int(i);
  }
}

void ModulDbLogic::RebuildModulesList() {
  // The current module's name is kept so the same module can be found again in the new result.
  const QString remembered =
      current_row_ >= 0 ? query1_.record(current_row_).value(QStringLiteral("ModNam")).toString()
                        : QString();
  current_row_ = -1;
  if (!dm_.IsOpen()) {
    query1_.clear();
    return;
  }
  QSqlQuery q(dm_.Database());
  q.prepare(QString::fromLatin1(kModulesQuery));
  q.bindValue(QStringLiteral(":id"),
              manufacturer_index_ >= 0 ? manufacturers_[std::size_t(manufacturer_index_)].id : 0);
  q.exec();
  query1_.setQuery(std::move(q));
  // Every row is fetched, so rowCount is the full count and the name search sees each module.
  while (query1_.canFetchMore())
    query1_.fetchMore();
  if (query1_.rowCount() > 0) current_row_ = 0;
  // The name is searched only when it compares greater than a single space; otherwise, or if it is
  // not found, row 0 stays current.
  if (remembered.compare(u" ") > 0) {
    for (int row = 0; row < query1_.rowCount(); ++row) {
      if (query1_.record(row).value(QStringLiteral("ModNam")).toString() == remembered) {
        current_row_ = row;
        break;
      }
    }
  }
}

void ModulDbLogic::SelectManufacturer(int index) {
  // Indexes outside -1 to size - 1 are ignored; -1 binds manufacturer id 0 in the rebuild.
  if (index < -1 || index >= int(manufacturers_.size())) return;
  manufacturer_index_ = index;
  // Reset so the rebuild does not look for the old manufacturer's module name.
  current_row_ = -1;
  RebuildModulesList();
}

void ModulDbLogic::SetCurrentRow(int row) {
  // An out-of-range row falls back to row 0, or -1 on an empty list; row 7 of a 3-row list makes
  // row 0 current.
  current_row_ = row >= 0 && row < query1_.rowCount() ? row : (query1_.rowCount() > 0 ? 0 : -1);
}

qint64 ModulDbLogic::CurrentId() const {
  if (current_row_ < 0) return 0;
  return query1_.record(current_row_).value(QStringLiteral("Id")).toLongLong();
}

std::optional<ChosenModule> ModulDbLogic::Locate() {
  if (!HasCurrent()) return std::nullopt;
  std::optional<ChosenModule> module = LookUpModule(dm_, CurrentId());
  if (!module)
    services_.MessageDlg(QStringLiteral("Internal Error"), MsgDlgType::Information, mbOK);
  return module;
}

void ModulDbLogic::EditCurrentDataset(const QSqlRecord& row) {
  editor_.Begin(row);
  if (run_editor_) run_editor_(editor_);
  // Rebuilt after the editor returns, as it may have stored a module; a non-zero PostedKey then
  // moves to that module under its Herst_No.
  RebuildManufacturerList();
  RebuildModulesList();
  if (editor_.PostedKey() != 0)
    Follow(editor_.PostedKey(), editor_.Row().value(QStringLiteral("Herst_No")).toLongLong());
}

void ModulDbLogic::Follow(qint64 key, qint64 manufacturer) {
  for (std::size_t i = 0; i < manufacturers_.size(); ++i) {
    // SelectManufacturer rebuilds the module list, so the key search below runs on the new rows; a
    // key not found leaves the current row alone.
    if (manufacturers_[i].id == manufacturer) SelectManufacturer(int(i));
  }
  for (int row = 0; row < query1_.rowCount(); ++row) {
    if (query1_.record(row).value(QStringLiteral("Id")).toLongLong() == key) current_row_ = row;
  }
}

void ModulDbLogic::NeuClick() {
  if (!dm_.IsOpen()) return;
  if (services_.MessageDlg(Text(u"NewModulEntry") + u'\n', MsgDlgType::Confirmation,
                           mbYes | mbNo | mbCancel) != mrYes) {
    return;
  }
  // A blank record with every Mod_Data column, dated today and not Original, is what the editor
  // starts from.
  QSqlRecord row = dm_.Database().record(QStringLiteral("Mod_Data"));
  row.setValue(QStringLiteral("ChgDat"), QDate::currentDate());
  row.setValue(QStringLiteral("Original"), false);
  EditCurrentDataset(row);
}

void ModulDbLogic::DetailsClick() {
  if (const std::optional<ChosenModule> module = Locate()) EditCurrentDataset(module->row);
}

void ModulDbLogic::LoeschenClick() {
  const std::optional<ChosenModule> module = Locate();
  if (!module) return;
  // Modules flagged Original are refused with a notice.
  if (module->row.value(QStringLiteral("Original")).toBool()) {
    services_.MessageDlg(Text(u"DeletingInvalid"), MsgDlgType::Information, mbOK);
    return;
  }
  const QString question =
      Text(u"AreYouShure1") + u'\n' + module->ModHerst + QStringLiteral(" / ") +
      module->row.value(QStringLiteral("ModNam")).toString() + u'\n' + Text(u"AreYouShure2");
  if (services_.MessageDlg(question, MsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
    return;
  MasterDataTable& table = *dm_.ModulTbl();
  // Re-read so RowOfKey looks the Id up in the table's present contents.
  table.select();
  const int row = table.RowOfKey(module->row.value(QStringLiteral("Id")).toLongLong());
  // The checks stop at the first failing step; the pending delete is then cancelled, and the
  // message is the refusal's, or Internal Error when there is none.
  if (row < 0 || !table.removeRow(row) || !table.Post()) {
    const QString message =
        table.LastRefusal() ? table.LastRefusal()->Message : QStringLiteral("Internal Error");
    table.Cancel();
    services_.MessageDlg(message, MsgDlgType::Error, mbOK);
  }
  RebuildModulesList();
}

void ModulDbLogic::DuplizierenClick() {
  const std::optional<ChosenModule> module = Locate();
  if (!module) return;
  if (services_.MessageDlg(Text(u"DuplicateDataset"), MsgDlgType::Confirmation,
                           mbYes | mbNo | mbCancel) != mrYes) {
    return;
  }
  QSqlRecord copy = module->row;
  // Id is set to NULL so the copy does not carry the source's key; the new key comes back in key.
  copy.setNull(QStringLiteral("Id"));
  copy.setValue(QStringLiteral("ChgDat"), QDate::currentDate());
  copy.setValue(QStringLiteral("Original"), false);
  // A 38-character name plus the 6 characters of _DUPLI makes 44, cut to 40: the name followed by
  // _DUP.
  copy.setValue(QStringLiteral("ModNam"),
                (copy.value(QStringLiteral("ModNam")).toString() + QStringLiteral("_DUPLI"))
                    .left(kModNamSize));
  qint64 key = 0;
  if (Refusal refusal = dm_.Insert(MasterTable::Mod_Data, copy, &key)) {
    services_.MessageDlg(refusal->Message, MsgDlgType::Error, mbOK);
    return;
  }
  // ModulTbl is re-read so it includes the new row.
  if (dm_.ModulTbl() != nullptr) dm_.ModulTbl()->select();
  // The duplicate becomes current before the editor opens on it.
  Follow(key, copy.value(QStringLiteral("Herst_No")).toLongLong());
  if (const std::optional<ChosenModule> duplicate = LookUpModule(dm_, key))
    EditCurrentDataset(duplicate->row);
}

std::optional<ChosenModule> ModulDbLogic::OKBtnClick() {
  // An empty list offers nothing to choose.
  if (current_row_ < 0) return std::nullopt;
  return LookUpModule(dm_, CurrentId());
}

}  // namespace dravik
