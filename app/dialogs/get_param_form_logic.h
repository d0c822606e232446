#pragma once

#include <QLocale>
#include <QString>

#include "masterdata/modules/module_chooser.h"
#include "platform/main_window_services.h"

namespace dravik {

class MeasurementState;

// The series-resistance calculator without its window: four data-sheet values of one module
// as typed, the modules in series and in parallel, and Rs, Rp and the fill factor of the array
// from the effective-curve model.
class GetParamFormLogic {
 public:
  explicit GetParamFormLogic(MainWindowServices& services, QLocale locale = QLocale());

  // The inputs as shown in their boxes.
  QString UocEdit, IscEdit, UmppEdit, IMppEdit;
  QString EditModulName;
  int AnzModSerEdit = 1, AnzModParEdit = 1;
  // The results as shown: "-" until calculated and after a failure.
  QString RsLabel = QStringLiteral("-"), RpLabel = QStringLiteral("-"),
          FFLabel = QStringLiteral("-");

  // One module of the last successful calculation; 0 before.
  double xFF = 0, xRs = 0, xRp = 0;
  int AnzModuleSer = 1, AnzModulePar = 1;

  // Fills the inputs from the STC values of a measurement that has a peak power.
  void TakeMeasurement(const MeasurementState& state);
  // Fills the inputs and the name from a module of the database.
  void TakeModule(const ChosenModule& module);
  // Calculates; false (with "-" in the results, or "CannotCalcRs" where the model fails) when
  // an input is no number or the model cannot be built.
  bool CalcRsBtnClick();
  // Calculates, then the clipboard's text: a header line, CR LF, one data line ending in TAB.
  QString Button1Text();

 private:
  QString Fixed(double value, int decimals) const;
  void ClearResults();

  MainWindowServices& services_;
  QLocale locale_;
};

}  // namespace dravik
