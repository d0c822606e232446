#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "plot/xy_line.h"
#include "plot/xy_plot.h"

namespace dravik {

class MainWindowServices;
class MeasurementState;

// How the curves look in an output of the diagram; 0 keeps what the window shows.
struct DiagramOutputStyle {
  int line_width = 0;     // every moved curve
  int marker_size = 0;    // the moved curves' markers, or only the measured curve's
  int marker_border = 0;  // (measured_markers_only)
  bool measured_markers_only = false;
};

// The main window's diagram without the window: the seven curve series, how they are filled
// from the measurement state and the display switches, the legend box and the MPP texts drawn
// after the plot, the tick labels, and the hit test of the measured curve.
//
// The series belong to the diagram; they are drawn on the window's plot (`sp_XYPlot1`) and,
// for a moment, on the never shown large plot `sp_XYPlot2` that pictures and printouts use.
class MainDiagram {
 public:
  // Series numbers, in the plots' drawing (and legend) order.
  enum SeriesNo {
    kMeasured = 1,  // sp_XYLine1: measured points
    kPower,         // sp_XYLine2: U * I of the measured points, right axis
    kModel,         // sp_XYLine3: model curve at the measured conditions
    kSTC,           // sp_XYLine4: curve at STC
    kMPP,           // sp_XYLine5: mark of the maximum power point
    kNominal,       // sp_XYLine6: nominal curve of the comparison module
    kNOCT,          // sp_XYLine7: curve at NOCT conditions
  };
  static constexpr int kSeriesCount = 7;
  static constexpr int kOutputSeries = 6;  // the outputs' curves: all but the NOCT curve
  static constexpr int kLargeWidth = 2048;
  static constexpr int kLargeHeight = 930;

  // `plot` is the window's plot; texts come from `services` (main window's table).
  MainDiagram(Tsp_XYPlot& plot, MeasurementState& state, const MainWindowServices& services);
  ~MainDiagram();
  MainDiagram(const MainDiagram&) = delete;
  MainDiagram& operator=(const MainDiagram&) = delete;

  Tsp_XYPlot& Plot() const { return plot_; }
  Tsp_XYPlot& LargePlot() const { return *large_; }
  Tsp_XYLine& Series(int number) const;  // 1..7

  // Legends and axis captions as the window is first shown: every series inactive, the
  // measured one active only when the record holds points.
  void InitSeries();
  void SetLegendsAndCaptions(const QString& nominal_legend, const QString& noct_legend);

  // Turns the display switches into what can be shown: no model or STC curve without
  // calculation, no nominal curve without a comparison module, no legend without points.
  void CorrectSwitches() const;

  // Refills the series and the axis ranges from the measurement and the switches (after
  // CorrectSwitches); the plot repaints once at the end.
  void Fill();

  // Drawn after the plot has drawn itself, on its drawing canvas: the legend box and the MPP
  // texts, in a font of `font_size` points.
  void PlotDrawEnd(Tsp_XYPlot& plot, int font_size, int pen_width) const;
  void DrawLegendTable(Tsp_XYPlot& plot, int font_size) const;

  // Whether pixel (x, y) of the window's plot lies on the measured curve (5 px tolerance).
  bool MeasuredCurveHit(int x, int y) const;
  // Line width of the measured curve: 5 while the mouse is on it, else 2.
  void HighlightMeasuredCurve(bool on);

  // The large plot with the window plot's ranges and copies of the six curves that outputs
  // show (never the NOCT curve) in `style`, until it is released; the window's plot and its
  // curves stay as they are.
  void PrepareLargePlot(const DiagramOutputStyle& style);
  void ReleaseLargePlot();
  // Draws the large plot so prepared at `width` x `height` onto `painter` and releases it.
  void DrawLarge(QPainter& painter, int width, int height, const DiagramOutputStyle& style = {});

  // The pixel size of a font of `points` as the screen of the original layout had it (96 dpi).
  static int PixelSizeOfPoints(int points);

 private:
  void ConfigurePlot(Tsp_XYPlot& plot, bool large);
  static QFont TextFont(const Tsp_XYPlot& plot, int points);
  void TickLabel(Tsp_Axis* axis, double value, QString& text) const;

  Tsp_XYPlot& plot_;
  MeasurementState& state_;
  const MainWindowServices& services_;
  std::unique_ptr<Tsp_XYPlot> large_;
  std::array<std::unique_ptr<Tsp_XYLine>, kSeriesCount> series_;
  std::array<std::unique_ptr<Tsp_XYLine>, kOutputSeries> copies_;  // on the large plot
};

}  // namespace dravik
