#pragma once

#include <QString>
#include <functional>

#include "masterdata/exports/export_file_types.h"
#include "masterdata/modules/module_chooser.h"

namespace dravik {

class CustomerChoosers;

// The windows that the main window's commands open and that other families of windows
// provide. Each is plugged in when the main window is made; a command whose window is not
// plugged in stays disabled.
struct WindowSeams {
  ModuleChooser choose_module;  // the module database as a chooser
  // Shows the measurement file browser beside the main window, on the folder given.
  std::function<void(const QString& data_dir)> show_file_browser;
  // Shows the thumbnail gallery modally on the folder given; the file chosen, "" for none.
  std::function<QString(const QString& data_dir)> choose_from_gallery;
  // Shows the measurement dialog (single and continuous measurements).
  std::function<void()> open_measurement_dialog;
  // Exports one measurement; the measurement dialog exports through it.
  SingleSetExporter export_single_set;
  // Shows the customer database; true when it closed with OK.
  std::function<bool()> edit_customer_database;
  // The customer, plant and part choosers every window shares, so that each opens where the
  // last choice was made; none without a customer database.
  CustomerChoosers* customer_choosers = nullptr;
  // At the first showing, once every seam is plugged in: binds the commands whose windows
  // depend on the seams.
  std::function<void()> at_first_showing;
  // Asks whether unsaved work is saved first; false when the user cancelled or the save failed.
  std::function<bool()> save_question;
  // The main window closes: so do the windows that stay open beside it (help, point list).
  std::function<void()> close_side_windows;
};

}  // namespace dravik
