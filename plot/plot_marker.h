#pragma once

#include <cstdint>

#include "plot/data_series.h"

namespace dravik {

class Tsp_Axis;
class Tsp_XYPlot;

enum Tsp_WhenDrawMarker : std::uint8_t { dmBeforeSeries, dmAfterSeries };

// A free overlay of a plot, drawn before or after the series. Like a series it belongs to
// its owner and only joins a plot.
class Tsp_PlotMarker {
 public:
  Tsp_PlotMarker() = default;
  Tsp_PlotMarker(const Tsp_PlotMarker&) = delete;
  Tsp_PlotMarker& operator=(const Tsp_PlotMarker&) = delete;
  virtual ~Tsp_PlotMarker();

  Tsp_XYPlot* Plot() const { return plot_; }
  void SetPlot(Tsp_XYPlot* value);
  Tsp_WhatXAxis XAxis() const { return wxa_; }
  void SetXAxis(Tsp_WhatXAxis value);
  Tsp_WhatYAxis YAxis() const { return wya_; }
  void SetYAxis(Tsp_WhatYAxis value);
  Tsp_WhenDrawMarker WhenDraw() const { return when_draw_; }
  void SetWhenDraw(Tsp_WhenDrawMarker value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  Tsp_Axis* XAxisObj() const { return xax_; }
  Tsp_Axis* YAxisObj() const { return yax_; }

  // Drawn last or first within its list; no repaint.
  void BringToFront();
  void SendToBack();

  // Draws the marker on the plot's drawing canvas, through XAxisObj and YAxisObj.
  virtual void Draw() = 0;

 private:
  friend class Tsp_XYPlot;
  void PlotDestroyed();
  void PickAxes();
  void InvalidatePlot();

  Tsp_WhenDrawMarker when_draw_ = dmBeforeSeries;
  bool visible_ = false;
  Tsp_XYPlot* plot_ = nullptr;
  Tsp_WhatXAxis wxa_ = dsxBottom;
  Tsp_WhatYAxis wya_ = dsyLeft;
  Tsp_Axis* xax_ = nullptr;
  Tsp_Axis* yax_ = nullptr;
};

}  // namespace dravik
