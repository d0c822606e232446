/*
 * Helpers for printed output: a page printer that writes high-resolution A4 PDF to a file, with a
 * scriptable set-up step, and a runner for the poppler command-line tools that returns their
 * standard output as text.
 */
#pragma once

#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/page_printer.h"

namespace dravik::testing {

// A printer that writes a PDF file; its set-up dialog is a script.
class PdfPagePrinter : public PagePrinter {
 public:
  explicit PdfPagePrinter(const QString& file) : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(file);
    printer_.setPageSize(QPageSize(QPageSize::A4));
  }
  bool HasPrinter() const override { return available; }
  QPrinter& Printer() override { return printer_; }
  QString PrinterName() const override { return QStringLiteral("PDF"); }
  bool Setup(QWidget*) override {
    ++setups;
    // Without a script, set-up succeeds; each call is counted either way.
    return on_setup ? on_setup(printer_) : true;
  }

  bool available = true;
  int setups = 0;
  std::function<bool(QPrinter&)> on_setup;

 private:
  QPrinter printer_;
};

// The standard output of a poppler tool (pdfinfo, pdffonts, pdftotext) run on `args`.
inline QString RunPdfTool(const QString& program, const QStringList& args) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) {
    // A missing tool fails the test but returns empty text, so the caller keeps running.
    ADD_FAILURE() << program.toStdString() << " is missing (poppler-utils)";
    return {};
  }
  QProcess process;
  process.start(path, args);
  if (!process.waitForFinished(60000)) ADD_FAILURE() << program.toStdString() << " did not finish";
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString& file) {
  // -layout keeps the page's column positions, and "-" sends the text to standard output, where
  // RunPdfTool reads it.
  return RunPdfTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

}  // namespace dravik::testing
