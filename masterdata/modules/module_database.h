#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "masterdata/modules/modul_edit_logic.h"
#include "masterdata/modules/module_chooser.h"

namespace dravik {

class TDM1;
class TModulDB1Form;

// The module database window of the program: made on first use and kept for the run, one for
// every caller.
class ModuleDatabase {
 public:
  ModuleDatabase(TDM1& dm, MainWindowServices& services, ModulEditHooks hooks,
                 QWidget* parent = nullptr);
  ~ModuleDatabase();
  ModuleDatabase(const ModuleDatabase&) = delete;
  ModuleDatabase& operator=(const ModuleDatabase&) = delete;

  // The window; null (after "MissingCustDB") while the database is closed.
  TModulDB1Form* ModulDB1Form();
  // Shows the window modally (the caller has shown the wait window, which is hidden here at
  // the end whatever happened); the module chosen with OK.
  std::optional<ChosenModule> Choose();
  // Choose, as the main window's seam takes it.
  ModuleChooser Chooser();

 private:
  TDM1& dm_;
  MainWindowServices& services_;
  ModulEditHooks hooks_;
  QPointer<QWidget> parent_;
  QPointer<TModulDB1Form> form_;
};

}  // namespace dravik
