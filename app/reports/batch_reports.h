#pragma once

#include <memory>

#include "app/files/list_files_logic.h"
#include "app/reports/report_context.h"
#include "platform/report/report_document.h"

namespace dravik {

class MainDiagram;
class MeasurementReport;
class Tsp_XYPlot;

// The measurement reports of many files, printed or written as one document without a preview
// (the file browser's batches). Each measurement is drawn by a diagram of its own, so the
// window's measurement and diagram stay as they are.
class BatchReports {
 public:
  // Texts, settings, printer and folders as the main window's reports have them.
  explicit BatchReports(const ReportContext& main_context);
  ~BatchReports();

  BatchReportHooks Hooks();
  const ReportDocument& Document() const { return document_; }

 private:
  bool ChoosePrinter();
  void Prepare(MeasurementState& state, bool append);
  bool Print();
  bool ExportPdf(const QString& file);

  ReportContext context_;
  ReportDocument document_;
  std::unique_ptr<Tsp_XYPlot> plot_;
  std::unique_ptr<MainDiagram> diagram_;
  MeasurementState* diagram_state_ = nullptr;
  std::unique_ptr<MeasurementReport> report_;
};

}  // namespace dravik
