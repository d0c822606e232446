#pragma once

#include <QPointer>
#include <QString>

#include "masterdata/modules/module_chooser.h"

class QWidget;

namespace dravik {

class HelpWindow;
class MainWindowServices;
class MeasurementState;
class TGetParamForm;
class TMainForm;
class TMessDatenListeForm;
class TextCatalog;

// The main window's calculator, point list and help: each window made on first use and kept
// for the run, a child of `parent`.
class DialogCommands {
 public:
  // `choose_module` is read when the calculator is first made.
  DialogCommands(MainWindowServices& services, MeasurementState& state, const TextCatalog& texts,
                 const ModuleChooser& choose_module, QWidget* parent);

  // "Serieninnenwiderstand Rs berechnen": the calculator on the measurement shown.
  void SerieninnenwiderstandRsberechnen1Click();
  // "Messdatenliste anzeigen": the measured points beside the main window.
  void Messdatenanzeigen1Click();
  // The help at `section`; "" for its start.
  void ShowHelp(const QString& section);
  // The windows that stay open beside the main window close with it.
  void CloseSideWindows();

  // The windows, once made.
  HelpWindow* Help() const;
  TGetParamForm* GetParamForm() const;
  TMessDatenListeForm* MessDatenListeForm() const;

 private:
  MainWindowServices& services_;
  MeasurementState& state_;
  const TextCatalog& texts_;
  const ModuleChooser& choose_module_;
  QWidget* parent_;
  QPointer<HelpWindow> help_;
  QPointer<TGetParamForm> get_param_;
  QPointer<TMessDatenListeForm> point_list_;
};

// "Optionen": the options dialog, then the port, the evaluation, the displays and the settings
// file taken up again.
void Optionen1Click(TMainForm& form);
// "Info": the about box.
void Info2Click(const TextCatalog& texts, QWidget* parent);
// "Im Internet nach Updates suchen": the update window; an update closes the program.
void ImInternetnachUpdatessuchen1Click(TMainForm& form);

}  // namespace dravik
