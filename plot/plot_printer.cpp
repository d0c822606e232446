/*
 * Gives the printable page size in device pixels and, through the system printer, reports whether
 * any printer is installed and runs the print dialog.
 */
#include "plot/plot_printer.h"

#include <QPrintDialog>
#include <QPrinterInfo>

namespace dravik {

QSize PlotPrinter::PageSizePixels() {
  QPrinter& printer = Printer();
  return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

SystemPlotPrinter::SystemPlotPrinter() : printer_(QPrinter::HighResolution) {}

bool SystemPlotPrinter::HasPrinter() const {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool SystemPlotPrinter::Setup(QWidget* parent) {
  QPrintDialog dialog(&printer_, parent);
  // Only whole printouts on a real printer are offered, so file output and page choices are
  // hidden.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace dravik
