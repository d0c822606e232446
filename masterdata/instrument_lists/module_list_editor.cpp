/*
 * Turns rows of the module database into entries of the instrument's module list and keeps that
 * list packed from Data[0]. RowTexts formats one entry for the grid. FromDataSheet builds an entry
 * from a data sheet. Add writes at index AnzModule, and Delete closes the gap a removed entry
 * leaves. The count is written back as an 8-bit value.
 */
#include "masterdata/instrument_lists/module_list_editor.h"

#include <QSqlField>
#include <algorithm>
#include <cmath>

#include "measurement/number_format.h"

namespace dravik::module_list {

namespace {
// A field that is missing, not numeric, infinite or NaN reads as 0, so a gap in a data sheet gives
// a zero value in the entry.
double Number(const QSqlRecord& row, const char* field) {
  bool ok = false;
  const double value = row.value(QString::fromLatin1(field)).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

constexpr float kNoParallelResistanceEntry = 99999.9f;
}  // namespace

std::array<QString, kColumns> RowTexts(const ModulRecTyp& m, QChar point) {
  const auto f = [point](const char* format, float value) {
    return FormatFloat(QString::fromLatin1(format), value, point);
  };
  return {m.mHerst.Text(),      m.mName.Text(),       m.mTyp.Text(),       f("0.00", m.mIsc0),
          f("0.0", m.mUoc0),    f("0.00", m.mIm0),    f("0.0", m.mUm0),    f("0.0", m.mPpk),
          f("0.00000", m.mctU), f("0.00000", m.mctI), f("0.00000", m.mctP)};
}

ModulRecTyp FromDataSheet(const ChosenModule& module) {
  const QSqlRecord& row = module.row;
  ModulRecTyp m{};
  m.mHerst.SetText(module.ModHerst);
  m.mName.SetText(row.value(QStringLiteral("ModNam")).toString());
  m.mTyp.SetText(module.ModType);
  m.mIsc0 = static_cast<float>(Number(row, "Isc"));
  m.mUoc0 = static_cast<float>(Number(row, "Uoc"));
  m.mIm0 = static_cast<float>(Number(row, "Ipmax"));
  m.mUm0 = static_cast<float>(Number(row, "Upmax"));
  const double power = Number(row, "NomPow");
  const double plus = Number(row, "PlusTol");
  const double minus = Number(row, "MinTol");
  m.mPpk = static_cast<float>(power);
  // Tolerances are percentages added to 1: a power of 250 with PlusTol 5 gives Pmax (5/100+1)*250
  // = 262.5, and MinTol -3 gives Pmin 250*0.97 = 242.5. A zero tolerance leaves that bound at the
  // nominal power.
  m.mPmax = static_cast<float>(plus != 0 ? (plus / 100 + 1) * power : power);
  m.mPmin = static_cast<float>(minus != 0 ? power * (minus / 100 + 1) : power);
  m.mctU = static_cast<float>(Number(row, "cTU"));
  m.mctI = static_cast<float>(Number(row, "cTI"));
  m.mctP = static_cast<float>(Number(row, "cTP"));
  m.mRs = 0;
  m.mRp = kNoParallelResistanceEntry;
  return m;
}

bool Add(ModulListenTyp& list, const ModulRecTyp& entry) {
  const int count = list.AnzModule;
  // Full at kCapacity (36); the new entry goes to the index equal to the old count.
  if (count >= kCapacity) return false;
  list.Data[count] = entry;
  list.AnzModule = static_cast<std::uint8_t>(count + 1);
  return true;
}

bool Delete(ModulListenTyp& list, int row) {
  // The stored count is clamped to kCapacity so the loop never reaches past Data. Grid row 1 is
  // Data[0]: deleting row 2 of 4 copies Data[2] to Data[1] and Data[3] to Data[2], blanks Data[3]
  // and leaves a count of 3.
  const int count = std::min<int>(list.AnzModule, kCapacity);
  if (row < 1 || row > count) return false;
  for (int k = row; k < count; ++k)
    list.Data[k - 1] = list.Data[k];
  list.Data[count - 1] = ModulRecTyp{};
  list.AnzModule = static_cast<std::uint8_t>(count - 1);
  return true;
}

}  // namespace dravik::module_list
