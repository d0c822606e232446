/*
 * Collects the measurement reports of many files into one ReportDocument, which can then be
 * printed or written as a PDF. The file browser drives it through the hooks in a fixed order:
 * choose a printer, call Prepare once for each file, then print or export. Prepare draws each
 * measurement on a private plot and diagram and appends its report. The window's measurement and
 * diagram are not used. The copied context points at the file being prepared between calls, and
 * the one MeasurementReport reads it through that copy.
 */
#include "app/reports/batch_reports.h"

#include "app/main_window/main_diagram.h"
#include "app/reports/measurement_report.h"
#include "measurement/defines.h"
#include "measurement/measurement_state.h"
#include "platform/gui/widget_prompt_service.h"
#include "platform/main_window_services.h"
#include "platform/report/page_printer.h"
#include "platform/report/report_output.h"
#include "plot/xy_plot.h"

namespace dravik {

// The copy drops the window's measurement and diagram, which Prepare sets for each file. The
// remark is read from whichever state is current when it is asked for, so one report object serves
// every file.
BatchReports::BatchReports(const ReportContext& main_context) : context_(main_context) {
  context_.state = nullptr;
  context_.diagram = nullptr;
  context_.remark = [this] {
    return context_.state != nullptr ? RemarkText(context_.state->MessDaten02) : QString();
  };
  report_ = std::make_unique<MeasurementReport>(context_);
}

BatchReports::~BatchReports() = default;

// The hooks capture this, so they must not be called after this BatchReports is gone.
BatchReportHooks BatchReports::Hooks() {
  BatchReportHooks hooks;
  hooks.choose_printer = [this] { return ChoosePrinter(); };
  hooks.prepare = [this](MeasurementState& state, bool append) { Prepare(state, append); };
  hooks.print = [this] { return Print(); };
  hooks.export_pdf = [this](const QString& file) { return ExportPdf(file); };
  return hooks;
}

bool BatchReports::ChoosePrinter() {
  if (context_.printer == nullptr) return false;
  if (!context_.printer->HasPrinter()) {
    MainWindowServices& t = *context_.services;
    t.MessageDlg(t.GetTextOrDefault(u"NoPrinter"), MsgDlgType::Error, mbOK);
    return false;
  }
  // Over the window that prints: the browser for its batch.
  return context_.printer->Setup(AskingWindow(context_.window));
}

void BatchReports::Prepare(MeasurementState& state, bool append) {
  // A call without append starts a new document, so the first file of a batch drops what an
  // earlier batch left in it.
  if (!append) document_ = ReportDocument();
  // A new diagram is built only when the state object changes. Preparing the same state again
  // reuses its series and only refills them.
  if (diagram_state_ != &state) {
    // The old diagram was built over *plot_, so it is released before that plot is replaced.
    diagram_.reset();
    plot_ = std::make_unique<Tsp_XYPlot>();
    plot_->SetSize(640, 420);  // never shown: the report draws on the diagram's large plot
    diagram_ = std::make_unique<MainDiagram>(*plot_, state, *context_.services);
    diagram_->InitSeries();
    diagram_state_ = &state;
  }
  // Switches and series are refreshed on every call, also for a reused diagram.
  diagram_->CorrectSwitches();
  diagram_->Fill();
  context_.state = &state;
  context_.diagram = diagram_.get();
  // The pictures are recorded as each report is appended: the next file changes none of them.
  report_->AppendTo(document_);
}

// Without a printer in the context nothing is printed and the result is false.
bool BatchReports::Print() {
  return context_.printer != nullptr && PrintReport(document_, *context_.printer);
}

// The error text is not passed on; the hook only learns whether the write succeeded.
bool BatchReports::ExportPdf(const QString& file) {
  QString error;
  return WriteReportPdf(document_, file, error);
}

}  // namespace dravik
