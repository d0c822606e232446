#pragma once

#include <QRectF>
#include <QString>
#include <optional>

#include "app/reports/report_context.h"
#include "platform/report/report_document.h"
#include "platform/report/report_layout.h"

namespace dravik {

// The measurement report of the measurement shown: its layout (built in, or the user's
// "Protokoll.xml" in the data folder, which once read stays in use for the run), its
// variables, the diagram and the company logo. The file browser appends such reports to print
// or write many at once.
class MeasurementReport {
 public:
  static constexpr double kLogoRight = 178;    // mm from the left margin
  static constexpr double kLogoHeight = 22.5;  // mm

  // `context` outlives the report.
  explicit MeasurementReport(const ReportContext& context);

  // The report command: layout, preview at 100 %; the preview closes after printing.
  void ListeDrucken();

  // Appends the report of the measurement shown. False when the user's layout cannot be read
  // ("ErrCreatingProt" with the file, line and reason shown); nothing is appended then.
  bool AppendTo(ReportDocument& document);

  // True when no logo is chosen or the chosen file exists; otherwise "LogoNotFound".
  bool CheckLogoExists();

  // The user's layout file.
  QString UserLayoutPath() const;
  bool UsesUserLayout() const { return user_layout_.has_value(); }

  // The answers of the report: variables, pictures "Bild1" (and "Kennlinie") and "Logo".
  ReportCallbacks Callbacks();
  std::optional<ReportPicture> Logo() const;

 private:
  const ReportLayout* Layout();

  const ReportContext& context_;
  ReportLayout built_in_;
  std::optional<ReportLayout> user_layout_;
};

// The file `path` names, where its name may differ in letter case ("Report-Logo.BMP" found as
// "report-logo.bmp"); empty when there is none.
QString ExistingFileIgnoringCase(const QString& path);

// The PDF proposed for a report of the measurement file `file`: its folder and name with ".pdf";
// without a file the data folder and no name.
QString ReportPdfName(const QString& file);

// Shows `document` in the report preview as the context says (modal by default).
void ShowReportPreview(const ReportContext& context, const ReportDocument& document,
                       bool page_width, bool close_after_print, const QString& export_name);

}  // namespace dravik
