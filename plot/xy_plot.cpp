/*
 * Implements the plot's property setters, its lists of series and markers, automatic scaling and
 * the tracking of stale painting layers. Setters return early on an unchanged value, store the new
 * one and mark the layers it affects. InvalidateLayers clears validity flags and asks the host for
 * a repaint, while BufferIsInvalid only clears the two cached layers. Series and markers are held
 * as pointers in drawing order and are never deleted here. Adding or removing an active series
 * re-runs auto-scaling of its two axes, which invalidates every layer when a range was computed.
 */
#include "plot/xy_plot.h"

#include <QGuiApplication>
#include <algorithm>

namespace dravik {

namespace {

// Axis flag sets: left vertical; right vertical, opposite, without tick marks and labels;
// bottom plain; top opposite, without tick marks and labels.
constexpr int kLeftFlags = 1;
constexpr int kRightFlags = 57;
constexpr int kBottomFlags = 0;
constexpr int kTopFlags = 56;

// Removes every occurrence of the pointer; an absent one leaves the list unchanged.
template <typename T>
void EraseItem(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// With to_front the item goes to the end of the list, which is drawn last, otherwise to the start;
// an absent item, or one already there, stays put.
template <typename T>
void MoveItem(std::vector<T*>& list, T* item, bool to_front) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  if (to_front && it + 1 != list.end()) {
    list.erase(it);
    list.push_back(item);
  } else if (!to_front && it != list.begin()) {
    list.erase(it);
    list.insert(list.begin(), item);
  }
}

}  // namespace

Tsp_XYPlot::Tsp_XYPlot()
    : la_(std::make_unique<Tsp_Axis>(kLeftFlags, this)),
      ra_(std::make_unique<Tsp_Axis>(kRightFlags, this)),
      ba_(std::make_unique<Tsp_Axis>(kBottomFlags, this)),
      ta_(std::make_unique<Tsp_Axis>(kTopFlags, this)),
      color_(BtnFaceColor()) {
  // A pixel size of 11 keeps text in proportion when the plot is drawn at another resolution.
  font_ = QGuiApplication::font();
  font_.setPixelSize(11);
  la_->GridAttr()->SetVisible(true);
  ba_->GridAttr()->SetVisible(true);
  MakeVerticalFont();
}

// Each attached series and marker is notified; none is deleted here.
Tsp_XYPlot::~Tsp_XYPlot() {
  for (Tsp_DataSeries* s : series_)
    s->PlotDestroyed();
  for (Tsp_PlotMarker* m : bsml_)
    m->PlotDestroyed();
  for (Tsp_PlotMarker* m : asml_)
    m->PlotDestroyed();
}

void Tsp_XYPlot::MakeVerticalFont() {
  v_font_ = font_;
  v_font_.setBold(true);
}

// ---- Properties ----

void Tsp_XYPlot::SetSize(int width, int height) {
  // A resize also sets the drawing size DWidth x DHeight and invalidates all three layers.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  d_width_ = width;
  d_height_ = height;
  Invalidate();
}

void Tsp_XYPlot::SetColor(const QColor& value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void Tsp_XYPlot::SetFieldColor(const QColor& value) {
  if (value == field_color_) return;
  field_color_ = value;
  // The field colour affects only the field layer.
  InvalidateLayers(false, false, true);
}

void Tsp_XYPlot::SetBorderStyle(Tsp_BorderStyle value) {
  if (value == frame_style_) return;
  frame_style_ = value;
  if (buffer_) BufferIsInvalid();
  RequestRepaint();
}

void Tsp_XYPlot::SetFont(const QFont& value) {
  font_ = value;
  MakeVerticalFont();
  Invalidate();
}

void Tsp_XYPlot::SetFontColor(const QColor& value) {
  if (value == font_color_) return;
  font_color_ = value;
  Invalidate();
}

void Tsp_XYPlot::SetAntialiased(bool value) {
  if (value == antialiased_) return;
  antialiased_ = value;
  Invalidate();
}

void Tsp_XYPlot::SetBufferedDisplay(bool value) {
  if (value == BufferedDisplay()) return;
  if (value) {
    // The cache is made at the plot's current size.
    buffer_ = std::make_unique<Tsp_MemBitmap>(width_, height_);
  } else {
    buffer_.reset();
  }
  Invalidate();
}

void Tsp_XYPlot::SetXCursorOn(bool value) {
  if (value == x_curs_on_) return;
  x_curs_on_ = value;
  RequestRepaint();
}

void Tsp_XYPlot::SetXCursorVal(double x) {
  // Only a move to another pixel column of the bottom axis repaints; a new value on the same pixel
  // is stored silently.
  const bool moved = ba_->V2P(x) != ba_->V2P(x_curs_val_);
  x_curs_val_ = x;
  if (x_curs_on_ && moved) RequestRepaint();
}

// ---- Series and markers ----

Tsp_DataSeries* Tsp_XYPlot::Series(int i) const {
  if (i < 0 || i >= SeriesCount()) return nullptr;
  return series_[static_cast<std::size_t>(i)];
}

void Tsp_XYPlot::AddSeries(Tsp_DataSeries* series) {
  if (std::find(series_.begin(), series_.end(), series) == series_.end()) {
    series_.push_back(series);
  }
  // An already listed series is not added twice, but it is still re-scaled when active.
  if (series->Active()) SeriesChanged(series);
}

void Tsp_XYPlot::RemoveSeries(Tsp_DataSeries* series) {
  EraseItem(series_, series);
  if (series->Active()) SeriesChanged(series);
}

void Tsp_XYPlot::MoveSeries(Tsp_DataSeries* series, bool to_front) {
  MoveItem(series_, series, to_front);
}

void Tsp_XYPlot::AddMarker(Tsp_PlotMarker* marker, Tsp_WhenDrawMarker when) {
  auto& list = MarkerList(when);
  if (std::find(list.begin(), list.end(), marker) == list.end()) list.push_back(marker);
  if (marker->Visible()) InvalidateLayers(false, false, true);
}

void Tsp_XYPlot::RemoveMarker(Tsp_PlotMarker* marker, Tsp_WhenDrawMarker when) {
  EraseItem(MarkerList(when), marker);
  if (marker->Visible()) InvalidateLayers(false, false, true);
}

void Tsp_XYPlot::MoveMarker(Tsp_PlotMarker* marker, Tsp_WhenDrawMarker when, bool to_front) {
  MoveItem(MarkerList(when), marker, to_front);
}

// ---- Scaling ----

bool Tsp_XYPlot::AutoScaleAxis(Tsp_Axis* axis) {
  // Only an axis with an automatic end is scaled. A series counts only when it is active and
  // attached to this axis in the matching direction, horizontal for the bottom and top axes.
  if (!axis || (!axis->AutoMin() && !axis->AutoMax())) return false;
  const bool horizontal = axis == ba_.get() || axis == ta_.get();
  bool found_min = false;
  bool found_max = false;
  double lo = 0;
  double hi = 0;
  for (Tsp_DataSeries* s : series_) {
    if (!s->Active() || (horizontal ? s->XAxisObj() : s->YAxisObj()) != axis) continue;
    double v = 0;
    if (axis->AutoMin() && (horizontal ? s->GetXMin(v) : s->GetYMin(v))) {
      if (!found_min || v < lo) lo = v;
      found_min = true;
    }
    if (axis->AutoMax() && (horizontal ? s->GetXMax(v) : s->GetYMax(v))) {
      if (!found_max || v > hi) hi = v;
      found_max = true;
    }
  }
  // An end found in no series keeps the axis's value. Each found end is pushed out by 2.5% of the
  // span, so data 0..100 gives -2.5..102.5.
  if (!found_min && !found_max) return false;
  double min = found_min ? lo : axis->Min();
  double max = found_max ? hi : axis->Max();
  const double w = (max - min) * 0.025;
  if (found_min) min -= w;
  if (found_max) max += w;
  // ChangeMinMax is skipped for an unchanged range, but true is still returned.
  if (min != axis->Min() || max != axis->Max()) axis->ChangeMinMax(min, max);
  return true;
}

void Tsp_XYPlot::SeriesChanged(Tsp_DataSeries* series) {
  // X goes to the top axis for dsxTop and to the bottom one otherwise; Y goes to the right axis
  // for dsyRight and to the left one otherwise.
  const bool x = AutoScaleAxis(series->XAxis() == dsxTop ? ta_.get() : ba_.get());
  const bool y = AutoScaleAxis(series->YAxis() == dsyRight ? ra_.get() : la_.get());
  // If either axis was scaled, all three layers are invalidated; otherwise only the field.
  if (x || y) {
    Invalidate();
  } else {
    InvalidateLayers(false, false, true);
  }
}

// ---- Repainting ----

void Tsp_XYPlot::Invalidate() {
  InvalidateLayers(true, true, true);
}

void Tsp_XYPlot::InvalidateLayers(bool arrangement, bool around, bool field) {
  if (arrangement) valid_arrange_ = false;
  if (around) valid_around_ = false;
  if (field) valid_field_ = false;
  RequestRepaint();
}

// The arrangement flag is left as is, and no repaint is requested.
void Tsp_XYPlot::BufferIsInvalid() {
  valid_around_ = false;
  valid_field_ = false;
}

void Tsp_XYPlot::Update() {
  // Without a host, Update and RequestRepaint do nothing.
  if (host_) host_->RepaintPlot();
}

void Tsp_XYPlot::Refresh() {
  Invalidate();
  Update();
}

void Tsp_XYPlot::RequestRepaint() {
  if (host_) host_->UpdatePlot();
}

}  // namespace dravik
