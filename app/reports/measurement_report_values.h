#pragma once

#include <QLocale>
#include <QString>

namespace dravik {

class MainWindowServices;
class MeasurementState;

// What the measurement report's values are made of besides the measurement.
struct MeasurementReportInputs {
  const MeasurementState& state;
  const MainWindowServices& texts;  // the main window's table in the active language
  QString remark;                   // the remark box's text
  QString current_file;             // CurrentFileName
  QString report_firma;             // the company line of the settings
  QLocale locale;                   // the decimal separator of the numbers
};

// The value of the report variable `name` (without regard to case): numbers with their units
// and the locale's decimal separator, "n.a." or "-" where a value cannot be formed, texts as
// typed, labels in the active language; "?" for a name the report does not know.
QString MeasurementReportValue(const MeasurementReportInputs& in, const QString& name);

}  // namespace dravik
