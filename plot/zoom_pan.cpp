// Zoom into a dragged rectangle, pan by dragging, and back to the ranges before with a click.
#include <cstdlib>

#include "plot/xy_plot.h"

namespace dravik {

namespace {

bool HasHorizontal(Tsp_zpDirections d) {
  return d == zpdHorizontal || d == zpdBoth;
}
bool HasVertical(Tsp_zpDirections d) {
  return d == zpdVertical || d == zpdBoth;
}

}  // namespace

void Tsp_XYPlot::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the left button starts anything, and only while no zoom or pan is running (state 0).
  if (Button != Qt::LeftButton || zoom_data_.State != 0) return;
  // The mouse works on the plot at its own size, whatever was drawn last.
  if (!valid_arrange_ || d_width_ != width_ || d_height_ != height_) ArrangeForOwnSize();
  PlotRect& r = zoom_data_.R;
  // Shift is compared as a whole, so any extra flag, such as the widget's double-click flag,
  // prevents a match unless the stored state holds it too.
  if (Shift == zoom_shift_ && zoom_enabled_ != zpdNone) {
    // A vertical-only zoom pins the band to the field's full width; a horizontal-only zoom pins it
    // to the full height.
    r.Left = zoom_enabled_ == zpdVertical ? fr_.Left : X;
    r.Top = zoom_enabled_ == zpdHorizontal ? fr_.Top : Y;
    zoom_data_.State = 1;
  } else if (Shift == pan_shift_ && pan_enabled_ != zpdNone) {
    r.Left = X;
    r.Top = Y;
    zoom_data_.State = 3;
    if (host_) host_->SetPlotCursor(pan_cursor_);
  }
}

void Tsp_XYPlot::SetZoomCorner(int X, int Y) {
  PlotRect& r = zoom_data_.R;
  r.Right = zoom_enabled_ == zpdVertical ? fr_.Right : X;
  r.Bottom = zoom_enabled_ == zpdHorizontal ? fr_.Bottom : Y;
}

void Tsp_XYPlot::MouseMove(TShiftState Shift, int X, int Y) {
  PlotRect& r = zoom_data_.R;
  switch (zoom_data_.State) {
    case 1:
      // A move of at most 3 pixels both ways still counts as a click, so releasing then restores
      // the ranges instead of zooming.
      if (std::abs(X - r.Left) <= 3 && std::abs(Y - r.Top) <= 3) return;
      zoom_data_.State = 2;
      if (host_) host_->SetPlotCursor(Qt::CrossCursor);
      SetZoomCorner(X, Y);
      RequestRepaint();
      break;
    case 2:
      SetZoomCorner(X, Y);
      RequestRepaint();
      break;
    case 3:
      // After each step the old point moves to Right/Bottom and the new one to Left/Top, so PanBy
      // scrolls by old minus new; e.g. pressing at x 100 and moving to 90 gives dx = 10.
      if (X == r.Left && Y == r.Top) return;
      [[fallthrough]];
    case 4:
      r.Right = r.Left;
      r.Bottom = r.Top;
      r.Left = X;
      r.Top = Y;
      zoom_data_.State = 4;
      PanBy(pan_enabled_);
      break;
    default:
      break;
  }
}

void Tsp_XYPlot::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  const std::uint8_t state = zoom_data_.State;
  if (state == 0) return;
  zoom_data_.State = 0;
  if (host_) host_->RestorePlotCursor();
  // A click without a drag goes back to the ranges stored before the last zoom or pan.
  if (state == 1) {
    RestoreRanges();
  } else if (state == 2) {
    RequestRepaint();  // takes the rubber band away
    PlotRect r = zoom_data_.R;
    // A band dragged leftwards or upwards is turned around, both edges shifted by one; e.g. Left
    // 200, Right 150 becomes Left 151, Right 201.
    if (r.Right < r.Left) {
      const int left = r.Left;
      r.Left = r.Right + 1;
      r.Right = left + 1;
    }
    if (r.Bottom < r.Top) {
      const int top = r.Top;
      r.Top = r.Bottom + 1;
      r.Bottom = top + 1;
    }
    ZoomToRect(r, zoom_enabled_);
  }
}

void Tsp_XYPlot::CancelMouseAction() {
  if (zoom_data_.State == 0) return;
  const bool band = zoom_data_.State == 2;
  zoom_data_.State = 0;
  if (host_) host_->RestorePlotCursor();
  if (band) RequestRepaint();
}

void Tsp_XYPlot::StoreRanges() {
  for (Tsp_Axis* axis : {la_.get(), ba_.get(), ra_.get(), ta_.get()})
    axis->StoreMinMax();
}

void Tsp_XYPlot::RestoreRanges() {
  for (Tsp_Axis* axis : {la_.get(), ba_.get(), ra_.get(), ta_.get()}) {
    // Restores only when all four axes hold stored ranges; otherwise nothing changes.
    if (!axis->MinMaxStored()) return;
  }
  for (Tsp_Axis* axis : {la_.get(), ba_.get(), ra_.get(), ta_.get()})
    axis->RestoreMinMax();
  Invalidate();
}

void Tsp_XYPlot::ZoomAxis(Tsp_Axis* axis, int a, int b) {
  double min = axis->P2V(a);
  double max = axis->P2V(b);
  // On vertical axes the lower pixel gives the larger value, so the swap keeps min below max.
  // OnAxisZoom can change both values or veto the zoom through can_zoom.
  if (min > max) std::swap(min, max);
  bool can_zoom = true;
  if (OnAxisZoom) OnAxisZoom(axis, min, max, can_zoom);
  if (can_zoom) axis->ChangeMinMax(min, max);
}

void Tsp_XYPlot::ZoomToRect(PlotRect rect, Tsp_zpDirections directions) {
  // Bands under 3 pixels in either direction are ignored, and their ranges are not stored.
  if (directions == zpdNone || rect.Width() < 3 || rect.Height() < 3) return;
  StoreRanges();
  if (HasHorizontal(directions)) {
    ZoomAxis(ba_.get(), rect.Left, rect.Right);
    ZoomAxis(ta_.get(), rect.Left, rect.Right);
  }
  if (HasVertical(directions)) {
    ZoomAxis(la_.get(), rect.Bottom, rect.Top);
    ZoomAxis(ra_.get(), rect.Bottom, rect.Top);
  }
  Invalidate();
}

void Tsp_XYPlot::PanBy(Tsp_zpDirections directions) {
  // Called on every move step, so a later click restores the ranges from before the last step.
  StoreRanges();
  const PlotRect& r = zoom_data_.R;
  const int dx = r.Right - r.Left;
  if (dx != 0 && HasHorizontal(directions)) {
    ba_->ScrollBy(dx);
    ta_->ScrollBy(dx);
    InvalidateLayers(false, true, true);
  }
  const int dy = r.Bottom - r.Top;
  if (dy != 0 && HasVertical(directions)) {
    la_->ScrollBy(dy);
    ra_->ScrollBy(dy);
    InvalidateLayers(false, true, true);
  }
}

}  // namespace dravik
