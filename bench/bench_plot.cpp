// Drawing speed of the plot: 30 curves of 251 points with markers in the size of the report
// picture, against the same points drawn as bare polylines.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <memory>
#include <vector>

#include "plot/xy_line.h"
#include "plot/xy_plot.h"

namespace {

using dravik::Tsp_XYLine;
using dravik::Tsp_XYPlot;

// The image size used throughout; the pixel polylines below are computed at this size, so both
// benchmarks draw the curves at the same places.
constexpr int kWidth = 2048;
constexpr int kHeight = 930;
constexpr int kCurves = 30;
constexpr int kPoints = 251;

// An I-U curve of a module: flat, then falling steeply towards the open-circuit voltage.
double Current(double isc, double uoc, double u) {
  // At u = uoc the exponent is 0 and the current is 0; at u = 0 with uoc = 30 the exponent is -15,
  // so the current is isc times almost exactly 1. The divisor 2.0 sets how sharp the bend is.
  return isc * (1 - std::exp((u - uoc) / 2.0));
}

struct Scene {
  Scene() {
    plot.SetSize(kWidth, kHeight);
    QFont font = plot.Font();
    font.setPixelSize(32);
    plot.SetFont(font);
    for (dravik::Tsp_Axis* axis :
         {plot.LeftAxis(), plot.BottomAxis(), plot.RightAxis(), plot.TopAxis()}) {
      axis->SetMargin(60);
      axis->SetTicksCount(10);
    }
    plot.LeftAxis()->SetMinMax(0, 10);
    plot.BottomAxis()->SetMinMax(0, 45);
    for (int c = 0; c < kCurves; ++c) {
      auto line = std::make_unique<Tsp_XYLine>();
      line->SetPlot(&plot);
      line->SetLockInvalidate(true);
      // Hue steps of 12 over 30 curves run from 0 to 348, so every curve gets its own colour
      // within the valid hue range.
      line->LineAttr()->SetColor(QColor::fromHsv(c * 12, 255, 200));
      line->LineAttr()->SetWidth(2);
      line->PointAttr()->SetKind(dravik::ptCross);
      line->PointAttr()->SetVisible(true);
      line->PointAttr()->SetBorderColor(QColor::fromHsv(c * 12, 255, 120));
      // The last curve (c = 29) gets isc 9.8 and uoc 41.6, still inside the axis ranges 0..10 and
      // 0..45 set above.
      const double isc = 4 + c * 0.2;
      const double uoc = 30 + c * 0.4;
      for (int i = 0; i < kPoints; ++i) {
        // u runs from 0 to uoc in 250 equal steps; i = 250 gives exactly uoc, where the current is
        // 0.
        const double u = uoc * i / (kPoints - 1);
        line->AddXY(u, Current(isc, uoc, u));
      }
      lines.push_back(std::move(line));
    }
    // The same points in pixels, as the plot maps them.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The plot is drawn once at the benchmark size before V2P is asked, so the pixel positions are
    // those of a plot drawn at that size.
    plot.DrawPlot(&painter, kWidth, kHeight);
    for (const auto& line : lines) {
      QPolygon polygon;
      for (int i = 0; i < line->Count(); ++i) {
        polygon << QPoint(plot.BottomAxis()->V2P(line->GetX(i)),
                          plot.LeftAxis()->V2P(line->GetY(i)));
      }
      polylines.push_back(polygon);
    }
  }

  Tsp_XYPlot plot;
  std::vector<std::unique_ptr<Tsp_XYLine>> lines;
  std::vector<QPolygon> polylines;
};

// A function-local static: the 30 curves are built once, on first use, and shared by both
// benchmarks, so building them is outside every timed loop.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_PlotDrawPlot(benchmark::State& state) {
  Scene& scene = TheScene();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // A new painter in each iteration, so each drawing is one full paint pass on the image.
    QPainter painter(&image);
    scene.plot.DrawPlot(&painter, kWidth, kHeight);
  }
  // Items are points: 30 × 251 = 7530 per iteration.
  state.SetItemsProcessed(state.iterations() * kCurves * kPoints);
}
BENCHMARK(BM_PlotDrawPlot)->Unit(benchmark::kMillisecond);

void BM_PlainPolylines(benchmark::State& state) {
  Scene& scene = TheScene();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  for (auto _ : state) {
    QPainter painter(&image);
    for (std::size_t c = 0; c < scene.polylines.size(); ++c) {
      // The pen comes from each curve's line attributes, so colour and width match the plot;
      // markers and axes are left out, and that is the difference the two benchmarks show.
      painter.setPen(scene.lines[c]->LineAttr()->Pen());
      painter.drawPolyline(scene.polylines[c]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCurves * kPoints);
}
BENCHMARK(BM_PlainPolylines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Only when unset: the offscreen platform lets the benchmarks run without a display, while a
  // platform the caller chose is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Created before any benchmark runs, since building the scene and painting on a QImage need the
  // GUI application.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the run with 1 before any benchmark starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
