#pragma once

#include <QUrl>
#include <functional>
#include <memory>

namespace dravik {

class BatchReports;
class CustomerChoosers;
class ModuleDatabase;
class TDM1;
class TMainForm;

// The windows of every family plugged into the main window's seams and hooks: the customer
// and module databases, the file windows with the browser's batch reports, the save command of
// "save as". Made after the main window and its data module, before the first showing; lives
// as long as the main window.
class PluggedWindows {
 public:
  // `open_url` opens a web address with the desktop (replaced in tests).
  PluggedWindows(TMainForm& form, TDM1& dm, std::function<bool(const QUrl&)> open_url);
  ~PluggedWindows();
  PluggedWindows(const PluggedWindows&) = delete;
  PluggedWindows& operator=(const PluggedWindows&) = delete;

 private:
  std::unique_ptr<CustomerChoosers> customer_choosers_;
  std::unique_ptr<BatchReports> batch_reports_;
  std::unique_ptr<ModuleDatabase> module_database_;
};

}  // namespace dravik
