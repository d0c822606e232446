#pragma once

#include <QString>
#include <memory>

#include "app/reports/report_context.h"
#include "platform/report/report_layout.h"

namespace dravik {

class MeasurementReport;
class TAnalyseForm;

// The report and output commands of the main window, over what they need of it.
class ReportCommands {
 public:
  explicit ReportCommands(ReportContext context);
  ~ReportCommands();

  // What the commands work with; tests put their printer and preview here.
  ReportContext& Context() { return context_; }
  MeasurementReport& Report() { return *report_; }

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
  std::unique_ptr<MeasurementReport> report_;
  std::unique_ptr<TAnalyseForm> analyse_form_;  // created at the first analysis
  ReportLayout analysis_layout_;
  QString stc_file_name_ = QStringLiteral("Kennlinie");  // the save dialog's last name
};

}  // namespace dravik
