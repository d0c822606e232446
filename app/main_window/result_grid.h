#pragma once

#include <QString>
#include <array>

#include "measurement/measurement_state.h"
#include "platform/main_window_services.h"

namespace dravik {

// The results grid of the main window: measured values, their translations to STC and NOCT
// and the comparison module's nominal values, as text. Rows and columns are logical numbers,
// whatever the user has moved or hidden.
inline constexpr int kResultRows = 17;
inline constexpr int kResultColumns = 5;

enum ResultColumn {
  kColTitles = 0,
  kColMeasured = 1,
  kColSTC = 2,
  kColNOCT = 3,
  kColReference = 4
};

enum ResultRow {
  kRowHeader = 0,
  kRowPmax = 1,
  kRowPrange = 2,
  kRowIpmax = 3,
  kRowUpmax = 4,
  kRowIsc = 5,
  kRowUoc = 6,
  kRowRs = 7,
  kRowRp = 8,
  kRowFF = 9,
  kRowIrradiance = 10,
  kRowTref = 11,
  kRowTmod = 12,
  kRowTamb = 13,
  kRowCtP = 14,
  kRowCtU = 15,
};

using ResultCells = std::array<std::array<QString, kResultColumns>, kResultRows>;  // [row][col]

// Every cell of the grid for `state`: headers, row titles (mini-HTML), values. Numbers are
// fixed-point with "." whatever the locale; "n.a." is the translated "CannotCalcVal".
ResultCells ResultGridTexts(const MeasurementState& state, const MainWindowServices& texts);

// The values of the reference column alone (rows 1..15), empty without a comparison module.
std::array<QString, kResultRows> ReferenceColumnTexts(const MeasurementState& state,
                                                      const MainWindowServices& texts);

// The hint of a row (none for the header row).
QString ResultRowHint(int row, const MainWindowServices& texts);

}  // namespace dravik
