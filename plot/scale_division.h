#pragma once

#include <array>

namespace dravik {

// The arithmetic of a scale's range and ticks, without pixels: a range is laid on an integer
// grid of 10 to 100 units (its factor a power of ten), and ticks either sit on that grid or
// are spread evenly along the axis as fractions of its length.

inline constexpr int kMaxTicks = 21;

struct ScaleRange {
  double min = 0;
  double max = 10;
  double interval = 10;   // max - min, always > 0
  double int_factor = 1;  // power of ten that turns the range into 10..100 grid units
  double imin = 0;        // min * int_factor, rounded up
  double imax = 10;       // max * int_factor, rounded down
};

// Orders the ends and widens an empty range. False, with `out` untouched, when an end or the
// interval is not a finite number.
bool MakeScaleRange(double a, double b, ScaleRange& out);

// The grid ends of `r` after its min and max moved (the factor stays).
void UpdateGridEnds(ScaleRange& r);

struct TickSet {
  int count = 0;
  int step = 0;                            // grid units from one adjusted tick to the next
  std::array<double, kMaxTicks> values{};  // tick values, or fractions 0..1 when evenly spaced
};

// Ticks on the integer grid: the grid step is the grid span divided by asked - 1, at least 1.
// An inversed scale counts down from the upper end.
TickSet AdjustedTicks(const ScaleRange& r, int asked, bool inversed);

// `asked` ticks spread evenly: fractions i / (asked - 1).
TickSet EvenTicks(int asked);
double EvenFractionStep(int asked);

// The adjusted ticks after the range was shifted to `r` (origin value `oval`), keeping the
// old step so that panning does not make the ticks jump.
TickSet ShiftAdjustedTicks(const ScaleRange& r, const TickSet& old, double oval, bool inversed);

// The evenly spaced ticks after a shift by `pixel_delta` along a line of `len` pixels.
TickSet ShiftEvenTicks(const TickSet& old, int asked, int len, double pixel_delta);

// Rounding of grid ends with a small relative tolerance: 0.07 * 100 is 7.000000000000001 and
// must still count as the grid point 7.
double CeilTolerant(double x);
double FloorTolerant(double x);

}  // namespace dravik
