#include "plot/scale_division.h"

#include <algorithm>
#include <cmath>

namespace dravik {

namespace {

// Relative, for the rounding errors of values and products, but never more than a
// thousandth of a grid unit: far from zero a relative slack would reach past the range.
double Tolerance(double x) {
  return std::min(1e-9 * std::max(1.0, std::fabs(x)), 1e-3);
}

// x cut towards zero, forgiving a tiny shortfall below the next integer.
long long TruncTolerant(double x) {
  x = std::clamp(x, -1e9, 1e9);
  return static_cast<long long>(std::trunc(x + (x >= 0 ? Tolerance(x) : -Tolerance(x))));
}

double Frac(double x) {
  return x - std::trunc(x);
}

// A grid span as an integer; spans are 10 to 100 units, anything else is clamped.
long long GridUnits(double span) {
  return static_cast<long long>(std::llround(std::clamp(span, 0.0, 1e9)));
}

}  // namespace

double CeilTolerant(double x) {
  return std::ceil(x - Tolerance(x));
}
double FloorTolerant(double x) {
  return std::floor(x + Tolerance(x));
}

bool MakeScaleRange(double a, double b, ScaleRange& out) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  ScaleRange r;
  r.min = std::min(a, b);
  r.max = std::max(a, b);
  if (r.min == r.max) {
    const double v = r.min;
    if (v >= 10) {
      r.max = v + v / 10;
      r.min = r.max - r.max / 10;
    } else if (v <= -10) {
      // Mirrors the positive rule, so that the range contains v (-100 gives -110 .. -99).
      r.min = v + v / 10;
      r.max = r.min - r.min / 10;
    } else {
      r.max = v + 1;
      r.min = r.max - 1;
    }
  }
  r.interval = r.max - r.min;
  if (!std::isfinite(r.interval) || r.interval <= 0) return false;
  const double e = std::floor(std::log10(r.interval));
  r.int_factor = std::pow(10.0, 1 - e);
  if (!std::isfinite(r.int_factor) || r.int_factor <= 0) return false;
  UpdateGridEnds(r);
  if (!std::isfinite(r.imin) || !std::isfinite(r.imax)) return false;
  out = r;
  return true;
}

void UpdateGridEnds(ScaleRange& r) {
  r.imin = CeilTolerant(r.min * r.int_factor);
  r.imax = FloorTolerant(r.max * r.int_factor);
}

double EvenFractionStep(int asked) {
  return asked < 2 ? 1.0 : 1.0 / (asked - 1);
}

TickSet EvenTicks(int asked) {
  TickSet t;
  t.count = std::clamp(asked, 0, kMaxTicks);
  const double c = EvenFractionStep(asked);
  for (int i = 0; i < t.count; ++i)
    t.values[static_cast<std::size_t>(i)] = i * c;
  return t;
}

TickSet AdjustedTicks(const ScaleRange& r, int asked, bool inversed) {
  TickSet t;
  t.count = std::clamp(asked, 0, kMaxTicks);
  if (t.count == 0) return t;
  const long long units = GridUnits(r.imax - r.imin);
  long long step = units;
  if (t.count >= 2) {
    step = std::max<long long>(1, units / (t.count - 1));
    t.count = static_cast<int>(std::min<long long>(kMaxTicks, units / step + 1));
  }
  t.step = static_cast<int>(step);
  const double start = inversed ? r.imax : r.imin;
  const double delta = inversed ? -static_cast<double>(step) : static_cast<double>(step);
  for (int i = 0; i < t.count; ++i) {
    t.values[static_cast<std::size_t>(i)] = (start + i * delta) / r.int_factor;
  }
  return t;
}

TickSet ShiftAdjustedTicks(const ScaleRange& r, const TickSet& old, double oval, bool inversed) {
  if (old.count == 0 || old.step <= 0) return old;
  const double f = r.int_factor;
  const double step = old.step;
  TickSet t;
  t.step = old.step;
  double b = Frac((old.values[0] * f - oval * f) / step);
  long long count = 0;
  // A grid point that misses the end only by a rounding error still counts, as in
  // AdjustedTicks.
  const double slack = Tolerance(oval * f) / step;
  const double first = [&] {
    if (!inversed) {
      if (b < 0) b += 1;
      if (1 - b <= slack) b -= 1;
      const double v = oval * f + b * step;
      count = TruncTolerant((r.max * f - v) / step) + 1;
      return v;
    }
    if (b > 0) b -= 1;
    if (b + 1 <= slack) b += 1;
    const double v = oval * f + b * step;
    count = TruncTolerant((v - r.min * f) / step) + 1;
    return v;
  }();
  t.count = static_cast<int>(std::clamp<long long>(count, 0, kMaxTicks));
  const double delta = inversed ? -step : step;
  for (int i = 0; i < t.count; ++i)
    t.values[static_cast<std::size_t>(i)] = (first + i * delta) / f;
  return t;
}

TickSet ShiftEvenTicks(const TickSet& old, int asked, int len, double pixel_delta) {
  if (old.count == 0 || len <= 0) return old;
  const double c = EvenFractionStep(asked);
  TickSet t;
  double e = Frac((len * old.values[0] - pixel_delta) / (len * c));
  if (e < 0) e += 1;
  t.count = static_cast<int>(std::clamp<long long>(TruncTolerant(1 / c - e) + 1, 0, kMaxTicks));
  for (int i = 0; i < t.count; ++i)
    t.values[static_cast<std::size_t>(i)] = c * e + c * i;
  return t;
}

}  // namespace dravik
