#pragma once

#include <functional>
#include <memory>

#include "plot/data_series.h"
#include "plot/point_attr.h"

namespace dravik {

// A series drawn as a line through its points and/or a marker at each point.
class Tsp_XYLine : public Tsp_XYDataSeries {
 public:
  // Draws a marker of kind ptCustom: (series, X value, Y value, pixel x, pixel y).
  using TDrawCustomPointEvent =
      std::function<void(Tsp_XYLine* XYLine, double xv, double yv, int x, int y)>;

  Tsp_XYLine();
  ~Tsp_XYLine() override;

  Tsp_PointAttr* PointAttr() { return pa_.get(); }
  const Tsp_PointAttr* PointAttr() const { return pa_.get(); }
  void SetPointAttr(const Tsp_PointAttr& value) { pa_->Assign(value); }

  TDrawCustomPointEvent OnDrawCustomPoint;

  // True while the series draws its legend sample.
  bool DrawingLegendMarker() const { return dlm_; }

  void Draw() override;
  void DrawLegendMarker(QPainter& LCanvas, PlotRect MR) override;
  // Appends a point for live curves: no re-scaling; the new segment appears at the next paint.
  void QuickAddXY(double aX, double aY);

  // Draws the marker shape of the current kind centred at pixel (x, y) on Canvas() (a
  // rectangle for ptCustom).
  void DrawPointProc(int x, int y);

 protected:
  void AttrChanged(void* sender) override;

 private:
  void DrawLines(const Tsp_Axis& xa, const Tsp_Axis& ya, const PlotRect& field);
  void DrawPoints(const Tsp_Axis& xa, const Tsp_Axis& ya, const PlotRect& field);

  std::unique_ptr<Tsp_PointAttr> pa_;
  bool dlm_ = false;
};

}  // namespace dravik
