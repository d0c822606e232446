#pragma once

#include <QString>

namespace dravik {

class PagePrinter;
class ReportDocument;

// Writes the pages as a PDF/A-1b file (fonts embedded, creator "Dravik"). The file is replaced
// only when it was written whole; false with `error` (the reason) otherwise.
bool WriteReportPdf(const ReportDocument& document, const QString& path, QString& error);

// Prints the pages on the printer as it is set up, each page at its own size. False when the
// document is empty or the printer cannot be started.
bool PrintReport(const ReportDocument& document, PagePrinter& printer);

}  // namespace dravik
