/*
 * Lists the installed printers and runs the system print dialog, remembering the printer that was
 * confirmed.
 */
#include "app/main_window/report_printer.h"

#include <QPrintDialog>
#include <QPrinterInfo>

namespace dravik {

bool SystemReportPrinter::HasPrinter() const {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool SystemReportPrinter::Setup(QWidget* parent) {
  QPrinter printer;
  // Reopening the set-up preselects the earlier choice; an empty name leaves Qt's default.
  if (!name_.isEmpty()) printer.setPrinterName(name_);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The name changes only on acceptance, so a cancel keeps the previous printer.
  name_ = printer.printerName();
  return true;
}

}  // namespace dravik
