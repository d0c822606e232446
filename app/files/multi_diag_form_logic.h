#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "app/files/file_reader_services.h"
#include "measurement/measurement_state.h"
#include "plot/xy_line.h"
#include "plot/xy_plot.h"

namespace dravik {

// The colour of curve `series` (1..30): thirty colours, none white or too pale to see.
QColor MultiDiagColor(int series);

// The legend box of `rows` rows of height `row_height` whose widest text is `widest`, at the
// top right of `field`; nothing when it does not fit into the field.
std::optional<QRect> MultiDiagLegendBox(const PlotRect& field, int rows, int widest,
                                        int row_height);

// The multi-curve diagram without its window: up to 30 files read into a measurement state of
// its own, one line series each, on the window's plot and on a hidden large plot that the
// clipboard and the printout use.
class TMultiDiagLogic {
 public:
  static constexpr int kMaxCurves = 30;
  static constexpr int kLargeWidth = 1000;
  static constexpr int kLargeHeight = 650;

  // `plot` is the window's plot.
  TMultiDiagLogic(MainWindowServices& main, Tsp_XYPlot& plot);
  ~TMultiDiagLogic();

  // Reads the files (at most 30) and fills the series and the axis ranges.
  void Load(const QStringList& files);
  // Draws the series on `plot` (the window's or the large one).
  void Show(Tsp_XYPlot& plot);

  Tsp_XYPlot& Plot() { return plot_; }                                           // sp_XYPlot1
  Tsp_XYPlot& LargePlot() { return large_; }                                     // sp_XYPlot2
  Tsp_XYLine& Kurve(int i) { return *kurve_[static_cast<std::size_t>(i - 1)]; }  // 1..30
  int AnzKurven() const { return files_.size(); }
  bool AnyCurveShown() const;

  bool Show_Legend = false;
  bool PointsShown() const;
  void TogglePoints();
  void ToggleLegend() { Show_Legend = !Show_Legend; }

  // The plot moved onto the large plot, as the clipboard and the printer take it.
  void MoveToLarge();
  void MoveBack();
  void CopyToClipboard();

  void DrawLegendTable(Tsp_XYPlot& plot) const;
  QString Text(QStringView id) const;

 private:
  void Configure(Tsp_XYPlot& plot, bool large);

  MainWindowServices& main_;
  FileReaderServices reader_services_;
  MeasurementState state_;
  Tsp_XYPlot& plot_;
  Tsp_XYPlot large_;
  std::array<std::unique_ptr<Tsp_XYLine>, kMaxCurves> kurve_;
  QStringList files_;
  double umax_ = 1, imax_ = 1;
};

}  // namespace dravik
