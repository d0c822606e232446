#pragma once

#include <QSqlDatabase>
#include <optional>

#include "masterdata/modules/module_chooser.h"
#include "measurement/defines.h"

namespace dravik {

// The module entry of a measurement filled from a module of the database: names cut to their
// fields, the data-sheet values, the power tolerances applied to the nominal power. The
// entry's Rs and Rp stay as they were.
void FillModuleEntry(const ChosenModule& module, ModulRecTyp& entry);

// The Mod_Data row `id` with the names of its manufacturer and cell type (looked up by
// Herst_No and ZellTyp_No); nothing when there is no such row.
std::optional<ChosenModule> ModuleFromDatabase(const QSqlDatabase& db, qint64 id);

}  // namespace dravik
