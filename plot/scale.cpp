/*
 * Keeps a Tsp_Scale's derived state in step with its range, line and flags: the linear
 * value-to-pixel mapping (oval_, opos_, m_), the tick values and their int16 pixel positions.
 * ChangeMinMax recomputes mapping, ticks and positions in that order, and SetLine recomputes
 * mapping and positions. ScrollBy and ShiftRangeByValue move the range and slide the existing
 * ticks, computing new ones only after a jump of more than one interval. Labels and the layout
 * measures BandWidth, OrgIndent and EndIndent only read this state.
 */
#include "plot/scale.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "measurement/number_format.h"
#include "plot/date_time_format.h"

namespace dravik {

namespace {

// Tick positions are stored as int16, so pixels are held within plus or minus 16383.
constexpr double kPixelLimit = 16383;

// Rounds halves to even, as pixel arithmetic does; kept well inside int.
int RoundPixel(double x) {
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(x, -1e9, 1e9)));
}

}  // namespace

Tsp_Scale::Tsp_Scale(int flags) : flags_(flags), line_attr_(std::make_unique<Tsp_LineAttr>()) {
  // The initial range goes through the same path as any later range, so mapping and ticks are
  // valid from construction.
  ChangeMinMax(0, 10);
}

Tsp_Scale::~Tsp_Scale() = default;

void Tsp_Scale::ChangeMinMax(double aMin, double aMax) {
  // An invalid range leaves the previous range, mapping and ticks untouched.
  if (!MakeScaleRange(aMin, aMax, range_)) return;
  CalcMapping();
  CalcTicks();
  CalcTickPositions();
}

void Tsp_Scale::SetLine(int oX, int oY, int lLen) {
  if (oX == ox_ && oY == oy_ && lLen == len_) return;
  ox_ = oX;
  oy_ = oY;
  // A zero length would make m_ zero, which P2V and ScrollBy divide by.
  len_ = lLen == 0 ? 1 : std::abs(lLen);
  CalcMapping();
  // Tick values depend only on the range, so only their positions are recomputed.
  CalcTickPositions();
}

void Tsp_Scale::ScrollBy(int delta) {
  if (m_ == 0) return;
  // delta / m_ converts pixels to values. Example: length 200 over interval 10 gives m_ = 20, so
  // 40 pixels shift the range by 2; the sign of m_ sets the direction.
  ShiftRange(delta / m_, delta);
}

void Tsp_Scale::ShiftRangeByValue(double delta) {
  ShiftRange(delta, delta * m_);
}

void Tsp_Scale::ShiftRange(double value_delta, double pixel_delta) {
  if (value_delta == 0 || !std::isfinite(value_delta)) return;
  ScaleRange shifted = range_;
  shifted.min += value_delta;
  // max is rebuilt from min and the kept interval, so the range's width does not drift over many
  // shifts.
  shifted.max = shifted.min + shifted.interval;
  UpdateGridEnds(shifted);
  if (!std::isfinite(shifted.max) || !std::isfinite(shifted.imin) || !std::isfinite(shifted.imax)) {
    return;
  }
  range_ = shifted;
  oval_ = Inversed() ? range_.max : range_.min;
  // After a jump of more than one interval no old tick remains in range, so ticks are computed
  // anew; smaller shifts slide the old ones, even ticks by pixels (negated on a vertical line),
  // grid ticks by value.
  if (std::fabs(value_delta) > range_.interval) {
    CalcTicks();
  } else if (EvenlySpaced()) {
    ticks_ = ShiftEvenTicks(ticks_, asked_ticks_, len_, IsVertical() ? -pixel_delta : pixel_delta);
  } else {
    ticks_ = ShiftAdjustedTicks(range_, ticks_, oval_, Inversed());
  }
  CalcTickPositions();
}

int Tsp_Scale::V2P(double v) const {
  if (std::isnan(v)) return -static_cast<int>(kPixelLimit);
  const double p = std::clamp(V2PF(v), -kPixelLimit, kPixelLimit);
  return static_cast<int>(std::nearbyint(p));
}

double Tsp_Scale::P2V(int p) const {
  return (p - opos_) / m_ + oval_;
}

bool Tsp_Scale::EvenlySpaced() const {
  return GetScaleFlag(kFlagNoTicksLabel) || GetScaleFlag(kFlagNotAdjusted);
}

void Tsp_Scale::CalcMapping() {
  // Example: range 0 .. 10 on a horizontal line from ox 10, length 25: m_ = 2.5, so value 4 lands
  // at pixel 20. Inversed puts the maximum at the origin with a negative slope, and vertical
  // negates the slope again, starting from oy_.
  if (Inversed()) {
    m_ = -len_ / range_.interval;
    oval_ = range_.max;
  } else {
    m_ = len_ / range_.interval;
    oval_ = range_.min;
  }
  if (IsVertical()) {
    opos_ = oy_;
    m_ = -m_;
  } else {
    opos_ = ox_;
  }
}

void Tsp_Scale::CalcTicks() {
  ticks_ =
      EvenlySpaced() ? EvenTicks(asked_ticks_) : AdjustedTicks(range_, asked_ticks_, Inversed());
}

void Tsp_Scale::CalcTickPositions() {
  // Zero asked ticks empties the set, whatever the helpers produced.
  if (asked_ticks_ == 0) ticks_.count = 0;
  const bool even = EvenlySpaced();
  for (int i = 0; i < ticks_.count; ++i) {
    const double v = ticks_.values[static_cast<std::size_t>(i)];
    int p = 0;
    if (even) {
      // Evenly spaced ticks hold fractions 0..1 of the line rather than values, so they are placed
      // by length directly.
      p = IsVertical() ? oy_ - RoundPixel(len_ * v) : ox_ + RoundPixel(len_ * v);
      p = std::clamp(p, -static_cast<int>(kPixelLimit), static_cast<int>(kPixelLimit));
    } else {
      p = V2P(v);
    }
    tks_pos_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(p);
  }
}

void Tsp_Scale::SetAskedTicksCount(int count) {
  asked_ticks_ = std::clamp(count, 0, kMaxTicks);
}

double Tsp_Scale::TickValue(int i) const {
  const double v = ticks_.values[static_cast<std::size_t>(ClampIndex(i))];
  if (GetScaleFlag(kFlagNotAdjusted)) {
    // Not-adjusted ticks store fractions, turned here into values measured from the origin's end.
    return Inversed() ? oval_ - range_.interval * v : oval_ + range_.interval * v;
  }
  return v;
}

QString Tsp_Scale::GetTickLabel(int i) {
  const double v = TickValue(i);
  const QLocale locale;
  if (GetScaleFlag(kFlagLabelDateTime)) return FormatDateTime(label_format_, v, locale);
  return FormatFloat(label_format_, v, DecimalPointOf(locale), GroupSeparatorOf(locale));
}

void Tsp_Scale::SetScaleFlag(int index, bool value) {
  const int bit = 1 << index;
  const int flags = value ? (flags_ | bit) : (flags_ & ~bit);
  // Only a real change reaches FlagChanged.
  if (flags == flags_) return;
  flags_ = flags;
  FlagChanged(index);
}

bool Tsp_Scale::Visible() const {
  return !(NoTicks() && NoTicksLabel() && !line_attr_->Visible());
}

int Tsp_Scale::LongestLabel() {
  int longest = 0;
  for (int i = 0; i < ticks_.count; ++i) {
    longest = std::max(longest, static_cast<int>(GetTickLabel(i).size()));
  }
  return longest;
}

int Tsp_Scale::BandWidth(int FntWidth, int FntHeight) {
  const int w = LineWidth();
  if (ticks_.count == 0) return w;
  // Tick marks alone add 4 pixels; labels add 5 plus the text, its longest width beside a vertical
  // line or one text height below a horizontal one.
  if (NoTicksLabel()) return NoTicks() ? w : w + 4;
  if (IsVertical()) return w + 5 + FntWidth * LongestLabel();
  return w + 5 + FntHeight;
}

int Tsp_Scale::OrgIndent(int FntWidth, int FntHeight) {
  if (ticks_.count == 0 || NoTicksLabel()) return 0;
  // d is the pixel distance from the origin to the first tick; a label reaches half its extent
  // around its tick. Example: 5 characters at width 6 reach 15, so a tick 4 pixels in sticks out
  // 11.
  const int d = std::abs(RoundPixel((oval_ - TickValue(0)) * m_));
  const int reach =
      IsVertical() ? FntHeight / 2 : FntWidth * static_cast<int>(GetTickLabel(0).size()) / 2;
  return std::max(0, reach - d);
}

int Tsp_Scale::EndIndent(int FntWidth, int FntHeight) {
  if (ticks_.count == 0 || NoTicksLabel()) return 0;
  const int last = ticks_.count - 1;
  const double end = Inversed() ? range_.min : range_.max;
  const int d = std::abs(RoundPixel((end - TickValue(last)) * m_));
  const int reach =
      IsVertical() ? FntHeight / 2 : FntWidth * static_cast<int>(GetTickLabel(last).size()) / 2;
  return std::max(0, reach - d);
}

void Tsp_Scale::AssignScale(const Tsp_Scale& other) {
  // Only settings are copied; range, line attribute, mapping and ticks stay as they are until
  // recomputed.
  flags_ = other.flags_;
  ox_ = other.ox_;
  oy_ = other.oy_;
  len_ = other.len_;
  asked_ticks_ = other.asked_ticks_;
  label_format_ = other.label_format_;
}

}  // namespace dravik
