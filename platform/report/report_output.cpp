#include "platform/report/report_output.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/page_printer.h"
#include "platform/report/report_document.h"
#include "platform/whole_file_writer.h"

namespace dravik {

namespace {

QPageSize PageSizeOf(const ReportPage& page) {
  return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

bool WriteReportPdf(const ReportDocument& document, const QString& path, QString& error) {
  if (document.PageCount() == 0) {
    error = QStringLiteral("no pages");
    return false;
  }
  WholeFileWriter file(path);
  if (!file.Open()) {
    error = file.ErrorString();
    return false;
  }
  {
    QPdfWriter writer(&file.Device());
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setCreator(QStringLiteral("Dravik"));
    writer.setTitle(document.Title());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(PageSizeOf(document.Pages().front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
      file.Cancel();
      error = QStringLiteral("the PDF writer cannot start");
      return false;
    }
    const double dots_per_mm = writer.resolution() / 25.4;
    for (int i = 0; i < document.PageCount(); ++i) {
      if (i > 0) {
        writer.setPageSize(PageSizeOf(document.Pages()[static_cast<std::size_t>(i)]));
        writer.newPage();
      }
      document.PaintPage(painter, i, dots_per_mm);
    }
    painter.end();
  }
  if (!file.Commit()) {
    error = file.ErrorString();
    return false;
  }
  return true;
}

bool PrintReport(const ReportDocument& document, PagePrinter& printer) {
  if (document.PageCount() == 0) return false;
  QPrinter& device = printer.Printer();
  device.setDocName(document.Title());
  device.setFullPage(true);
  device.setPageSize(PageSizeOf(document.Pages().front()));
  device.setPageOrientation(QPageLayout::Portrait);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double dots_per_mm = device.resolution() / 25.4;
  for (int i = 0; i < document.PageCount(); ++i) {
    if (i > 0) {
      device.setPageSize(PageSizeOf(document.Pages()[static_cast<std::size_t>(i)]));
      device.newPage();
    }
    document.PaintPage(painter, i, dots_per_mm);
  }
  return painter.end();
}

}  // namespace dravik
