#pragma once

#include <QString>
#include <memory>

#include "app/reports/report_context.h"
#include "platform/report/report_layout.h"

namespace dravik {

class MeasurementReport;
class PagePrinter;
class TAnalyseForm;

// The report and output commands of the main window, over what they need of it.
class ReportCommands {
 public:
  explicit ReportCommands(ReportContext context);
  ~ReportCommands();

  // What the commands work with; tests put their printer and preview here.
  ReportContext& Context() { return context_; }
  MeasurementReport& Report() { return *report_; }

  // The printer the reports go to for the run, chosen by the printer set-up ("Drucker-
  // einrichtung"); it becomes the context's printer.
  void SetReportPrinter(std::unique_ptr<PagePrinter> printer);
  PagePrinter* ReportPrinter1() const { return own_printer_.get(); }
  void Druckereinrichtung2Click();

  // "Bericht" and "Drucken": the measurement report.
  void ListeDrucken();

  // "Analyse": the analysis report against the comparison module.
  void AnalyseBtnClick();
  TAnalyseForm* AnalyseForm() const { return analyse_form_.get(); }

  // Outputs of the diagram.
  void InZwischenablage1Click();          // picture to the clipboard
  void Diagrammdrucken1Click();           // printout
  void STCKurveinDateischreiben1Click();  // STC curve as a text file

 private:
  ReportContext context_;
  std::unique_ptr<PagePrinter> own_printer_;
  std::unique_ptr<MeasurementReport> report_;
  std::unique_ptr<TAnalyseForm> analyse_form_;  // created at the first analysis
  ReportLayout analysis_layout_;
  QString stc_file_name_ = QStringLiteral("Kennlinie");  // the save dialog's last name
};

}  // namespace dravik
