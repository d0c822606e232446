#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <span>

namespace dravik {

// The six tables of the master-data database.
enum class MasterTable { Mod_Data, Mod_Herst, Mod_Types, Ad1, PLANTS, PARTS };

enum class FieldType { AutoInc, Integer, String, Float, Date, Boolean };

struct FieldDef {
  const char* name;
  FieldType type;
  int size = 0;           // characters of a string field
  bool required = false;  // the field must hold a value
};

struct TableDef {
  MasterTable table;
  const char* name;
  const char* key;  // the integer primary key
  std::span<const FieldDef> fields;
};

// Definition of one table; sizes are the limits that posts cut strings to.
const TableDef& TableDefinition(MasterTable table);
QString TableName(MasterTable table);
QString KeyField(MasterTable table);

// Cuts every string value of `record` to its field's size (SQLite keeps any length), never
// inside a character.
void FitToFieldSizes(MasterTable table, QSqlRecord& record);

// Creates whatever tables, indexes and triggers `db` lacks and seeds the cell types; one
// transaction. Returns false with `error` set when the database refuses.
bool CreateSchema(QSqlDatabase& db, QString* error);

}  // namespace dravik
