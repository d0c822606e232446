/*
 * Copies a module's database row into a measurement's module entry, and loads such a row together
 * with its manufacturer and cell-type names.
 */
#include "app/files/module_entry.h"

#include <QSqlQuery>
#include <QVariant>

namespace dravik {

namespace {

// A missing column or a non-numeric value gives 0.
float Field(const QSqlRecord& row, const char* name) {
  return row.value(QString::fromLatin1(name)).toFloat();
}

QString NameOf(const QSqlDatabase& db, const char* table, const char* column, const QVariant& id) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE Id = ?")
                .arg(QString::fromLatin1(column), QString::fromLatin1(table)));
  q.addBindValue(id);
  // Empty when the query fails or no row has that Id.
  return q.exec() && q.next() ? q.value(0).toString() : QString();
}

}  // namespace

void FillModuleEntry(const ChosenModule& module, ModulRecTyp& entry) {
  const QSqlRecord& row = module.row;
  entry.mHerst.SetText(module.ModHerst.left(25));
  entry.mName.SetText(row.value(QStringLiteral("ModNam")).toString().left(40));
  entry.mTyp.SetText(module.ModType.left(20));
  entry.mIsc0 = Field(row, "Isc");
  entry.mUoc0 = Field(row, "Uoc");
  entry.mIm0 = Field(row, "Ipmax");
  entry.mUm0 = Field(row, "Upmax");
  entry.mPpk = Field(row, "NomPow");
  const float plus = Field(row, "PlusTol");
  const float minus = Field(row, "MinTol");
  // Tolerances are percentages applied with their sign: Ppk 250 with PlusTol 3 gives Pmax 257.5,
  // with MinTol -3 gives Pmin 242.5; a zero tolerance leaves Ppk.
  entry.mPmax = plus != 0 ? (plus / 100 + 1) * entry.mPpk : entry.mPpk;
  entry.mPmin = minus != 0 ? entry.mPpk * (minus / 100 + 1) : entry.mPpk;
  entry.mctU = Field(row, "cTU");
  entry.mctI = Field(row, "cTI");
  entry.mctP = Field(row, "cTP");
}

std::optional<ChosenModule> ModuleFromDatabase(const QSqlDatabase& db, qint64 id) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT * FROM Mod_Data WHERE Id = ?"));
  q.addBindValue(id);
  if (!q.exec() || !q.next()) return std::nullopt;
  ChosenModule m;
  m.row = q.record();
  // A failed lookup leaves the name empty but still returns the module.
  m.ModHerst = NameOf(db, "Mod_Herst", "ModHerst", m.row.value(QStringLiteral("Herst_No")));
  m.ModType = NameOf(db, "Mod_Types", "ModType", m.row.value(QStringLiteral("ZellTyp_No")));
  return m;
}

}  // namespace dravik
