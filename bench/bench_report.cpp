// The measurement report of the sample written as PDF: one report, and 100 appended into one
// file as the file browser writes them. The file size is reported as a counter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/main_window/main_diagram.h"
#include "app/reports/measurement_report.h"
#include "measurement/measurement_state.h"
#include "platform/main_window_services.h"
#include "platform/report/report_output.h"
#include "platform/text_catalog.h"

namespace {

using namespace dravik;

// Services for a run without windows: texts come from the catalog loaded from the resources, and
// every message dialog answers OK at once, so no run waits for input.
class CatalogServices final : public OffScreenServices {
 public:
  CatalogServices() { catalog.LoadResources(); }
  QString WindowText(QStringView window, QStringView id) const override {
    return catalog.WindowText(window, id);
  }
  int MessageDlg(const QString&, MsgDlgType, unsigned) override { return mrOk; }
  TextCatalog catalog;
};

struct Scene {
  Scene() {
    state.LoadFromFile(QStringLiteral(":/samples/Beispiel.SUI"), true, true);
    // All four Show flags are set, so the diagram carries every part they switch on.
    state.Show_MPP = state.Show_Nenn = state.Show_Legend = state.Show_Points = true;
    plot.SetSize(640, 420);
    diagram.CorrectSwitches();
    diagram.Fill();
    context.state = &state;
    context.diagram = &diagram;
    context.services = &services;
    context.remark = [] { return QStringLiteral("Bemerkung"); };
    context.data_folder = dir.path() + QStringLiteral("/");
  }
  CatalogServices services;
  // Members initialise in declaration order, so services exists before the state that receives it,
  // and state and plot exist before the diagram that is given them.
  MeasurementState state{&services};
  Tsp_XYPlot plot;
  MainDiagram diagram{plot, state, services};
  ReportContext context;
  QTemporaryDir dir;
};

void WriteReports(benchmark::State& bench, int reports) {
  // A new scene per benchmark, built before the loop, so only appending reports and writing the
  // PDF are timed.
  Scene scene;
  MeasurementReport report(scene.context);
  const QString path = scene.dir.filePath(QStringLiteral("report.pdf"));
  for (auto _ : bench) {
    // A fresh document in each iteration, so every iteration writes exactly `reports` reports and
    // the file is overwritten rather than grown.
    ReportDocument document;
    for (int i = 0; i < reports; ++i)
      report.AppendTo(document);
    QString error;
    if (!WriteReportPdf(document, path, error)) bench.SkipWithError(qPrintable(error));
  }
  // The size of the last file written, in units of 1024 bytes.
  bench.counters["KB"] = static_cast<double>(QFileInfo(path).size()) / 1024;
}

void BM_OneReportToPdf(benchmark::State& bench) {
  WriteReports(bench, 1);
}
BENCHMARK(BM_OneReportToPdf)->Unit(benchmark::kMillisecond);

void BM_HundredReportsIntoOnePdf(benchmark::State& bench) {
  WriteReports(bench, 100);
}
BENCHMARK(BM_HundredReportsIntoOnePdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
