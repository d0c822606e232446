#pragma once

#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

namespace dravik {

class TDM1;

// A module of the database as its callers take it: the Mod_Data row, with the names of its
// manufacturer and cell type looked up by Herst_No and ZellTyp_No.
struct ChosenModule {
  QSqlRecord row;
  QString ModHerst;
  QString ModType;
};

// Shows the module database as a chooser (the caller has shown the wait window); the chosen
// module, nothing when the user chose none.
using ModuleChooser = std::function<std::optional<ChosenModule>()>;

// The module of key `id` with the names of its manufacturer and cell type (empty where the
// row they point to is missing); nothing when the database is closed or has no such module.
std::optional<ChosenModule> LookUpModule(const TDM1& dm, qint64 id);

}  // namespace dravik
