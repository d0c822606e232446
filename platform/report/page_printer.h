#pragma once

#include <QPrinter>
#include <QSize>
#include <QString>

class QWidget;

namespace dravik {

// The printer that printouts go to (reports, the plot). The program uses the system's
// printers; tests use a printer that writes a PDF file.
class PagePrinter {
 public:
  virtual ~PagePrinter() = default;
  // Whether any printer is installed.
  virtual bool HasPrinter() const = 0;
  virtual QPrinter& Printer() = 0;
  virtual QString PrinterName() const = 0;
  // The printer set-up dialog (printer, paper, orientation); true when confirmed.
  virtual bool Setup(QWidget* parent) = 0;

  // The printable area of a page in printer pixels.
  QSize PageSizePixels();
};

class SystemPagePrinter final : public PagePrinter {
 public:
  SystemPagePrinter();
  bool HasPrinter() const override;
  QPrinter& Printer() override { return printer_; }
  QString PrinterName() const override { return printer_.printerName(); }
  bool Setup(QWidget* parent) override;

 private:
  QPrinter printer_;
};

}  // namespace dravik
