#pragma once

#include <QString>

namespace dravik {

class MainWindowServices;
class MeasurementState;

// What the labels of the main window show for a measurement: the instrument, sensor, date
// and file at the bottom, the project, and the comparison module above the results grid.
struct DisplayLabels {
  QString serial_number;  // Lbl_KYVO
  QString sensor;         // Lbl_Sens
  QString date;           // Lbl_Datum
  QString file;           // Lbl_File: shortened to 70 characters
  QString file_hint;      // its hint: the whole name
  QString file_short;     // Label2 under the diagram: shortened to 50 characters
  QString customer;       // Lbl_CustNam
  QString plant;          // Lbl_Plant
  QString part;           // Lbl_Part
};

// A text field counts as set when it compares greater than a single blank; unset file name,
// customer, plant and part show "-".
DisplayLabels MeasurementLabels(const MeasurementState& state);

// The comparison-module labels: captions, and values ("-" and empty counts when cleared).
struct ModuleLabels {
  QString module_caption;    // Lbl_ModulTxt
  QString maker_caption;     // Lbl_HerstTxt
  QString cell_caption;      // Lbl_ZelltypTxt
  QString series_caption;    // Lbl_ModsSerTxt
  QString parallel_caption;  // Lbl_ModsParTxt
  QString module = QStringLiteral("-");
  QString maker = QStringLiteral("-");
  QString cell_type = QStringLiteral("-");
  QString series = QStringLiteral("-");
  QString parallel = QStringLiteral("-");
};

// The labels with no comparison module.
ModuleLabels ClearedModuleLabels(const MainWindowServices& texts);
// The labels of the measurement's comparison module.
ModuleLabels ComparisonModuleLabels(const MeasurementState& state, const MainWindowServices& texts);

// The remark of the record as the memo shows it (lines split at CR LF).
QString RemarkForDisplay(const MeasurementState& state);

}  // namespace dravik
