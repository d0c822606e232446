/*
 * Reads one module row by key and adds the display names of its manufacturer and cell type, each
 * looked up in its own table.
 */
#include "masterdata/modules/module_chooser.h"

#include <QSqlQuery>
#include <QVariant>

#include "masterdata/data_module.h"

namespace dravik {

namespace {

// Binds the key to the single placeholder. The result is empty when the query fails or finds no
// row, so a dangling key still gives a module, only with an empty name.
QString NameOf(const TDM1& dm, const char* sql, const QVariant& key) {
  QSqlQuery q(dm.Database());
  q.prepare(QString::fromLatin1(sql));
  q.bindValue(0, key);
  if (!q.exec() || !q.next()) return QString();
  return q.value(0).toString();
}

}  // namespace

std::optional<ChosenModule> LookUpModule(const TDM1& dm, qint64 id) {
  if (!dm.IsOpen()) return std::nullopt;
  QSqlQuery q(dm.Database());
  q.prepare(QStringLiteral("SELECT * FROM Mod_Data WHERE Id = ?"));
  q.bindValue(0, id);
  if (!q.exec() || !q.next()) return std::nullopt;
  ChosenModule chosen;
  // The whole record is kept, so callers see every Mod_Data column.
  chosen.row = q.record();
  chosen.ModHerst = NameOf(dm, "SELECT ModHerst FROM Mod_Herst WHERE Id = ?",
                           chosen.row.value(QStringLiteral("Herst_No")));
  chosen.ModType = NameOf(dm, "SELECT ModType FROM Mod_Types WHERE Id = ?",
                          chosen.row.value(QStringLiteral("ZellTyp_No")));
  return chosen;
}

}  // namespace dravik
