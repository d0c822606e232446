/*
 * Builds the SQLite schema of the master-data database from static field tables, where each
 * TableDef lists the columns of one table. ColumnDefinition and TableConstraints turn a TableDef
 * into one CREATE TABLE statement. CreateSchema runs those statements, the indexes and the
 * protection triggers of the three module tables in one transaction, seeds Mod_Types when it is
 * empty and sets user_version to 1, rolling everything back at the first failure. The same
 * definitions serve the lookups by MasterTable and FitToFieldSizes, which cuts string values to
 * the declared sizes before a post.
 */
#include "masterdata/db_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <array>

#include "measurement/defines.h"

namespace dravik {

namespace {

using F = FieldType;

// Each entry names a column, its type, the string size and whether NOT NULL is added; Original
// marks rows delivered with the database, which the triggers below protect.
constexpr FieldDef kModData[] = {
    {"Id", F::AutoInc},
    {"ChgDat", F::Date},
    {"ModNam", F::String, 40},
    {"Herst_No", F::Integer},
    {"ZellTyp_No", F::Integer},
    {"NomPow", F::Float},
    {"PlusTol", F::Float},
    {"MinTol", F::Float},
    {"Upmax", F::Float},
    {"Ipmax", F::Float},
    {"Uoc", F::Float},
    {"Isc", F::Float},
    {"cTU", F::Float},
    {"cTI", F::Float},
    {"cTP", F::Float},
    {"Garantie", F::String, 40},
    {"Datenblatt", F::String, 100},
    {"Original", F::Boolean, 0, true},
};
constexpr FieldDef kModHerst[] = {
    {"Id", F::AutoInc, 0, true}, {"ModHerst", F::String, 40}, {"Original", F::Boolean, 0, true}};
constexpr FieldDef kModTypes[] = {
    {"Id", F::AutoInc}, {"ModType", F::String, 15}, {"Original", F::Boolean, 0, true}};
// No Ad1 column is required; instead the table check demands a Firma1 or a Name.
constexpr FieldDef kAd1[] = {
    {"Kundennummer", F::AutoInc},
    {"Name", F::String, 50},
    {"Vorname", F::String, 50},
    {"Firma1", F::String, 50},
    {"Firma2", F::String, 50},
    {"PLZ", F::String, 10},
    {"Landeskennzeichen", F::String, 3},
    {"Ort", F::String, 60},
    {"Kurzbeschreibung", F::String, 40},
    {"Strasse", F::String, 50},
    {"Land", F::String, 40},
    {"Telefon", F::String, 30},
    {"Telefax", F::String, 30},
    {"Mobilfon", F::String, 30},
    {"Email", F::String, 60},
    {"Internet", F::String, 60},
    {"UStID", F::String, 20},
};
// Plant names come from 50-character fields of the measurements: 50, so none is cut.
constexpr FieldDef kPlants[] = {
    {"Kundennummer", F::Integer, 0, true},
    {"Anlagennummer", F::AutoInc},
    {"PV-Anlage", F::String, 50},
    {"Strasse", F::String, 50},
    {"PLZ", F::String, 10},
    {"Ort", F::String, 60},
    {"Landeskennzeichen", F::String, 3},
    {"Land", F::String, 40},
};
// Id tells two parts of the same name apart.
constexpr FieldDef kParts[] = {{"Id", F::AutoInc},
                               {"Anlagennummer", F::Integer, 0, true},
                               {"Anlagenteil", F::String, 50, true}};

// Kept in the order of MasterTable: TableDefinition indexes this array by the enum's value, so a
// table added to one must be added at the same place in the other.
const std::array<TableDef, 6> kTables = {{
    {MasterTable::Mod_Data, "Mod_Data", "Id", kModData},
    {MasterTable::Mod_Herst, "Mod_Herst", "Id", kModHerst},
    {MasterTable::Mod_Types, "Mod_Types", "Id", kModTypes},
    {MasterTable::Ad1, "Ad1", "Kundennummer", kAd1},
    {MasterTable::PLANTS, "PLANTS", "Anlagennummer", kPlants},
    {MasterTable::PARTS, "PARTS", "Id", kParts},
}};

// Identifiers are double-quoted because a name such as PV-Anlage holds a hyphen, which SQL would
// otherwise read as a minus.
QString Quoted(const char* identifier) {
  return u'"' + QString::fromLatin1(identifier) + u'"';
}

QString ColumnDefinition(const FieldDef& f) {
  const QString name = Quoted(f.name);
  QString sql = name + u' ';
  switch (f.type) {
    case F::AutoInc:
      // An AutoInc column returns here as the INTEGER PRIMARY KEY, so its required flag adds no
      // NOT NULL.
      return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case F::Integer:
      sql += QStringLiteral("INTEGER");
      break;
    case F::String:
      // SQLite does not enforce VARCHAR sizes, hence the check; for Name of size 50 this gives
      // "Name" VARCHAR(50) CHECK (length("Name") <= 50).
      sql += QStringLiteral("VARCHAR(%1) CHECK (length(%2) <= %1)").arg(f.size).arg(name);
      break;
    case F::Float:
      sql += QStringLiteral("DOUBLE");
      break;
    case F::Date:
      sql += QStringLiteral("DATE");
      break;
    case F::Boolean:
      // Only 0 and 1 pass, and a row that leaves the column out gets 0.
      sql += QStringLiteral("BOOLEAN DEFAULT 0 CHECK (%1 IN (0, 1))").arg(name);
      break;
  }
  if (f.required) sql += QStringLiteral(" NOT NULL");
  return sql;
}

// Constraints beyond the columns: the rules of the data module, guarded once more here.
QStringList TableConstraints(MasterTable table) {
  switch (table) {
    case MasterTable::Mod_Data:
      return {QStringLiteral("FOREIGN KEY (Herst_No) REFERENCES Mod_Herst (Id)"),
              QStringLiteral("FOREIGN KEY (ZellTyp_No) REFERENCES Mod_Types (Id)")};
    case MasterTable::Ad1:
      // A null or empty value, or a single space, does not compare greater than ' ', so a customer
      // with neither name filled fails.
      return {QStringLiteral("CHECK (ifnull(Firma1, '') > ' ' OR ifnull(Name, '') > ' ')")};
    case MasterTable::PLANTS:
      return {QStringLiteral("CHECK (ifnull(\"PV-Anlage\", '') > ' ')"),
              QStringLiteral("FOREIGN KEY (Kundennummer) REFERENCES Ad1 (Kundennummer)")};
    case MasterTable::PARTS:
      return {QStringLiteral("CHECK (Anlagenteil <> '')"),
              QStringLiteral("FOREIGN KEY (Anlagennummer) REFERENCES PLANTS (Anlagennummer)")};
    default:
      return {};
  }
}

QString CreateTableStatement(const TableDef& def) {
  QStringList parts;
  for (const FieldDef& f : def.fields)
    parts << ColumnDefinition(f);
  parts << TableConstraints(def.table);
  // IF NOT EXISTS makes the statement do nothing for a table already present, and an existing
  // table keeps the columns it has.
  return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)")
      .arg(Quoted(def.name), parts.join(QStringLiteral(",\n  ")));
}

// Indexes the searches rely on; the module key admits no two equal keys, a missing
// manufacturer, name or cell type counting as one value.
constexpr const char* kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS Firma1 ON Ad1 (Firma1)",
    "CREATE INDEX IF NOT EXISTS PLANTS_Kunde ON PLANTS (Kundennummer, \"PV-Anlage\")",
    "CREATE INDEX IF NOT EXISTS PARTS_Anlage ON PARTS (Anlagennummer, Anlagenteil)",
    "CREATE UNIQUE INDEX IF NOT EXISTS Mod_Data_Key ON Mod_Data "
    "(ifnull(Herst_No, 0), ifnull(ModNam, ''), ifnull(ZellTyp_No, 0))",
};

// Rows delivered with the database can be neither changed nor deleted; the trigger's message
// is the id of the text shown.
QStringList OriginalTriggers(const char* table) {
  // WHEN OLD.Original makes the update trigger refuse any change to a delivered row, including one
  // that only clears Original.
  const QString t = QString::fromLatin1(table);
  return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_Original_Delete BEFORE DELETE ON %1 "
                         "WHEN OLD.Original BEGIN SELECT RAISE(ABORT, 'DeletingInvalid'); END")
              .arg(t),
          QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_Original_Update BEFORE UPDATE ON %1 "
                         "WHEN OLD.Original BEGIN SELECT RAISE(ABORT, 'ModifyNotPossible'); END")
              .arg(t)};
}

// Runs one statement; on failure the engine's text goes into error when one is given.
bool Exec(QSqlDatabase& db, const QString& sql, QString* error) {
  QSqlQuery q(db);
  if (q.exec(sql)) return true;
  if (error) *error = q.lastError().text();
  return false;
}

}  // namespace

const TableDef& TableDefinition(MasterTable table) {
  return kTables[static_cast<std::size_t>(table)];
}

QString TableName(MasterTable table) {
  return QString::fromLatin1(TableDefinition(table).name);
}

QString KeyField(MasterTable table) {
  return QString::fromLatin1(TableDefinition(table).key);
}

// Only string fields that are present and non-null in the record are touched, and sizes count
// UTF-16 code units. Example: a 51-unit value in a field of size 50 is cut to 50 units, and if
// unit 50 is a high surrogate it is dropped too, leaving 49. A value within the size that ends in
// a lone high surrogate also loses that unit.
void FitToFieldSizes(MasterTable table, QSqlRecord& record) {
  for (const FieldDef& f : TableDefinition(table).fields) {
    if (f.type != F::String) continue;
    const int i = record.indexOf(QString::fromLatin1(f.name));
    if (i < 0 || record.isNull(i)) continue;
    QString value = record.value(i).toString();
    if (value.size() <= f.size && (value.isEmpty() || !value.back().isHighSurrogate())) continue;
    value.truncate(f.size);
    // Half a character (a cut, or an edit limited to the size) would be stored as U+FFFD.
    if (!value.isEmpty() && value.back().isHighSurrogate()) value.chop(1);
    record.setValue(i, value);
  }
}

// Tables come before the indexes and triggers that name them; the first failing statement stops
// the loop with its text in error.
bool CreateSchema(QSqlDatabase& db, QString* error) {
  if (!db.transaction()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  QStringList statements;
  for (const TableDef& def : kTables)
    statements << CreateTableStatement(def);
  for (const char* index : kIndexes)
    statements << QString::fromLatin1(index);
  for (const char* table : {"Mod_Data", "Mod_Herst", "Mod_Types"}) {
    statements << OriginalTriggers(table);
  }
  bool ok = true;
  for (const QString& sql : statements) {
    ok = Exec(db, sql, error);
    if (!ok) break;
  }

  // The cell technologies the instrument and the files name by index, in that order.
  if (ok) {
    QSqlQuery count(db);
    ok = count.exec(QStringLiteral("SELECT count(*) FROM Mod_Types")) && count.next();
    if (!ok && error) *error = count.lastError().text();
    // Only an empty Mod_Types is seeded, so a rerun on an existing database adds nothing; each
    // type gets Original = 1, which puts it under the triggers.
    if (ok && count.value(0).toInt() == 0) {
      QSqlQuery insert(db);
      insert.prepare(QStringLiteral("INSERT INTO Mod_Types (ModType, Original) VALUES (?, 1)"));
      for (std::string_view name : ZellTypNamen) {
        insert.bindValue(0, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        ok = insert.exec();
        if (!ok) {
          if (error) *error = insert.lastError().text();
          break;
        }
      }
    }
  }
  // Setting the version writes even when it is unchanged: a database opened on a full disk
  // must open without a write.
  if (ok) {
    QSqlQuery version(db);
    ok = version.exec(QStringLiteral("PRAGMA user_version")) && version.next();
    if (!ok && error) *error = version.lastError().text();
    if (ok && version.value(0).toInt() != 1)
      ok = Exec(db, QStringLiteral("PRAGMA user_version = 1"), error);
  }

  // Any failure undoes every statement of this run, leaving the database as it was before the
  // call.
  if (!ok) {
    db.rollback();
    return false;
  }
  if (!db.commit()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  return true;
}

}  // namespace dravik
