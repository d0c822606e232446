#pragma once

#include <QPrinter>
#include <QString>

class QWidget;

namespace dravik {

// The printer the measurement report goes to for the rest of the run, chosen by the main
// window's printer set-up. The program uses the system's printers; tests give their own.
class ReportPrinter {
 public:
  virtual ~ReportPrinter() = default;
  // Whether any printer is installed.
  virtual bool HasPrinter() const = 0;
  // The printer set-up dialog; true when confirmed (the printer chosen is kept).
  virtual bool Setup(QWidget* parent) = 0;
  // The printer the report prints on; "" for the system's default.
  virtual QString PrinterName() const = 0;
};

class SystemReportPrinter final : public ReportPrinter {
 public:
  bool HasPrinter() const override;
  bool Setup(QWidget* parent) override;
  QString PrinterName() const override { return name_; }

 private:
  QString name_;
};

}  // namespace dravik
