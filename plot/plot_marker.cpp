/*
 * Keeps a marker registered with at most one plot, in that plot's list for its draw phase, and
 * resolves its axis choice to the plot's axis objects. Setters that change the list re-register
 * the marker; setters that change its appearance ask the plot to repaint.
 */
#include "plot/plot_marker.h"

#include "plot/xy_plot.h"

namespace dravik {

Tsp_PlotMarker::~Tsp_PlotMarker() {
  // Unregisters so the plot keeps no pointer to a destroyed marker.
  if (plot_) plot_->RemoveMarker(this, when_draw_);
}

void Tsp_PlotMarker::PickAxes() {
  if (!plot_) {
    xax_ = yax_ = nullptr;
    return;
  }
  xax_ = wxa_ == dsxTop ? plot_->TopAxis() : plot_->BottomAxis();
  yax_ = wya_ == dsyRight ? plot_->RightAxis() : plot_->LeftAxis();
}

void Tsp_PlotMarker::InvalidatePlot() {
  if (plot_) plot_->InvalidateLayers(false, false, true);
}

void Tsp_PlotMarker::SetPlot(Tsp_XYPlot* value) {
  if (value == plot_) return;
  if (plot_) plot_->RemoveMarker(this, when_draw_);
  plot_ = value;
  PickAxes();
  if (plot_) plot_->AddMarker(this, when_draw_);
}

void Tsp_PlotMarker::PlotDestroyed() {
  // Clears the pointer without calling back into the plot.
  plot_ = nullptr;
  PickAxes();
}

void Tsp_PlotMarker::SetWhenDraw(Tsp_WhenDrawMarker value) {
  if (value == when_draw_) return;
  // Removal must use the old phase, because that names the list the marker sits in.
  if (plot_) plot_->RemoveMarker(this, when_draw_);
  when_draw_ = value;
  if (plot_) plot_->AddMarker(this, when_draw_);
}

void Tsp_PlotMarker::SetXAxis(Tsp_WhatXAxis value) {
  if (value == wxa_) return;
  wxa_ = value;
  PickAxes();
  InvalidatePlot();
}

void Tsp_PlotMarker::SetYAxis(Tsp_WhatYAxis value) {
  if (value == wya_) return;
  wya_ = value;
  PickAxes();
  InvalidatePlot();
}

void Tsp_PlotMarker::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  InvalidatePlot();
}

void Tsp_PlotMarker::BringToFront() {
  if (plot_) plot_->MoveMarker(this, when_draw_, true);
}

void Tsp_PlotMarker::SendToBack() {
  if (plot_) plot_->MoveMarker(this, when_draw_, false);
}

}  // namespace dravik
