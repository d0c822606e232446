// The display of one measurement as the batch operations repeat it: the results grid's texts
// and the refill of the diagram's seven series, then a drawing of the diagram at screen size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "app/main_window/main_diagram.h"
#include "app/main_window/result_grid.h"
#include "measurement/measurement_state.h"

namespace {

// The sample measurement as it is compiled into the program.
const QString kSample = QStringLiteral(":/samples/Beispiel.SUI");

struct Scene {
  Scene() {
    plot.SetSize(620, 480);
    if (!state.LoadFromFile(kSample, true, true)) qFatal("the sample measurement cannot be read");
    state.Show_MPP = state.Show_PGraph = state.Show_STCGraph = state.Show_Nenn = true;
    state.Show_Legend = state.Show_Points = true;
  }
  dravik::SilentServices services;
  dravik::MeasurementState state{&services};
  dravik::Tsp_XYPlot plot;
  dravik::MainDiagram diagram{plot, state, services};
};

void BM_GridTexts(benchmark::State& run) {
  Scene scene;
  for (auto _ : run)
    benchmark::DoNotOptimize(dravik::ResultGridTexts(scene.state, scene.services));
}
BENCHMARK(BM_GridTexts)->Unit(benchmark::kMicrosecond);

void BM_DiagramFill(benchmark::State& run) {
  Scene scene;
  for (auto _ : run) {
    scene.diagram.CorrectSwitches();
    scene.diagram.Fill();
  }
}
BENCHMARK(BM_DiagramFill)->Unit(benchmark::kMicrosecond);

void BM_DiagramFillAndDraw(benchmark::State& run) {
  Scene scene;
  QImage image(scene.plot.Width(), scene.plot.Height(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : run) {
    scene.diagram.CorrectSwitches();
    scene.diagram.Fill();
    QPainter painter(&image);
    scene.plot.DrawPlot(&painter, image.width(), image.height());
  }
}
BENCHMARK(BM_DiagramFillAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
