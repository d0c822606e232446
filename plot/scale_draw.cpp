// Drawing of a scale: its line, tick marks and labels, and the rectangle they cover.
#include <QPainter>
#include <algorithm>

#include "plot/canvas_text.h"
#include "plot/scale.h"

namespace dravik {

// Nothing is drawn when the line attribute is hidden. odec lengthens the line past the origin and
// einc past the far end; a vertical line runs upward from oy_, a horizontal one rightward from
// ox_.
void Tsp_Scale::DrawLine(QPainter& canvas, int odec, int einc) {
  if (!line_attr_->Visible()) return;
  canvas.setPen(MakePlotPen(line_attr_->Color(), line_attr_->Style(), 1));
  const int w = LineWidth();
  // The line is w one-pixel lines, each further one a pixel farther from the field.
  for (int k = 0; k < w; ++k) {
    if (IsVertical()) {
      const int x = IsOpposite() ? ox_ + k : ox_ - k;
      DrawSpan(canvas, x, oy_ - len_ - einc, x, oy_ + odec);
    } else {
      const int y = IsOpposite() ? oy_ - k : oy_ + k;
      DrawSpan(canvas, ox_ - odec, y, ox_ + len_ + einc, y);
    }
  }
}

// Marks are 3 pixels long and start just past the line's w pixels; labels start 5 pixels beyond
// the line and are centred on the tick, vertically for a vertical scale and horizontally for a
// horizontal one.
void Tsp_Scale::DrawTicks(QPainter& canvas) {
  if (NoTicks() && NoTicksLabel()) return;
  const int w = LineWidth();
  const int th = TextHeight(canvas);
  for (int i = 0; i < ticks_.count; ++i) {
    const int p = TickPos(i);
    if (IsVertical()) {
      if (!NoTicks()) {
        if (IsOpposite()) {
          DrawSpan(canvas, ox_ + w, p, ox_ + w + 3, p);
        } else {
          DrawSpan(canvas, ox_ - w, p, ox_ - w - 3, p);
        }
      }
      if (!NoTicksLabel()) {
        const QString label = GetTickLabel(i);
        // On the near side the label's width is subtracted so its right edge lines up: with w 2
        // and a label 30 wide, the label starts at ox_ - 37.
        const int x = IsOpposite() ? ox_ + w + 5 : ox_ - w - 5 - TextWidth(canvas, label);
        TextOut(canvas, x, p - th / 2, label);
      }
    } else {
      if (!NoTicks()) {
        if (IsOpposite()) {
          DrawSpan(canvas, p, oy_ - w, p, oy_ - w - 3);
        } else {
          DrawSpan(canvas, p, oy_ + w, p, oy_ + w + 3);
        }
      }
      if (!NoTicksLabel()) {
        const QString label = GetTickLabel(i);
        const int y = IsOpposite() ? oy_ - w - 5 - th : oy_ + w + 5;
        TextOut(canvas, p - TextWidth(canvas, label) / 2, y, label);
      }
    }
  }
}

// Along the axis the rectangle covers the line's length, widened to the outer labels' half height
// or half width when labels show. Across it, the band is the line width, plus 4 for marks, or the
// widest label plus 5. The final min and the Bottom or Right check keep the whole line inside.
PlotRect Tsp_Scale::CalcDrawBounds(QPainter& canvas) {
  const int w = LineWidth();
  const int h = TextHeight(canvas) / 2;
  const bool labels = ticks_.count > 0 && !NoTicksLabel();
  const int last = ticks_.count - 1;
  PlotRect r;
  if (IsVertical()) {
    int band = NoTicks() ? w : w + 4;
    r.Top = oy_ - len_;
    r.Bottom = oy_ + 1;
    if (labels) {
      int widest = 0;
      for (int i = 0; i < ticks_.count; ++i) {
        widest = std::max(widest, TextWidth(canvas, GetTickLabel(i)));
      }
      band = widest + 5;
      r.Top = TickPos(last) - h;
      r.Bottom = TickPos(0) + h;
    }
    // On the near side the band ends at the line: band 35 with ox_ 100 gives Left 66 and Right
    // 101.
    r.Left = IsOpposite() ? ox_ : ox_ - band + 1;
    r.Right = r.Left + band;
    r.Top = std::min(r.Top, oy_ - len_);
    if (r.Bottom < oy_) r.Bottom = oy_ + 1;
  } else {
    int band = NoTicks() ? w : w + 4;
    r.Left = ox_;
    r.Right = ox_ + len_ + 1;
    if (labels) {
      band = TextHeight(canvas) + w + 5;
      r.Left = TickPos(0) - TextWidth(canvas, GetTickLabel(0)) / 2;
      r.Right = TickPos(last) + TextWidth(canvas, GetTickLabel(last)) / 2;
    }
    r.Top = IsOpposite() ? oy_ - band + 1 : oy_;
    r.Bottom = r.Top + band;
    r.Left = std::min(r.Left, ox_);
    if (r.Right < ox_ + len_) r.Right = ox_ + len_ + 1;
  }
  return r;
}

}  // namespace dravik
