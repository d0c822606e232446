/*
 * Supplies the system printer that printouts go to: its printable page size in printer pixels and
 * the set-up dialog in which the user picks printer, paper and orientation.
 */
#include "platform/report/page_printer.h"

#include <QPrintDialog>
#include <QPrinterInfo>

namespace dravik {

// The paint rectangle at the printer's own resolution excludes the page margins.
QSize PagePrinter::PageSizePixels() {
  QPrinter& printer = Printer();
  return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

SystemPagePrinter::SystemPagePrinter() : printer_(QPrinter::HighResolution) {}

bool SystemPagePrinter::HasPrinter() const {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool SystemPagePrinter::Setup(QWidget* parent) {
  QPrintDialog dialog(&printer_, parent);
  // Printing to a file and choosing a selection, a page range or the current page are switched
  // off.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace dravik
