/*
 * Tsp_DataSeries keeps a series' link to a Tsp_XYPlot and turns changes into plot requests: data
 * changes go through NotifyPlot(0), look changes through NotifyPlot(1). Tsp_XYDataSeries stores
 * points in two parallel vectors one entry longer than capacity_. It keeps a box of finite
 * coordinates that is either extended point by point or marked invalid and rebuilt by CalcMinMax
 * on the next min or max query.
 */
#include "plot/data_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/axis.h"
#include "plot/xy_plot.h"

namespace dravik {

// ---- Tsp_DataSeries ----

Tsp_DataSeries::Tsp_DataSeries() = default;

Tsp_DataSeries::~Tsp_DataSeries() {
  // Leaving the plot here keeps it from holding a pointer to a destroyed series.
  if (plot_) plot_->RemoveSeries(this);
}

void Tsp_DataSeries::SetPlot(Tsp_XYPlot* value) {
  if (value == plot_) return;
  if (plot_) plot_->RemoveSeries(this);
  plot_ = value;
  if (plot_) plot_->AddSeries(this);
}

Tsp_Axis* Tsp_DataSeries::XAxisObj() const {
  if (!plot_) return nullptr;
  return wxa_ == dsxTop ? plot_->TopAxis() : plot_->BottomAxis();
}

Tsp_Axis* Tsp_DataSeries::YAxisObj() const {
  if (!plot_) return nullptr;
  return wya_ == dsyRight ? plot_->RightAxis() : plot_->LeftAxis();
}

void Tsp_DataSeries::SetXAxis(Tsp_WhatXAxis value) {
  if (value == wxa_) return;
  wxa_ = value;
  if (!plot_) return;
  // Both X axes are re-scaled, since the series may have left one and joined the other; a full
  // repaint follows only when either scale changed.
  const bool bottom = plot_->AutoScaleAxis(plot_->BottomAxis());
  const bool top = plot_->AutoScaleAxis(plot_->TopAxis());
  if (bottom || top) {
    plot_->Invalidate();
  } else {
    plot_->InvalidateLayers(false, false, true);
  }
}

void Tsp_DataSeries::SetYAxis(Tsp_WhatYAxis value) {
  if (value == wya_) return;
  wya_ = value;
  if (!plot_) return;
  const bool left = plot_->AutoScaleAxis(plot_->LeftAxis());
  const bool right = plot_->AutoScaleAxis(plot_->RightAxis());
  if (left || right) {
    plot_->Invalidate();
  } else {
    plot_->InvalidateLayers(false, false, true);
  }
}

void Tsp_DataSeries::SetLegend(const QString& value) {
  if (value == legend_) return;
  legend_ = value;
  LegendChanged();
}

void Tsp_DataSeries::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  if (plot_) plot_->SeriesChanged(this);
}

void Tsp_DataSeries::BringToFront() {
  if (plot_) plot_->MoveSeries(this, true);
}

void Tsp_DataSeries::SendToBack() {
  if (plot_) plot_->MoveSeries(this, false);
}

void Tsp_DataSeries::NotifyPlot(int kind) {
  // An inactive series, or one without a plot, requests nothing.
  if (!active_ || !plot_) return;
  if (kind == 0) {
    plot_->SeriesChanged(this);
  } else {
    plot_->InvalidateLayers(false, false, true);
  }
}

// ---- Tsp_XYDataSeries ----

Tsp_XYDataSeries::Tsp_XYDataSeries()
    : XV(kStep + 1), YV(kStep + 1), line_attr_(std::make_unique<Tsp_LineAttr>()) {
  line_attr_->SetOnChange([this](Tsp_CustomLineAttr* sender) { AttrChanged(sender); });
}

Tsp_XYDataSeries::~Tsp_XYDataSeries() {
  // Leaves the plot before the members are destroyed, then clears the callback that captures this.
  SetPlot(nullptr);
  line_attr_->SetOnChange(nullptr);
}

double Tsp_XYDataSeries::GetX(int i) const {
  return i >= 0 && i < pn_ ? XV[static_cast<std::size_t>(i)]
                           : std::numeric_limits<double>::quiet_NaN();
}

double Tsp_XYDataSeries::GetY(int i) const {
  return i >= 0 && i < pn_ ? YV[static_cast<std::size_t>(i)]
                           : std::numeric_limits<double>::quiet_NaN();
}

bool Tsp_XYDataSeries::CanRedraw() const {
  return !lock_invalidate_ && Plot() != nullptr;
}

void Tsp_XYDataSeries::DataChanged() {
  if (!CanRedraw()) return;
  NotifyPlot(0);
  Plot()->Update();
}

void Tsp_XYDataSeries::AttrChanged(void*) {
  if (CanRedraw()) NotifyPlot(1);
}

void Tsp_XYDataSeries::SetLockInvalidate(bool value) {
  if (value == lock_invalidate_) return;
  lock_invalidate_ = value;
  if (CanRedraw()) NotifyPlot(0);
}

void Tsp_XYDataSeries::SetLineAttr(const Tsp_LineAttr& value) {
  if (!line_attr_->IsSame(value)) line_attr_->Assign(value);
}

void Tsp_XYDataSeries::Resize(int highest_index) {
  // capacity_ is the highest index, so each vector holds highest_index + 1 entries.
  capacity_ = highest_index;
  XV.resize(static_cast<std::size_t>(highest_index) + 1);
  YV.resize(static_cast<std::size_t>(highest_index) + 1);
}

void Tsp_XYDataSeries::GrowFor(int n) {
  // Grows by whole steps past n: with capacity 32 and n = 40, the result is 32 + 32 * (1 + 1) =
  // 96.
  Resize(capacity_ + kStep * (n / kStep + 1));
}

void Tsp_XYDataSeries::ExtendMinMax(double x, double y) {
  // The first point sets the box even when it is not finite; the has flags then say whether its
  // coordinates count.
  if (pn_ == 0) {
    has_x_ = std::isfinite(x);
    has_y_ = std::isfinite(y);
    xmin_ = xmax_ = x;
    ymin_ = ymax_ = y;
    valid_min_max_ = true;
    return;
  }
  // An invalid box is left for CalcMinMax to rebuild, and non-finite values never move it.
  if (!valid_min_max_) return;
  if (std::isfinite(x)) {
    if (!has_x_) {
      xmin_ = xmax_ = x;
      has_x_ = true;
    } else if (x < xmin_) {
      xmin_ = x;
    } else if (x > xmax_) {
      xmax_ = x;
    }
  }
  if (std::isfinite(y)) {
    if (!has_y_) {
      ymin_ = ymax_ = y;
      has_y_ = true;
    } else if (y < ymin_) {
      ymin_ = y;
    } else if (y > ymax_) {
      ymax_ = y;
    }
  }
}

void Tsp_XYDataSeries::CalcMinMax() {
  if (pn_ == 0) return;
  has_x_ = has_y_ = false;
  valid_min_max_ = true;
  const int n = pn_;
  // pn_ is 0 for one call so that the first point takes the reset branch, then it is restored for
  // the rest.
  pn_ = 0;
  ExtendMinMax(XV[0], YV[0]);
  pn_ = n;
  for (int i = 1; i < n; ++i) {
    ExtendMinMax(XV[static_cast<std::size_t>(i)], YV[static_cast<std::size_t>(i)]);
  }
}

bool Tsp_XYDataSeries::EnsureMinMax() {
  if (pn_ <= 0) return false;
  if (!valid_min_max_) CalcMinMax();
  return true;
}

bool Tsp_XYDataSeries::GetXMin(double& v) {
  if (!EnsureMinMax() || !has_x_) return false;
  v = xmin_;
  return true;
}

bool Tsp_XYDataSeries::GetXMax(double& v) {
  if (!EnsureMinMax() || !has_x_) return false;
  v = xmax_;
  return true;
}

bool Tsp_XYDataSeries::GetYMin(double& v) {
  if (!EnsureMinMax() || !has_y_) return false;
  v = ymin_;
  return true;
}

bool Tsp_XYDataSeries::GetYMax(double& v) {
  if (!EnsureMinMax() || !has_y_) return false;
  v = ymax_;
  return true;
}

void Tsp_XYDataSeries::StorePoint(double aX, double aY) {
  // Grows once the count reaches capacity_; for example, the 33rd point at capacity 32 moves the
  // storage to 64.
  if (pn_ >= capacity_) Grow();
  XV[static_cast<std::size_t>(pn_)] = aX;
  YV[static_cast<std::size_t>(pn_)] = aY;
  ExtendMinMax(aX, aY);
  ++pn_;
}

void Tsp_XYDataSeries::AddXY(double aX, double aY) {
  StorePoint(aX, aY);
  DataChanged();
}

void Tsp_XYDataSeries::AddXYArrays(const double* pX, const double* pY, int n) {
  if (n <= 0 || !pX || !pY) return;
  if (pn_ + n >= capacity_) GrowFor(n);
  std::copy(pX, pX + n, XV.begin() + pn_);
  std::copy(pY, pY + n, YV.begin() + pn_);
  // Extends point by point only when the existing count exceeds half of n. Otherwise the box is
  // rebuilt later: with pn_ 10 and n 30, 10 > 15 fails. An empty series always fails this test,
  // which keeps the first-point branch from resetting the box for each new point.
  if (valid_min_max_ && pn_ > n / 2) {
    for (int i = 0; i < n; ++i)
      ExtendMinMax(pX[i], pY[i]);
  } else {
    valid_min_max_ = false;
  }
  pn_ += n;
  if (CanRedraw()) NotifyPlot(0);
}

void Tsp_XYDataSeries::InsertXY(int i, double aX, double aY) {
  if (i < 0 || i > pn_) return;
  if (i == pn_) {
    AddXY(aX, aY);
    return;
  }
  if (pn_ >= capacity_) Grow();
  // Shifts i .. Count() - 1 up by one, starting from the end, so no value is overwritten before it
  // is moved.
  std::copy_backward(XV.begin() + i, XV.begin() + pn_, XV.begin() + pn_ + 1);
  std::copy_backward(YV.begin() + i, YV.begin() + pn_, YV.begin() + pn_ + 1);
  XV[static_cast<std::size_t>(i)] = aX;
  YV[static_cast<std::size_t>(i)] = aY;
  ExtendMinMax(aX, aY);
  ++pn_;
  DataChanged();
}

void Tsp_XYDataSeries::ReplaceXY(int i, double aX, double aY) {
  if (i < 0 || i >= pn_) return;
  XV[static_cast<std::size_t>(i)] = aX;
  YV[static_cast<std::size_t>(i)] = aY;
  // The replaced point may have been an extreme, so the box is rebuilt on the next query.
  valid_min_max_ = false;
  DataChanged();
}

void Tsp_XYDataSeries::Delete(int i) {
  if (i < 0 || i >= pn_) return;
  valid_min_max_ = false;
  std::copy(XV.begin() + i + 1, XV.begin() + pn_, XV.begin() + i);
  std::copy(YV.begin() + i + 1, YV.begin() + pn_, YV.begin() + i);
  --pn_;
  DataChanged();
}

void Tsp_XYDataSeries::DeleteRange(int fromi, int toi) {
  if (toi < fromi) std::swap(fromi, toi);
  if (fromi < 0 || fromi >= pn_) return;
  valid_min_max_ = false;
  // A range that reaches the last point only cuts the count, so 3 .. 20 on 10 points leaves 3.
  // Otherwise 2 .. 4 moves points 5 .. 9 down to 2 and leaves 7.
  if (toi >= pn_ - 1) {
    pn_ = fromi;
  } else {
    std::copy(XV.begin() + toi + 1, XV.begin() + pn_, XV.begin() + fromi);
    std::copy(YV.begin() + toi + 1, YV.begin() + pn_, YV.begin() + fromi);
    pn_ -= toi - fromi + 1;
  }
  DataChanged();
}

void Tsp_XYDataSeries::Clear() {
  const bool had_points = pn_ > 0;
  // The box is not reset here: ExtendMinMax starts fresh when the count is 0, and queries on an
  // empty series return false.
  pn_ = 0;
  if (Active() && had_points && CanRedraw()) NotifyPlot(0);
}

void Tsp_XYDataSeries::SetCapacity(int C) {
  C = std::max(C, 0);
  if (C >= pn_) {
    // Rounds up to the next step above C: C = 64 gives 96, and C = 100 gives 128.
    const int highest = kStep * (C / kStep + 1);
    if (highest != capacity_) Resize(highest);
    return;
  }
  // Below Count(), the data is cut to C points and the storage is fitted to them.
  pn_ = C;
  AdjustCapacity();
  valid_min_max_ = false;
  if (CanRedraw()) NotifyPlot(0);
}

void Tsp_XYDataSeries::AdjustCapacity() {
  // Empty data still keeps one step, so 0 points give highest index 32.
  const int highest = kStep * (pn_ / kStep + 1);
  if (highest != capacity_) Resize(highest);
}

}  // namespace dravik
