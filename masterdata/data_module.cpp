/*
 * Owns the SQLite connection for the master data, the six table models over it and the rules those
 * tables apply before storing or deleting a row. DataModuleCreate opens or creates the database
 * file, switches on foreign keys, creates the schema, then builds the tables with their sort
 * orders and master fields; Close drops the tables before closing the connection. BeforePost and
 * BeforeDelete dispatch to per-table checks, and EngineError turns a failed statement into the
 * same kind of refusal, an id with a message. Lookups and appends run prepared queries on the
 * connection and return nothing while the module is closed.
 */
#include "masterdata/data_module.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

#include "masterdata/master_data_table.h"
#include "measurement/defines.h"
#include "measurement/util.h"

namespace dravik {

namespace {

// A name compares at most equal to one blank: empty, a blank or a control character.
bool NoName(const QVariant& value) {
  // Case-sensitive comparison with one blank: "" and "\t" compare less, " " equal, so all three
  // count as no name; two blanks or "A" compare greater and count as a name.
  return value.toString().compare(u" ") <= 0;
}

QString NextConnectionName() {
  // Atomic, so every module gets its own connection name (KYVODB-1, KYVODB-2, …) even when built
  // on different threads, and two modules never share a connection.
  static std::atomic<int> counter{0};
  return QStringLiteral("KYVODB-%1").arg(++counter);
}

// SQLite's extended result codes for a broken unique key or primary key.
bool IsDuplicateKey(const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  // The text is checked as well, for when the driver supplies no native code.
  return code == u"2067" || code == u"1555" ||
         error.databaseText().contains(u"UNIQUE constraint failed");
}

}  // namespace

TDM1::TDM1(MainWindowServices& services) : services_(services), connection_(NextConnectionName()) {}

TDM1::~TDM1() {
  // Close drops the tables first, so nothing still uses the connection when it is removed.
  Close();
  QSqlDatabase::removeDatabase(connection_);
}

QString TDM1::DefaultDatabaseFolder() {
  // cleanPath removes a trailing separator, so the slash is added afterwards and callers can
  // append a file name directly.
  return QDir::cleanPath(SpecialFolderPath(kFolderCommonAppData) + AppDataSubPath +
                         QStringLiteral("DB")) +
         u'/';
}

QSqlDatabase TDM1::Database() const {
  // false: the connection is returned as it stands, without an attempt to open it.
  return QSqlDatabase::database(connection_, false);
}

void TDM1::Close() {
  // The tables go before the connection is closed below.
  modul_.reset();
  hersteller_.reset();
  zelltyp_.reset();
  ad1_.reset();
  plants_.reset();
  parts_.reset();
  // Close may run before any DataModuleCreate, when no connection of this name was ever added.
  if (QSqlDatabase::contains(connection_)) Database().close();
  open_ = false;
}

bool TDM1::DataModuleCreate(const QString& folder_name) {
  if (open_) return true;  // windows hold its tables: never swap them under them
  const QString folder = folder_name.isEmpty() ? DefaultDatabaseFolder() : folder_name;
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) {
    services_.MessageDlg(services_.WindowText(u"TDM1", u"MissingCustDB"), MsgDlgType::Error, mbOK);
    return false;
  }
  file_ = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));

  // After a failed open the connection of this name already exists and is reused, not added a
  // second time.
  QSqlDatabase db = QSqlDatabase::contains(connection_)
                        ? Database()
                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db.setDatabaseName(file_);
  QString error;
  bool ok = db.open();
  if (!ok) error = db.lastError().text();
  if (ok) {
    QSqlQuery pragma(db);
    ok = pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (!ok) error = pragma.lastError().text();
  }
  // A file that is no database of ours is reported and left untouched.
  if (ok) ok = CreateSchema(db, &error);
  if (!ok) {
    // On any failure the connection is closed, no table is built and open_ stays false.
    db.close();
    services_.MessageDlg(services_.WindowText(u"TDM1", u"CannotOpenDB") +
                             QDir::toNativeSeparators(file_) + QStringLiteral("\n") + error,
                         MsgDlgType::Error, mbOK);
    return false;
  }

  modul_ = std::make_unique<MasterDataTable>(*this, MasterTable::Mod_Data, db);
  modul_->SetOrder(QStringList{QStringLiteral("Herst_No"), QStringLiteral("ModNam"),
                               QStringLiteral("ZellTyp_No")});
  hersteller_ = std::make_unique<MasterDataTable>(*this, MasterTable::Mod_Herst, db);
  hersteller_->SetOrder(QStringLiteral("ModHerst"));
  zelltyp_ = std::make_unique<MasterDataTable>(*this, MasterTable::Mod_Types, db);
  ad1_ = std::make_unique<MasterDataTable>(*this, MasterTable::Ad1, db);
  ad1_->SetOrder(QStringLiteral("Firma1"));
  plants_ = std::make_unique<MasterDataTable>(*this, MasterTable::PLANTS, db);
  plants_->SetOrder(QStringLiteral("PV-Anlage"));
  // PLANTS follows a customer key, PARTS a plant key: the customer, plant and part chain of the
  // windows.
  plants_->SetMasterField(QStringLiteral("Kundennummer"));
  parts_ = std::make_unique<MasterDataTable>(*this, MasterTable::PARTS, db);
  parts_->SetMasterField(QStringLiteral("Anlagennummer"));

  // Only the customers are loaded; plants and parts start on master key 0, the key the address
  // window reports when it has no customer, until a real key is set.
  ad1_->select();
  plants_->SetMasterKey(0);
  parts_->SetMasterKey(0);
  // Set last, so lookups treat the module as closed until every table exists.
  open_ = true;
  return true;
}

// ---- Rules ----------------------------------------------------------------------------------

EDeletingInvalid TDM1::Refuse(QStringView id, const QString& text) const {
  return {id.toString(), text};
}

Refusal TDM1::Ad1TblBeforeDelete(const QSqlRecord& customer) const {
  // The key is bound as a parameter, not pasted into the SQL text.
  if (Exists(QStringLiteral("SELECT 1 FROM PLANTS WHERE Kundennummer = ?"),
             {customer.value(QStringLiteral("Kundennummer"))})) {
    return Refuse(u"DeletePlantsFirst", services_.WindowText(u"TDM1", u"DeletePlantsFirst"));
  }
  return std::nullopt;
}

Refusal TDM1::Ad1TblBeforePost(const QSqlRecord& customer) const {
  // Name is looked at only when Firma1 fails.
  if (NoName(customer.value(QStringLiteral("Firma1"))) &&
      NoName(customer.value(QStringLiteral("Name")))) {
    return Refuse(u"DSincomplete", services_.WindowText(u"TDM1", u"DSincomplete"));
  }
  return std::nullopt;
}

Refusal TDM1::PlantsTblBeforeDelete(const QSqlRecord& plant) const {
  if (Exists(QStringLiteral("SELECT 1 FROM PARTS WHERE Anlagennummer = ?"),
             {plant.value(QStringLiteral("Anlagennummer"))})) {
    return Refuse(u"DeletePartsFirst", services_.WindowText(u"TDM1", u"DeletePartsFirst"));
  }
  return std::nullopt;
}

Refusal TDM1::PlantsTblBeforePost(const QSqlRecord& plant) const {
  if (NoName(plant.value(QStringLiteral("PV-Anlage")))) {
    return Refuse(u"DSincomplete", services_.WindowText(u"TDM1", u"DSincomplete"));
  }
  return std::nullopt;
}

Refusal TDM1::PartsTblBeforePost(const QSqlRecord& part) const {
  // The part's name is a required field.
  if (part.value(QStringLiteral("Anlagenteil")).toString().isEmpty()) {
    return Refuse(u"DSincomplete", services_.WindowText(u"TDM1", u"DSincomplete"));
  }
  return std::nullopt;
}

Refusal TDM1::ModulTblBeforeDelete(const QSqlRecord& module) const {
  // A module marked Original cannot be deleted.
  if (module.value(QStringLiteral("Original")).toBool()) {
    return Refuse(u"DeletingInvalid", services_.WindowText(u"TDM1", u"DeletingInvalid"));
  }
  return std::nullopt;
}

Refusal TDM1::BeforePost(MasterTable table, const QSqlRecord& row) const {
  switch (table) {
    case MasterTable::Ad1:
      return Ad1TblBeforePost(row);
    case MasterTable::PLANTS:
      return PlantsTblBeforePost(row);
    case MasterTable::PARTS:
      return PartsTblBeforePost(row);
    // Tables without a rule store without a check here; the database's own constraints may still
    // refuse through EngineError.
    default:
      return std::nullopt;
  }
}

Refusal TDM1::BeforeDelete(MasterTable table, const QSqlRecord& row) const {
  switch (table) {
    case MasterTable::Ad1:
      return Ad1TblBeforeDelete(row);
    case MasterTable::PLANTS:
      return PlantsTblBeforeDelete(row);
    case MasterTable::Mod_Data:
      return ModulTblBeforeDelete(row);
    default:
      // Mod_Herst, Mod_Types and PARTS have no delete check here.
      return std::nullopt;
  }
}

EDeletingInvalid TDM1::EngineError(MasterTable table, const QSqlError& error, bool deleting) const {
  const QString text = error.databaseText();
  // The order decides which text is shown: a duplicate key wins over every later test.
  if (IsDuplicateKey(error))
    return Refuse(u"DataSetExists", services_.WindowText(u"TDM1", u"DataSetExists"));
  // Engine messages carrying one of these ids map to the text of the same id.
  if (text.contains(u"DeletingInvalid"))
    return Refuse(u"DeletingInvalid", services_.WindowText(u"TDM1", u"DeletingInvalid"));
  if (text.contains(u"ModifyNotPossible"))
    return Refuse(u"ModifyNotPossible", services_.WindowText(u"TDM1", u"ModifyNotPossible"));
  // Only deletions from Ad1 and PLANTS get a specific text; any other foreign-key failure falls
  // through to the CHECK test and then to NotStored.
  if (text.contains(u"FOREIGN KEY constraint failed") && deleting) {
    if (table == MasterTable::Ad1)
      return Refuse(u"DeletePlantsFirst", services_.WindowText(u"TDM1", u"DeletePlantsFirst"));
    if (table == MasterTable::PLANTS)
      return Refuse(u"DeletePartsFirst", services_.WindowText(u"TDM1", u"DeletePartsFirst"));
  }
  if (text.contains(u"CHECK constraint failed"))
    return Refuse(u"DSincomplete", services_.WindowText(u"TDM1", u"DSincomplete"));
  // A full disk, a file that may not grow, a failing drive: nothing was stored, and the user
  // is told so with the database's file and the engine's own words.
  return Refuse(u"NotStored", services_.WindowText(u"TDM1", u"NotStored") +
                                  QDir::toNativeSeparators(file_) + u'\n' + error.text());
}

// ---- Searches and appends -------------------------------------------------------------------

bool TDM1::Exists(const QString& sql, const QVariantList& values) const {
  return FindKey(sql, values).has_value();
}

std::optional<qint64> TDM1::FindKey(const QString& sql, const QVariantList& values) const {
  // A closed module answers like a missing row, so Exists is false and the delete checks pass
  // while closed.
  if (!open_) return std::nullopt;
  QSqlQuery q(Database());
  q.prepare(sql);
  // Values bind to the placeholders by position, in the order given.
  for (int i = 0; i < values.size(); ++i)
    q.bindValue(i, values[i]);
  if (!q.exec() || !q.next()) return std::nullopt;
  // The first column of the first row, as a 64-bit key.
  return q.value(0).toLongLong();
}

std::optional<qint64> TDM1::FindCustomer(const QString& firma1) const {
  // When several customers share the same Firma1, the lowest customer number is returned.
  return FindKey(QStringLiteral("SELECT Kundennummer FROM Ad1 WHERE Firma1 = ? "
                                "ORDER BY Kundennummer LIMIT 1"),
                 {firma1});
}

std::optional<qint64> TDM1::FindPlant(qint64 kundennummer, const QString& pv_anlage) const {
  return FindKey(QStringLiteral("SELECT Anlagennummer FROM PLANTS WHERE Kundennummer = ? AND "
                                "\"PV-Anlage\" = ? ORDER BY Anlagennummer LIMIT 1"),
                 {kundennummer, pv_anlage});
}

std::optional<qint64> TDM1::FindPart(qint64 anlagennummer, const QString& anlagenteil) const {
  return FindKey(QStringLiteral("SELECT Id FROM PARTS WHERE Anlagennummer = ? AND "
                                "Anlagenteil = ? ORDER BY Id LIMIT 1"),
                 {anlagennummer, anlagenteil});
}

std::optional<CustomerRow> TDM1::Customer(qint64 kundennummer) const {
  if (!open_) return std::nullopt;
  QSqlQuery q(Database());
  q.prepare(QStringLiteral("SELECT * FROM Ad1 WHERE Kundennummer = ?"));
  q.bindValue(0, kundennummer);
  if (!q.exec() || !q.next()) return std::nullopt;
  return CustomerRow::FromRecord(q.record());
}

std::optional<PlantRow> TDM1::Plant(qint64 anlagennummer) const {
  if (!open_) return std::nullopt;
  QSqlQuery q(Database());
  q.prepare(QStringLiteral("SELECT * FROM PLANTS WHERE Anlagennummer = ?"));
  q.bindValue(0, anlagennummer);
  if (!q.exec() || !q.next()) return std::nullopt;
  return PlantRow::FromRecord(q.record());
}

std::optional<CustomerRow> TDM1::CustomerNamed(const QString& firma1) const {
  const std::optional<qint64> key = FindCustomer(firma1);
  // Two queries: the key first, then the full row for that key.
  return key ? Customer(*key) : std::nullopt;
}

std::optional<PlantRow> TDM1::PlantNamed(qint64 kundennummer, const QString& pv_anlage) const {
  const std::optional<qint64> key = FindPlant(kundennummer, pv_anlage);
  return key ? Plant(*key) : std::nullopt;
}

Refusal TDM1::Insert(MasterTable table, QSqlRecord row, qint64* key) {
  if (!open_) return Refuse(u"MissingCustDB", services_.WindowText(u"TDM1", u"MissingCustDB"));
  // Fitted first, so the rule checks the values that will actually be stored.
  FitToFieldSizes(table, row);
  if (Refusal r = BeforePost(table, row)) return r;

  // Only the fields given: the key and the defaults come from the database.
  QSqlRecord given;
  for (int i = 0; i < row.count(); ++i) {
    // The key and null fields are skipped: a customer record with Kundennummer 0 and only Firma1
    // filled inserts just Firma1, and the database assigns the number.
    if (row.field(i).name() != KeyField(table) && !row.isNull(i)) given.append(row.field(i));
  }
  QSqlDatabase db = Database();
  QSqlQuery q(db);
  q.prepare(
      given.isEmpty()
          ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(TableName(table))
          : db.driver()->sqlStatement(QSqlDriver::InsertStatement, TableName(table), given, true));
  for (int i = 0; i < given.count(); ++i)
    q.bindValue(i, given.value(i));
  if (!q.exec()) return EngineError(table, q.lastError(), false);
  // The key the database assigned is written back for the caller.
  if (key) *key = q.lastInsertId().toLongLong();
  return std::nullopt;
}

Refusal TDM1::AppendCustomer(CustomerRow& row) {
  // The record takes its fields from the table's schema, so ToRecord fills matching columns; on
  // success the assigned key lands in the row itself.
  QSqlRecord record = Database().record(TableName(MasterTable::Ad1));
  row.ToRecord(record);
  return Insert(MasterTable::Ad1, record, &row.Kundennummer);
}

Refusal TDM1::AppendPlant(PlantRow& row) {
  QSqlRecord record = Database().record(TableName(MasterTable::PLANTS));
  row.ToRecord(record);
  return Insert(MasterTable::PLANTS, record, &row.Anlagennummer);
}

Refusal TDM1::AppendPart(PartRow& row) {
  QSqlRecord record = Database().record(TableName(MasterTable::PARTS));
  row.ToRecord(record);
  return Insert(MasterTable::PARTS, record, &row.Id);
}

}  // namespace dravik
