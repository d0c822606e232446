/*
 * Connects a Tsp_Scale to its Tsp_XYPlot. Setters store a value, recompute the mapping or ticks
 * where the scale needs it, and ask the plot to repaint. Grid and line attributes report their
 * changes through callbacks hooked here. StoreMinMax keeps the range and RestoreMinMax brings it
 * back; setting an end by hand drops the kept range.
 */
#include "plot/axis.h"

#include "plot/xy_plot.h"

namespace dravik {

Tsp_Axis::Tsp_Axis(int flags, Tsp_XYPlot* plot)
    : Tsp_Scale(flags), plot_(plot), grid_(std::make_unique<Tsp_LineAttr>()) {
  grid_->SetColor(QColor(0x80, 0x80, 0x80));
  grid_->SetVisible(false);
  HookAttributes();
}

Tsp_Axis::~Tsp_Axis() {
  // The callbacks capture this; clearing them stops a change made during teardown from calling
  // into a destroyed axis.
  grid_->SetOnChange(nullptr);
  LineAttr()->SetOnChange(nullptr);
}

void Tsp_Axis::HookAttributes() {
  // A grid change requests InvalidateLayers with only its last flag set, while a line change
  // repaints the whole plot.
  grid_->SetOnChange([this](Tsp_CustomLineAttr*) {
    if (plot_) plot_->InvalidateLayers(false, false, true);
  });
  LineAttr()->SetOnChange([this](Tsp_CustomLineAttr*) { InvalidatePlot(); });
}

void Tsp_Axis::InvalidatePlot() {
  if (plot_) plot_->Invalidate();
}

void Tsp_Axis::SetMargin(int value) {
  if (value == margin_) return;
  margin_ = value;
  InvalidatePlot();
}

void Tsp_Axis::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  draw_caption_ = false;
  // Only a character above code 32 (the blank) makes the caption drawn, so an empty or all-blank
  // caption such as "  " leaves it false.
  for (const QChar c : caption_) {
    if (c.unicode() > 32) draw_caption_ = true;
  }
  InvalidatePlot();
}

void Tsp_Axis::SetMin(double aMin) {
  // The end becomes manual even when the value is unchanged, and the kept range is dropped so a
  // later restore does not undo this setting.
  SetFlagsDirect(SFlags() & ~(1 << kFlagAutoMin));
  min_max_stored_ = false;
  if (aMin != Min()) {
    ChangeMinMax(aMin, Max());
    InvalidatePlot();
  }
}

void Tsp_Axis::SetMax(double aMax) {
  SetFlagsDirect(SFlags() & ~(1 << kFlagAutoMax));
  min_max_stored_ = false;
  if (aMax != Max()) {
    ChangeMinMax(Min(), aMax);
    InvalidatePlot();
  }
}

void Tsp_Axis::SetMinMax(double aMin, double aMax) {
  if (aMin != Min() || aMax != Max()) ChangeMinMax(aMin, aMax);
  SetFlagsDirect(SFlags() & ~((1 << kFlagAutoMin) | (1 << kFlagAutoMax)));
  min_max_stored_ = false;
  InvalidatePlot();
}

void Tsp_Axis::MoveMinMax(double aDelta) {
  ShiftRangeByValue(aDelta);
  SetFlagsDirect(SFlags() & ~((1 << kFlagAutoMin) | (1 << kFlagAutoMax)));
  min_max_stored_ = false;
  if (plot_) plot_->InvalidateLayers(false, true, true);
}

void Tsp_Axis::SetTicksCount(int value) {
  // Clamped to 0 .. kMaxTicks, so -3 becomes 0; the ticks and their positions are recomputed
  // before the repaint.
  if (value > kMaxTicks) value = kMaxTicks;
  if (value < 0) value = 0;
  if (value == AskedTicksCount()) return;
  SetAskedTicksCount(value);
  CalcTicks();
  CalcTickPositions();
  InvalidatePlot();
}

void Tsp_Axis::SetLabelFormat(const QString& value) {
  if (value == LabelFormat()) return;
  SetLabelFormatDirect(value);
  InvalidatePlot();
}

void Tsp_Axis::SetLineAttr(const Tsp_LineAttr& value) {
  if (!LineAttr()->IsSame(value)) LineAttr()->Assign(value);
}

void Tsp_Axis::SetGridAttr(const Tsp_LineAttr& value) {
  if (!grid_->IsSame(value)) grid_->Assign(value);
}

void Tsp_Axis::StoreMinMax() {
  // A second store while a range is kept does nothing, so a restore returns to the range from
  // before the first zoom or pan.
  if (min_max_stored_) return;
  s_min_ = Min();
  s_max_ = Max();
  min_max_stored_ = true;
}

void Tsp_Axis::RestoreMinMax() {
  if (!min_max_stored_) return;
  ChangeMinMax(s_min_, s_max_);
  min_max_stored_ = false;
}

void Tsp_Axis::Assign(const Tsp_Axis& source) {
  if (&source == this) return;
  AssignScale(source);
  margin_ = source.margin_;
  caption_ = source.caption_;
  draw_caption_ = source.draw_caption_;
  min_max_stored_ = false;
  ChangeMinMax(source.Min(), source.Max());
  LineAttr()->Assign(*source.LineAttr());
  grid_->Assign(*source.grid_);
  // Hooks this axis's callbacks again after the attribute copies, so their changes report to this
  // axis.
  HookAttributes();
}

QString Tsp_Axis::GetTickLabel(int i) {
  QString text = Tsp_Scale::GetTickLabel(i);
  if (plot_ && plot_->OnGetTickLabel) plot_->OnGetTickLabel(this, i, TickValue(i), text);
  return text;
}

void Tsp_Axis::FlagChanged(int index) {
  switch (index) {
    case kFlagInversed:
      CalcMapping();
      CalcTicks();
      CalcTickPositions();
      InvalidatePlot();
      break;
    case kFlagNoTicks:
    case kFlagNoTicksLabel:
    case kFlagNotAdjusted:
      CalcTicks();
      CalcTickPositions();
      InvalidatePlot();
      break;
    case kFlagAutoMin:
    case kFlagAutoMax:
      // A change of either automatic flag asks the plot to re-scale this axis; a repaint follows
      // only when AutoScaleAxis returns true.
      if (plot_ && plot_->AutoScaleAxis(this)) plot_->Invalidate();
      break;
    default:
      InvalidatePlot();
      break;
  }
}

}  // namespace dravik
