#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "plot/line_attr.h"
#include "plot/plot_types.h"
#include "plot/scale_division.h"

class QPainter;

namespace dravik {

// Flag bits of a scale (bit 2 is not used).
enum ScaleFlag : int {
  kFlagVertical = 0,       // values grow upwards from OY
  kFlagInversed = 1,       // the maximum at the origin
  kFlagNoTicks = 3,        // no tick marks
  kFlagNoTicksLabel = 4,   // no labels
  kFlagOpposite = 5,       // ticks and labels right of a vertical, above a horizontal line
  kFlagAutoMin = 6,        // lower end automatic (axis)
  kFlagAutoMax = 7,        // upper end automatic (axis)
  kFlagLabelDateTime = 8,  // labels are dates and times (axis)
  kFlagNotAdjusted = 9,    // ticks evenly spaced along the line instead of on the grid
};

// A range of values laid along a line of pixels: its ticks, their pixel positions, the
// mapping between values and pixels, and the drawing of line, tick marks and labels.
// Everything computed is derived when range, line or tick settings change; painting only
// reads it and formats the labels.
class Tsp_Scale {
 public:
  explicit Tsp_Scale(int flags);
  Tsp_Scale(const Tsp_Scale&) = delete;
  Tsp_Scale& operator=(const Tsp_Scale&) = delete;
  virtual ~Tsp_Scale();

  // ---- Range and line ----
  double Min() const { return range_.min; }
  double Max() const { return range_.max; }
  double Interval() const { return range_.interval; }
  // Sets the range (swapped, widened when empty) and recomputes mapping, ticks and positions.
  // Ends that are not finite numbers leave the scale as it is.
  void ChangeMinMax(double aMin, double aMax);
  // The line's origin and length (0 counts as 1, a negative length as its magnitude).
  void SetLine(int oX, int oY, int lLen);
  // Shifts the range by `delta` pixels; automatic flags stay.
  void ScrollBy(int delta);

  int OX() const { return ox_; }
  int OY() const { return oy_; }
  int Len() const { return len_; }
  int OPos() const { return opos_; }
  double OVal() const { return oval_; }
  double SM() const { return m_; }

  // Pixel of a value, rounded (halves to even) and kept within +-16383; NaN gives -16383.
  int V2P(double v) const;
  // Value of a pixel.
  double P2V(int p) const;
  // Pixel of a value, unrounded and unclamped, for clipping in floating point.
  double V2PF(double v) const { return (v - oval_) * m_ + opos_; }

  // ---- Ticks ----
  // Ticks actually computed (0..21).
  int TickCount() const { return ticks_.count; }
  // Ticks asked for.
  int AskedTicksCount() const { return asked_ticks_; }
  int TickPos(int i) const { return tks_pos_[static_cast<std::size_t>(ClampIndex(i))]; }
  double TickValue(int i) const;
  // The label of tick i: the value in LabelFormat, with the locale's separators.
  virtual QString GetTickLabel(int i);
  QString LabelFormat() const { return label_format_; }

  // ---- Flags ----
  int SFlags() const { return flags_; }
  bool GetScaleFlag(int index) const { return (flags_ >> index) & 1; }
  void SetScaleFlag(int index, bool value);
  bool Inversed() const { return GetScaleFlag(kFlagInversed); }
  void SetInversed(bool v) { SetScaleFlag(kFlagInversed, v); }
  bool NoTicks() const { return GetScaleFlag(kFlagNoTicks); }
  void SetNoTicks(bool v) { SetScaleFlag(kFlagNoTicks, v); }
  bool TicksLines() const { return !NoTicks(); }
  void SetTicksLines(bool v) { SetScaleFlag(kFlagNoTicks, !v); }
  bool NoTicksLabel() const { return GetScaleFlag(kFlagNoTicksLabel); }
  void SetNoTicksLabel(bool v) { SetScaleFlag(kFlagNoTicksLabel, v); }
  bool TicksAdjusted() const { return !GetScaleFlag(kFlagNotAdjusted); }
  void SetTicksAdjusted(bool v) { SetScaleFlag(kFlagNotAdjusted, !v); }
  bool IsVertical() const { return GetScaleFlag(kFlagVertical); }
  bool IsOpposite() const { return GetScaleFlag(kFlagOpposite); }
  // False only when there are neither tick marks nor labels nor a visible line.
  bool Visible() const;

  Tsp_LineAttr* LineAttr() { return line_attr_.get(); }
  const Tsp_LineAttr* LineAttr() const { return line_attr_.get(); }

  // ---- Layout and drawing ----
  // Thickness of the band beside the line that line, tick marks and labels need.
  int BandWidth(int FntWidth, int FntHeight);
  // How far the first (last) label reaches beyond the origin (far) end of the line.
  int OrgIndent(int FntWidth, int FntHeight);
  int EndIndent(int FntWidth, int FntHeight);
  // The rectangle that line, tick marks and labels cover on `canvas`.
  PlotRect CalcDrawBounds(QPainter& canvas);
  // The line, `Width` pixels thick, extended by odec at the origin and einc at the far end.
  void DrawLine(QPainter& canvas, int odec, int einc);
  // Tick marks and labels with the canvas's pen and font.
  void DrawTicks(QPainter& canvas);

 protected:
  // Called after flag `index` really changed.
  virtual void FlagChanged(int index) {}

  void SetFlagsDirect(int flags) { flags_ = flags; }
  void SetAskedTicksCount(int count);
  void SetLabelFormatDirect(const QString& format) { label_format_ = format; }
  // Shifts the range by a value delta (the pixel delta follows from the mapping).
  void ShiftRangeByValue(double delta);
  void CalcMapping();
  void CalcTicks();
  void CalcTickPositions();
  // Copies flags, line, tick settings and range of `other` (not the line attribute).
  void AssignScale(const Tsp_Scale& other);

 private:
  static int ClampIndex(int i) { return i < 0 ? 0 : (i >= kMaxTicks ? kMaxTicks - 1 : i); }
  bool EvenlySpaced() const;
  void ShiftRange(double value_delta, double pixel_delta);
  int LongestLabel();
  int LineWidth() const { return line_attr_->Width(); }

  ScaleRange range_;
  TickSet ticks_;
  std::array<std::int16_t, kMaxTicks> tks_pos_{};
  int asked_ticks_ = 5;
  int flags_ = 0;
  int ox_ = 10;
  int oy_ = 30;
  int len_ = 25;
  int opos_ = 0;
  double oval_ = 0;
  double m_ = 1;
  QString label_format_ = QStringLiteral("###0.##");
  std::unique_ptr<Tsp_LineAttr> line_attr_;
};

}  // namespace dravik
