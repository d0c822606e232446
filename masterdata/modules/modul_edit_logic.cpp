/*
 * Holds the editing state of one Mod_Data row for the module dialog and decides what each of its
 * buttons does. Begin copies the row, and every change (typed values, default coefficients, keys
 * of a new manufacturer or cell type) goes to that copy. The module table is written only by Post,
 * which sBitBtn1Click reaches after the completeness and plausibility checks. Messages and
 * questions go through services_, the input box and opening of addresses through hooks_, so the
 * logic runs without a window.
 */
#include "masterdata/modules/modul_edit_logic.h"

#include <QSqlQuery>
#include <QVariant>

#include "masterdata/data_module.h"
#include "masterdata/master_data_table.h"
#include "masterdata/modules/plausibility_check.h"
#include "measurement/defines.h"
#include "measurement/locale_number.h"
#include "measurement/number_format.h"
#include "platform/web_addresses.h"

namespace dravik {

namespace {

// Text section of the editor, shared with the dialog.
constexpr QStringView kEditor = u"TModulEditForm";
// Section of the browser window, which supplies the texts for locked rows.
constexpr QStringView kBrowser = u"TModulDB1Form";

// Column 0 of the query is the key and column 1 the name. The list is empty when the database is
// closed or the query fails.
std::vector<ListedName> Names(const TDM1& dm, const QString& sql) {
  std::vector<ListedName> names;
  if (!dm.IsOpen()) return names;
  QSqlQuery q(dm.Database());
  if (!q.exec(sql)) return names;
  while (q.next())
    names.push_back({q.value(1).toString(), q.value(0).toLongLong()});
  return names;
}

}  // namespace

// Example: "my panel.pdf" has no "/", so it becomes the upload folder followed by
// "my%20panel.pdf". Text with a "/" must parse strictly as an http or https address with a host;
// "C:/data/x.pdf" reads as scheme "c" and is refused.
std::optional<QUrl> DatasheetUrl(const QString& datenblatt) {
  const QString text = datenblatt.trimmed();
  if (text.isEmpty()) return std::nullopt;
  if (!text.contains(u'/')) {
    return QUrl(QString::fromLatin1(addresses::kModuleDataUploadFolder) +
                    QString::fromLatin1(QUrl::toPercentEncoding(text)),
                QUrl::StrictMode);
  }
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
    return std::nullopt;
  return url;
}

ModulEditLogic::ModulEditLogic(TDM1& dm, MainWindowServices& services, ModulEditHooks hooks)
    : dm_(dm), services_(services), hooks_(std::move(hooks)) {}

QString ModulEditLogic::Text(QStringView id) const {
  return services_.WindowText(kEditor, id);
}

bool ModulEditLogic::Ask(QStringView id, unsigned buttons, const QString& suffix) {
  return services_.MessageDlg(Text(id) + suffix, MsgDlgType::Confirmation, buttons) == mrYes;
}

// Clears everything a previous edit left. A row whose Id is missing or null gives key_ 0, which
// Inserting reads as a new module.
void ModulEditLogic::Begin(const QSqlRecord& row) {
  row_ = row;
  key_ = row.value(QStringLiteral("Id")).toLongLong();
  posted_key_ = 0;
  check_shown_ = false;
  check_list_.clear();
  edit_cancelled_ = false;
}

// On a refused text row_ is left unchanged. The message is label + NoNumber + the trimmed text + a
// closing quote.
bool ModulEditLogic::TakeNumber(const QString& field, const QString& label, const QString& text,
                                const QLocale& locale) {
  const std::optional<double> value = ParseLocaleNumber(text, locale);
  if (!value) {
    services_.MessageDlg(label + Text(u"NoNumber") + text.trimmed() + u'"', MsgDlgType::Error,
                         mbOK);
    return false;
  }
  row_.setValue(field, *value);
  return true;
}

// The Original column marks a delivered row.
bool ModulEditLogic::Locked() const {
  return row_.value(QStringLiteral("Original")).toBool();
}

QString ModulEditLogic::Caption() const {
  return Locked() ? services_.WindowText(kBrowser, u"DatasetLocked") : Text(u"DefaultHeader");
}

QString ModulEditLogic::PanelHint() const {
  return Locked() ? services_.WindowText(kBrowser, u"ModifyNotPossible") : QString();
}

std::vector<ListedName> ModulEditLogic::Manufacturers() const {
  // Equal names, compared without case, keep a fixed order through Id.
  return Names(dm_, QStringLiteral("SELECT Id, ModHerst FROM Mod_Herst "
                                   "ORDER BY ModHerst COLLATE NOCASE, Id"));
}

std::vector<ListedName> ModulEditLogic::CellTypes() const {
  return Names(dm_, QStringLiteral("SELECT Id, ModType FROM Mod_Types ORDER BY Id"));
}

const QStringList& ModulEditLogic::CoefficientFields() {
  static const QStringList fields = {QStringLiteral("cTI"), QStringLiteral("cTU"),
                                     QStringLiteral("cTP")};
  return fields;
}

bool ModulEditLogic::BitBtn1Click() {
  // Nothing is set on a locked row or when the answer is not Yes.
  if (Locked() || !Ask(u"SetDefaultCoeffs", mbYes | mbNo)) return false;
  row_.setValue(QStringLiteral("cTI"), Default_cTI);
  row_.setValue(QStringLiteral("cTU"), Default_cTU);
  row_.setValue(QStringLiteral("cTP"), Default_cTP);
  return true;
}

// The table comes as an int and is cast back to MasterTable. The question has three buttons, but
// only Yes goes on. An empty answer, or one that sorts at or below a single space, adds nothing.
std::optional<qint64> ModulEditLogic::AddName(QStringView question, QStringView prompt, int table) {
  if (Locked() || !Ask(question, mbYes | mbNo | mbCancel, QStringLiteral("?"))) return std::nullopt;
  if (!hooks_.ask_text) return std::nullopt;
  const std::optional<QString> name = hooks_.ask_text(Text(question), Text(prompt) + u':');
  if (!name || name->compare(u" ") <= 0) return std::nullopt;
  const auto which = static_cast<MasterTable>(table);
  // The record takes its columns from the table itself, so any column not set here stays null.
  // Original false keeps the new entry unlocked for Locked.
  QSqlRecord record = dm_.Database().record(TableName(which));
  record.setValue(
      which == MasterTable::Mod_Herst ? QStringLiteral("ModHerst") : QStringLiteral("ModType"),
      *name);
  record.setValue(QStringLiteral("Original"), false);
  qint64 key = 0;
  // A refusal is shown and nothing is returned; otherwise Insert has written the new key into
  // `key`.
  if (Refusal refusal = dm_.Insert(which, record, &key)) {
    services_.MessageDlg(refusal->Message, MsgDlgType::Error, mbOK);
    return std::nullopt;
  }
  return key;
}

bool ModulEditLogic::sBitBtn2Click() {
  const std::optional<qint64> key =
      AddName(u"AddNewManufact", u"NewManufact", static_cast<int>(MasterTable::Mod_Herst));
  if (key) row_.setValue(QStringLiteral("Herst_No"), *key);
  return key.has_value();
}

bool ModulEditLogic::sBitBtn3Click() {
  const std::optional<qint64> key =
      AddName(u"AddNewCellType", u"NewCellType", static_cast<int>(MasterTable::Mod_Types));
  if (key) row_.setValue(QStringLiteral("ZellTyp_No"), *key);
  return key.has_value();
}

// Works on locked rows too. The address comes from Datenblatt in the row copy, which this dialog
// never edits.
void ModulEditLogic::DBCheckBox1Click() {
  if (!Ask(u"DatasheetAccessInternet", mbYes | mbNo)) return;
  const QString datenblatt = row_.value(QStringLiteral("Datenblatt")).toString();
  // Only web addresses go to the desktop: a local program or file is never started from here.
  const std::optional<QUrl> url = DatasheetUrl(datenblatt);
  if (!url) {
    services_.MessageDlg(Text(u"NoDatasheetAddress") + datenblatt.trimmed() + u'"',
                         MsgDlgType::Error, mbOK);
    return;
  }
  // A missing hook counts as a failure, the same as a hook that returns false.
  if (!hooks_.open_url || !hooks_.open_url(*url)) {
    services_.MessageDlg(Text(u"DatasheetNotOpened") + url->toString(), MsgDlgType::Error, mbOK);
  }
}

bool ModulEditLogic::sBitBtn1Click() {
  // Cleared so an Abort from an earlier try does not stick to this one.
  edit_cancelled_ = false;
  if (Locked()) return true;  // nothing was changed
  // A module without manufacturer or cell type would be listed nowhere, yet block its key.
  if (row_.value(QStringLiteral("Herst_No")).toLongLong() <= 0 ||
      row_.value(QStringLiteral("ZellTyp_No")).toLongLong() <= 0) {
    services_.MessageDlg(services_.WindowText(u"TDM1", u"DSincomplete"), MsgDlgType::Error, mbOK);
    return false;
  }
  // The dialog shows the check list only from here on. After a successful check the list is empty.
  check_shown_ = true;
  check_list_.clear();
  const std::optional<PlausibilityFailure> failure =
      CheckPlausibility(row_, [this] { return Ask(u"KorrektMinTol", mbYes | mbNo); });
  if (failure) {
    // Example: Isc 60 gives "Isc" + IsTooLarge + "50.0000" + ")".
    check_list_ << PlausibilityLine(*failure, Text(u"IsTooSmall"), Text(u"IsTooLarge"),
                                    DecimalPointOf(QLocale()));
    return false;
  }
  return Post();
}

// Insert path: the new key becomes key_, posted_key_ and the Id of the copy, so a second OK takes
// the update path below. The browser table is reloaded when there is one.
bool ModulEditLogic::Post() {
  if (Inserting()) {
    qint64 key = 0;
    if (Refusal refusal = dm_.Insert(MasterTable::Mod_Data, row_, &key)) {
      services_.MessageDlg(refusal->Message, MsgDlgType::Error, mbOK);
      return false;
    }
    key_ = posted_key_ = key;
    row_.setValue(QStringLiteral("Id"), key);
    if (MasterDataTable* table = dm_.ModulTbl()) table->select();
    return true;
  }
  // Update path: the table is reloaded before the row is looked up by key, so the index fits the
  // current contents.
  MasterDataTable& table = *dm_.ModulTbl();
  table.select();
  const int row = table.RowOfKey(key_);
  if (row < 0) {
    services_.MessageDlg(QStringLiteral("Internal Error"), MsgDlgType::Information, mbOK);
    return false;
  }
  QSqlRecord stored = table.record(row);
  // Every field of the copy except Id that the table also has is copied and marked generated, so
  // it is written.
  for (int i = 0; i < row_.count(); ++i) {
    const QString name = row_.fieldName(i);
    if (name == u"Id" || stored.indexOf(name) < 0) continue;
    stored.setValue(name, row_.value(i));
    stored.setGenerated(name, true);
  }
  // The message is the table's refusal if there is one, otherwise the SQL error. Cancel drops the
  // pending change before the message appears.
  if (!table.setRecord(row, stored) || !table.Post()) {
    const QString message =
        table.LastRefusal() ? table.LastRefusal()->Message : table.lastError().text();
    table.Cancel();
    services_.MessageDlg(message, MsgDlgType::Error, mbOK);
    return false;
  }
  posted_key_ = key_;
  return true;
}

// Only sets the flag; the row copy stays as it is and nothing is written.
void ModulEditLogic::ModuleBtnClick() {
  edit_cancelled_ = true;
}

}  // namespace dravik
