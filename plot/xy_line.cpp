/*
 * Draws an XY series as clipped polylines and as point markers, and draws its legend sample. Draw
 * returns early when nothing would show or the data's extent misses an axis range. DrawLines maps
 * consecutive points to pixels, clips each segment in floating point and joins touching segments
 * into one polyline. DrawPoints draws markers only at points whose pixel lies in the field.
 * DrawPointProc draws one marker on whatever Canvas() returns, which DrawLegendMarker switches to
 * the legend painter for a while.
 */
#include "plot/xy_line.h"

#include <QLine>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <cmath>
#include <vector>

#include "plot/axis.h"
#include "plot/canvas_text.h"
#include "plot/segment_clip.h"
#include "plot/xy_plot.h"

namespace dravik {

namespace {

// Pixels within this distance are rounded exactly as V2P rounds them; farther ones are
// clipped in floating point first.
constexpr double kNearPixels = 16000;

// For example, 12.6 becomes 13, while 20000.4 stays fractional and is rounded only after
// ClipSegment has brought it back near the field.
double NearPixel(double p) {
  return std::fabs(p) <= kNearPixels ? std::nearbyint(p) : p;
}

}  // namespace

// The point attribute is owned here and its change callback forwards to AttrChanged; the
// destructor detaches the series from its plot and clears that callback.
Tsp_XYLine::Tsp_XYLine() : pa_(std::make_unique<Tsp_PointAttr>()) {
  pa_->SetOnChange([this](Tsp_PointAttr* sender) { AttrChanged(sender); });
}

Tsp_XYLine::~Tsp_XYLine() {
  SetPlot(nullptr);
  pa_->SetOnChange(nullptr);
}

void Tsp_XYLine::AttrChanged(void* sender) {
  Tsp_XYDataSeries::AttrChanged(sender);
}

void Tsp_XYLine::Draw() {
  const bool lines = LineAttr()->Visible() && Count() >= 2;
  // Nothing is drawn without points or a plot, or when neither markers nor lines would be visible;
  // lines need at least two points.
  if (Count() == 0 || !Plot() || (!PointAttr()->Visible() && !lines)) return;
  SetCanvas(Plot()->DCanvas());
  if (!Canvas()) return;
  const Tsp_Axis& xa = *XAxisObj();
  const Tsp_Axis& ya = *YAxisObj();
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // A series whose extent cannot be read is skipped, and so is one lying wholly outside an axis
  // range, e.g. X data 0..5 against a bottom axis at 10..20.
  if (!GetXMin(xmin) || !GetXMax(xmax) || !GetYMin(ymin) || !GetYMax(ymax)) return;
  if (xmin > xa.Max() || xmax < xa.Min() || ymin > ya.Max() || ymax < ya.Min()) return;
  const PlotRect field = Plot()->FieldRect();
  if (lines && LineAttr()->Style() != psClear) DrawLines(xa, ya, field);
  if (PointAttr()->Visible()) DrawPoints(xa, ya, field);
}

void Tsp_XYLine::DrawLines(const Tsp_Axis& xa, const Tsp_Axis& ya, const PlotRect& field) {
  QPainter& canvas = *Canvas();
  canvas.setPen(LineAttr()->Pen());
  canvas.setBrush(Qt::NoBrush);
  // Segments are cut to the field (widened by the pen, so that caps at the edge stay whole)
  // and joined into polylines where they meet.
  const double margin = LineAttr()->Width() + 2.0;
  // With a 3-pixel pen the clip box reaches 5 pixels beyond each field edge.
  const double left = field.Left - margin, top = field.Top - margin;
  const double right = field.Right + margin, bottom = field.Bottom + margin;
  QPolygon run;
  run.reserve(Count());
  auto flush = [&] {
    if (run.size() >= 2) canvas.drawPolyline(run);
    run.resize(0);
  };
  // px, py carry the previous point's pixel, so each point is mapped once. They advance before
  // clipping, because clipping rewrites only the copies.
  double px = NearPixel(xa.V2PF(XV[0]));
  double py = NearPixel(ya.V2PF(YV[0]));
  for (int i = 1; i < Count(); ++i) {
    const double cx = NearPixel(xa.V2PF(XV[static_cast<std::size_t>(i)]));
    const double cy = NearPixel(ya.V2PF(YV[static_cast<std::size_t>(i)]));
    double x1 = px, y1 = py, x2 = cx, y2 = cy;
    px = cx;
    py = cy;
    // A segment wholly outside the box ends the current polyline, leaving a gap.
    if (!ClipSegment(x1, y1, x2, y2, left, top, right, bottom)) {
      flush();
      continue;
    }
    const QPoint start(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
    const QPoint end(static_cast<int>(std::lround(x2)), static_cast<int>(std::lround(y2)));
    // A clipped start that differs from the last appended point, as after a cut segment, begins a
    // new polyline; otherwise the end extends the run.
    if (run.isEmpty() || run.last() != start) {
      flush();
      run.append(start);
    }
    run.append(end);
  }
  flush();
}

void Tsp_XYLine::DrawPoints(const Tsp_Axis& xa, const Tsp_Axis& ya, const PlotRect& field) {
  QPainter& canvas = *Canvas();
  canvas.setPen(PointAttr()->Pen());
  canvas.setBrush(PointAttr()->Brush());
  const TPointKind kind = PointAttr()->Kind();
  // ptCustom without a handler draws no markers here, though the legend then falls back to
  // DrawPointProc.
  if (kind == ptCustom && !OnDrawCustomPoint) return;
  const int eh = PointAttr()->eHSize();
  const int ev = PointAttr()->eVSize();
  // The two common kinds go to the canvas in one call each.
  std::vector<QRect> rects;
  std::vector<QLine> crosses;
  for (int i = 0; i < Count(); ++i) {
    const double xv = XV[static_cast<std::size_t>(i)];
    const double yv = YV[static_cast<std::size_t>(i)];
    // Non-finite points and points whose pixel falls outside the field are skipped whole, not
    // clipped.
    if (!std::isfinite(xv) || !std::isfinite(yv)) continue;
    const int x = xa.V2P(xv);
    const int y = ya.V2P(yv);
    if (!field.Contains(x, y)) continue;
    if (kind == ptCustom) {
      OnDrawCustomPoint(this, xv, yv, x, y);
    } else if (kind == ptRectangle && eh > 0 && ev > 0) {
      rects.emplace_back(x - eh, y - ev, 2 * eh, 2 * ev);
    } else if (kind == ptCross) {
      crosses.emplace_back(x - eh, y, x + eh, y);
      crosses.emplace_back(x, y - ev, x, y + ev);
    } else {
      DrawPointProc(x, y);
    }
  }
  if (!rects.empty()) canvas.drawRects(rects.data(), static_cast<int>(rects.size()));
  if (!crosses.empty()) canvas.drawLines(crosses.data(), static_cast<int>(crosses.size()));
}

void Tsp_XYLine::DrawPointProc(int x, int y) {
  QPainter* canvas = Canvas();
  if (!canvas) return;
  const int eh = PointAttr()->eHSize();
  const int ev = PointAttr()->eVSize();
  // The box is 2 eh by 2 ev around (x, y): eh 3 and ev 2 at (10, 10) give a 6 by 4 rectangle from
  // (7, 8).
  const QRect box(x - eh, y - ev, 2 * eh, 2 * ev);
  // The raster engine leaves out a corner of some small polygons; their corners are inked
  // once more so that every marker keeps its full shape.
  const auto polygon = [canvas](const QPoint* pts, int n) {
    canvas->drawPolygon(pts, n);
    canvas->drawPoints(pts, n);
  };
  switch (PointAttr()->Kind()) {
    case ptRectangle:
    case ptCustom:
      if (eh == 0 || ev == 0) {
        DrawSpan(*canvas, x - eh, y - ev, x + eh, y + ev);
      } else {
        canvas->drawRect(box);
      }
      break;
    case ptEllipse:
      canvas->drawEllipse(box);
      break;
    case ptDiamond: {
      const QPoint pts[] = {{x, y - ev}, {x + eh, y}, {x, y + ev}, {x - eh, y}};
      polygon(pts, 4);
      break;
    }
    case ptCross:
      DrawSpan(*canvas, x - eh, y, x + eh, y);
      DrawSpan(*canvas, x, y - ev, x, y + ev);
      break;
    case ptTriangle: {
      const QPoint pts[] = {{x, y - ev}, {x + eh, y + ev}, {x - eh, y + ev}};
      polygon(pts, 3);
      break;
    }
    case ptDownTriangle: {
      const QPoint pts[] = {{x - eh, y - ev}, {x + eh, y - ev}, {x, y + ev}};
      polygon(pts, 3);
      break;
    }
  }
}

void Tsp_XYLine::DrawLegendMarker(QPainter& LCanvas, PlotRect MR) {
  if (!LineAttr()->Visible() && !PointAttr()->Visible()) return;
  // dlm_ lets code reached from here, such as a custom point handler, tell via DrawingLegendMarker
  // that it draws the legend; the previous canvas and the painter state are restored afterwards.
  dlm_ = true;
  QPainter* previous = Canvas();
  SetCanvas(&LCanvas);
  LCanvas.save();
  // The line sample crosses the middle of MR, inset one pixel at each end; the marker sits at its
  // centre, and a custom handler gets values 0, 0.
  const int cy = (MR.Top + MR.Bottom) / 2;
  if (LineAttr()->Visible() && LineAttr()->Style() != psClear) {
    LCanvas.setPen(LineAttr()->Pen());
    LCanvas.setBrush(Qt::NoBrush);
    DrawSpan(LCanvas, MR.Left + 1, cy, MR.Right - 1, cy);
  }
  if (PointAttr()->Visible()) {
    LCanvas.setPen(PointAttr()->Pen());
    LCanvas.setBrush(PointAttr()->Brush());
    const int cx = (MR.Left + MR.Right) / 2;
    if (PointAttr()->Kind() == ptCustom && OnDrawCustomPoint) {
      OnDrawCustomPoint(this, 0, 0, cx, cy);
    } else {
      DrawPointProc(cx, cy);
    }
  }
  LCanvas.restore();
  SetCanvas(previous);
  dlm_ = false;
}

void Tsp_XYLine::QuickAddXY(double aX, double aY) {
  StorePoint(aX, aY);
  // The point is stored even when no repaint follows.
  if (!CanRedraw() || !Active()) return;
  // Painting happens only in paint events here: mark the cache stale and ask for one.
  Plot()->BufferIsInvalid();
  Plot()->RequestRepaint();
}

}  // namespace dravik
