#pragma once

#include <QChar>
#include <QString>
#include <array>

#include "masterdata/modules/module_chooser.h"
#include "measurement/defines.h"

namespace dravik {

// The module list kept on the instrument, as its editor changes it: up to 36 data sheets,
// entries 1..AnzModule in use. Plain functions on the list in memory.
namespace module_list {

inline constexpr int kCapacity = 36;
inline constexpr int kColumns = 11;

// The grid's texts of an entry: manufacturer, name, cell type, Isc, Uoc, Impp, Umpp, Ppk,
// cTU, cTI, cTP.
std::array<QString, kColumns> RowTexts(const ModulRecTyp& entry, QChar decimal_point);

// An entry from a data sheet of the module database: texts cut to their fields, the power
// band from the tolerances, no series and the largest parallel resistance.
ModulRecTyp FromDataSheet(const ChosenModule& module);

// Appends `entry`; false when the list is full.
bool Add(ModulListenTyp& list, const ModulRecTyp& entry);

// Deletes the entry shown in grid row `row` (1-based), moving the later ones up; false when
// that row shows no entry.
bool Delete(ModulListenTyp& list, int row);

}  // namespace module_list
}  // namespace dravik
