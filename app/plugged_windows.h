#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

namespace dravik {

class BatchReports;
class CustomerChoosers;
class DialogCommands;
class FileCommands;
class ModuleDatabase;
class ReportCommands;
class TDM1;
class TMainForm;

// The composition of the program: makes the command objects of every family of windows
// (files, reports, dialogs, instrument, measuring) and the shared customer and module
// databases, binds each command of the main window's menus and tool bars to its family and
// fills the main window's seams. Made after the main window and its data module, before the
// first showing; lives as long as the main window.
class PluggedWindows {
 public:
  // `open_url` opens a web address with the desktop (replaced in tests).
  PluggedWindows(TMainForm& form, TDM1& dm, std::function<bool(const QUrl&)> open_url);
  ~PluggedWindows();
  PluggedWindows(const PluggedWindows&) = delete;
  PluggedWindows& operator=(const PluggedWindows&) = delete;

  // Opening, saving, exporting and the master-data commands.
  FileCommands& Files() { return *files_; }
  // The reports and the outputs of the diagram.
  ReportCommands& Reports() { return *reports_; }
  // The calculator, the point list and the help.
  DialogCommands& Dialogs() { return *dialogs_; }
  CustomerChoosers& Choosers() { return *customer_choosers_; }

 private:
  void BindReports(TMainForm& form);
  void BindDialogs(TMainForm& form);
  void BindInstrument(TMainForm& form);

  QObject bound_;  // the menu items call the families' commands while it lives
  std::unique_ptr<CustomerChoosers> customer_choosers_;
  std::unique_ptr<ModuleDatabase> module_database_;
  std::unique_ptr<FileCommands> files_;
  std::unique_ptr<ReportCommands> reports_;
  std::unique_ptr<BatchReports> batch_reports_;
  std::unique_ptr<DialogCommands> dialogs_;
};

}  // namespace dravik
