/*
 * Base for the module tests: on top of the master-data database it adds manufacturers and modules
 * through the data module's Insert, builds a plausible module record, and reads back counts and
 * single stored fields with plain SQL. Every fixture module starts from ModuleRow's values, which
 * the other tests rely on; for instance, power 240 equals Upmax 30 times Ipmax 8, inside the
 * plausibility range.
 */
#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <map>

#include "masterdata/db_schema.h"
#include "masterdata/master_data_fixture.h"

namespace dravik::testing {

// The master-data database with a module library to work on.
class ModuleDataTest : public MasterDataTest {
 protected:
  qint64 AddManufacturer(const QString& name, bool original = false) {
    QSqlRecord row = dm_.Database().record(QStringLiteral("Mod_Herst"));
    row.setValue(QStringLiteral("ModHerst"), name);
    row.setValue(QStringLiteral("Original"), original);
    qint64 key = 0;
    // The test expects Insert to return false and takes the key written through the pointer; key
    // stays 0 if nothing is written.
    EXPECT_FALSE(dm_.Insert(MasterTable::Mod_Herst, row, &key));
    return key;
  }
  // A plausible module; `changes` replace single values (a null QVariant clears one).
  QSqlRecord ModuleRow(qint64 manufacturer, const QString& name,
                       const std::map<QString, QVariant>& changes = {}) {
    // The record is built from the table's columns, so fields not set below, such as Id and
    // ChgDat, stay null.
    QSqlRecord row = dm_.Database().record(QStringLiteral("Mod_Data"));
    const std::map<QString, QVariant> values = {{"ModNam", name},  {"Herst_No", manufacturer},
                                                {"ZellTyp_No", 2}, {"NomPow", 240.0},
                                                {"Upmax", 30.0},   {"Ipmax", 8.0},
                                                {"Uoc", 37.4},     {"Isc", 8.5},
                                                {"cTU", -0.0034},  {"cTI", 0.0005},
                                                {"cTP", -0.0044},  {"PlusTol", 3.0},
                                                {"MinTol", -3.0},  {"Original", false}};
    for (const auto& [field, value] : values)
      row.setValue(field, value);
    // Changes are applied after the defaults, so they win. QSqlRecord::setValue ignores a name the
    // table lacks, so a misspelt field is not added.
    for (const auto& [field, value] : changes)
      row.setValue(field, value);
    return row;
  }
  qint64 AddModule(qint64 manufacturer, const QString& name,
                   const std::map<QString, QVariant>& changes = {}) {
    qint64 key = 0;
    EXPECT_FALSE(dm_.Insert(MasterTable::Mod_Data, ModuleRow(manufacturer, name, changes), &key));
    return key;
  }
  int Count(const QString& table) {
    QSqlQuery q(dm_.Database());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM ") + table));
    return q.next() ? q.value(0).toInt() : -1;
  }
  QVariant Stored(qint64 module, const QString& field) {
    QSqlQuery q(dm_.Database());
    // The field name goes into the SQL text in double quotes, while the key is bound as a
    // parameter. A missing module gives a null QVariant.
    q.prepare(QStringLiteral("SELECT \"%1\" FROM Mod_Data WHERE Id = ?").arg(field));
    q.bindValue(0, module);
    EXPECT_TRUE(q.exec());
    return q.next() ? q.value(0) : QVariant();
  }
};

}  // namespace dravik::testing
