// Layout and painting of the plot: arrangement, the layer around the field, the field, the
// frame, the cached display and the overlays of the window.
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>

#include "plot/canvas_text.h"
#include "plot/xy_plot.h"

namespace dravik {

namespace {

// The outline of a rectangle whose right and bottom edges lie outside it.
void FrameRect(QPainter& canvas, const PlotRect& r, const QColor& color) {
  // Empty or inverted rectangles draw nothing. A one-pixel pen outline of QRect(x, y, w, h) covers
  // w + 1 columns and h + 1 rows, so passing Width() - 1 keeps the outline on columns
  // Left..Right-1; e.g. {0, 0, 10, 10} outlines pixels 0..9.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  canvas.setPen(MakePlotPen(color, psSolid, 1));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

// A one-pixel 3D frame: `light` along the top and left edges, `dark` along bottom and right.
void Frame3D(QPainter& canvas, const PlotRect& r, const QColor& light, const QColor& dark) {
  // Right and Bottom are exclusive, so the last column and row are one less; e.g. r = {0, 0, 100,
  // 50} puts the dark edges on x = 99 and y = 49.
  const int right = r.Right - 1;
  const int bottom = r.Bottom - 1;
  canvas.setPen(MakePlotPen(light, psSolid, 1));
  DrawSpan(canvas, r.Left, r.Top, right, r.Top);
  DrawSpan(canvas, r.Left, r.Top, r.Left, bottom);
  canvas.setPen(MakePlotPen(dark, psSolid, 1));
  DrawSpan(canvas, r.Left, bottom, right, bottom);
  DrawSpan(canvas, right, r.Top, right, bottom);
}

// Inset(r, 1) is the ring of pixels just inside the outline that FrameRect draws on r.
PlotRect Inset(const PlotRect& r, int d) {
  return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d};
}

// A hidden axis line takes no room, so DrawAround does not lengthen its neighbours for it.
int VisibleWidth(const Tsp_Axis& axis) {
  return axis.LineAttr()->Visible() ? axis.LineAttr()->Width() : 0;
}

int FontPixelHeight(const QFont& font) {
  // pixelSize() is -1 for a font given in points; QFontInfo then supplies the pixel size the font
  // really resolves to.
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

}  // namespace

// Every painter the plot draws through gets these settings (the window's painter, the cache image,
// DrawPlot's DC), so all output looks alike. Transparent background mode keeps text and dotted
// pens from filling their gaps with a background colour.
void Tsp_XYPlot::PrepareCanvas(QPainter& canvas) const {
  canvas.setRenderHint(QPainter::Antialiasing, antialiased_);
  canvas.setRenderHint(QPainter::TextAntialiasing, true);
  canvas.setBackgroundMode(Qt::TransparentMode);
}

void Tsp_XYPlot::Arrange(int FntWidth, int FntHeight) {
  // The label indents depend on the scales' pixel lengths, which the arrangement itself sets:
  // arrange again until the lengths hold still, so that a fresh plot's first drawing looks like
  // every later one.
  constexpr int kMaxPasses = 4;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    // The lengths before this pass; the loop stops once a pass leaves all four unchanged, or after
    // kMaxPasses passes.
    const std::array<int, 4> before{la_->Len(), ba_->Len(), ra_->Len(), ta_->Len()};
    fr_ = {0, 0, d_width_, d_height_};
    // Each side takes the largest of its own axis band and the room the two axes meeting it ask
    // for at that end (the bottom and top axes' origin indents for the left side), plus its own
    // axis margin.
    const int left =
        std::max({la_->BandWidth(FntWidth, FntHeight), ba_->OrgIndent(FntWidth, FntHeight),
                  ta_->OrgIndent(FntWidth, FntHeight)}) +
        la_->Margin();
    const int bottom =
        std::max({ba_->BandWidth(FntWidth, FntHeight), ra_->OrgIndent(FntWidth, FntHeight),
                  la_->OrgIndent(FntWidth, FntHeight)}) +
        ba_->Margin();
    const int right =
        std::max({ra_->BandWidth(FntWidth, FntHeight), ba_->EndIndent(FntWidth, FntHeight),
                  ta_->EndIndent(FntWidth, FntHeight)}) +
        ra_->Margin();
    const int top =
        std::max({ta_->BandWidth(FntWidth, FntHeight), la_->EndIndent(FntWidth, FntHeight),
                  ra_->EndIndent(FntWidth, FntHeight)}) +
        ta_->Margin();
    fr_.Left += left;
    fr_.Right -= right;
    fr_.Bottom -= bottom;
    fr_.Top += top;
    // Keeps the field at least 3 pixels wide and high when the window is too small for the bands,
    // so the axis lengths below stay at 2 or more.
    fr_.Right = std::max(fr_.Right, fr_.Left + 3);
    fr_.Bottom = std::max(fr_.Bottom, fr_.Top + 3);
    // One less than the span because Right and Bottom are exclusive; e.g. Top 10 and Bottom 210
    // give 199.
    const int height = fr_.Bottom - fr_.Top - 1;
    const int width = fr_.Right - fr_.Left - 1;
    // All four axes sit just outside the field: left at Left - 1, top at Top - 1, right at the
    // exclusive Right, bottom at the exclusive Bottom. The vertical ones start at Bottom - 1, the
    // field's lowest row.
    la_->SetLine(fr_.Left - 1, fr_.Bottom - 1, height);
    ra_->SetLine(fr_.Right, fr_.Bottom - 1, height);
    ba_->SetLine(fr_.Left, fr_.Bottom, width);
    ta_->SetLine(fr_.Left, fr_.Top - 1, width);
    if (before == std::array<int, 4>{la_->Len(), ba_->Len(), ra_->Len(), ta_->Len()}) break;
  }
  // Set even when the passes run out before the lengths settle.
  valid_arrange_ = true;
}

void Tsp_XYPlot::ArrangeOn(QPainter& canvas) {
  canvas.setFont(font_);
  // The width of "0" stands for a digit width, measured through the painter so it fits the device
  // being drawn on.
  Arrange(TextWidth(canvas, QStringLiteral("0")), FontPixelHeight(font_));
}

void Tsp_XYPlot::ArrangeForOwnSize() {
  // Undoes the size DrawPlot may have left in d_width_ and d_height_.
  d_width_ = width_;
  d_height_ = height_;
  // With no painter at hand, QFontMetrics of the font gives the digit width.
  Arrange(QFontMetrics(font_).horizontalAdvance(QLatin1Char('0')), FontPixelHeight(font_));
}

void Tsp_XYPlot::DoDrawEnd() {
  if (OnDrawEnd) OnDrawEnd(this);
}

void Tsp_XYPlot::DoFieldDraw() {
  if (OnFieldDraw) OnFieldDraw(this);
}

void Tsp_XYPlot::DrawAround() {
  QPainter& c = *canvas_;
  // Background around the field.
  c.fillRect(QRect(0, 0, d_width_, fr_.Top), color_);
  // The four fills cover the strips above, below, left and right of the field. Columns
  // Left..Right-1 of rows Top..Bottom stay untouched, so cached field pixels survive a redraw of
  // the bands.
  c.fillRect(QRect(0, fr_.Bottom + 1, d_width_, d_height_ - fr_.Bottom - 1), color_);
  c.fillRect(QRect(0, fr_.Top, fr_.Left, fr_.Bottom + 1 - fr_.Top), color_);
  c.fillRect(QRect(fr_.Right, fr_.Top, d_width_ - fr_.Right, fr_.Bottom + 1 - fr_.Top), color_);
  // Axis lines, each extended by its neighbours' widths so that the corners close.
  c.setBrush(Qt::NoBrush);
  // Each line is lengthened by the visible width of the neighbouring axis (0 when that line is
  // hidden): top by right, right by bottom, bottom by left, left by top.
  ta_->DrawLine(c, 0, VisibleWidth(*ra_));
  ra_->DrawLine(c, VisibleWidth(*ba_), 0);
  ba_->DrawLine(c, VisibleWidth(*la_), 0);
  la_->DrawLine(c, 0, VisibleWidth(*ta_));
  c.setPen(MakePlotPen(font_color_, psSolid, 1));
  c.setFont(font_);
  ta_->DrawTicks(c);
  ra_->DrawTicks(c);
  la_->DrawTicks(c);
  ba_->DrawTicks(c);
  // The frame comes last so it covers whatever the bands drew on the window's edge pixels.
  DrawCaptions();
  DrawFrame();
}

void Tsp_XYPlot::DrawCaptions() {
  QPainter& c = *canvas_;
  c.setPen(MakePlotPen(font_color_, psSolid, 1));
  if (ba_->DrawCaption()) {
    QFont bold = font_;
    bold.setBold(true);
    c.setFont(bold);
    // Centred on the field's width rather than the window's.
    const int x = (fr_.Left + fr_.Right - TextWidth(c, ba_->Caption())) / 2;
    TextOut(c, x, d_height_ - ba_->Margin(), ba_->Caption());
  }
  if (ta_->DrawCaption()) {
    // Uses the font the bottom caption left: bold when it was drawn, otherwise font_ as set by
    // DrawAround.
    const int x = (fr_.Left + fr_.Right - TextWidth(c, ta_->Caption())) / 2;
    TextOut(c, x, ta_->Margin() - 1 - TextHeight(c), ta_->Caption());
  }
  // v_font_ is only selected when a vertical caption is drawn.
  if (!la_->DrawCaption() && !ra_->DrawCaption()) return;
  // Vertical captions read upwards; (x, y) is the lower left end of the text.
  c.setFont(v_font_);
  auto vertical = [&](int x, const QString& text) {
    // Centre plus half the text length gives the lower end; e.g. Top 10, Bottom 210 and a text 60
    // wide give y = 140, so the text runs up to 80.
    const int y = (fr_.Top + fr_.Bottom + TextWidth(c, text)) / 2;
    // save/restore undoes the translation and rotation before the next caption.
    c.save();
    c.translate(x, y);
    c.rotate(-90);
    TextOut(c, 0, 0, text);
    c.restore();
  };
  if (la_->DrawCaption()) vertical(la_->Margin() - 1 - TextHeight(c), la_->Caption());
  if (ra_->DrawCaption()) vertical(d_width_ - ra_->Margin(), ra_->Caption());
}

void Tsp_XYPlot::DrawField() {
  QPainter& c = *canvas_;
  c.save();
  // Intersects with any clip the caller set, so field drawing stays inside both; the restore at
  // the end removes it.
  c.setClipRect(fr_.ToQRect(), c.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  // An invalid field colour leaves the pixels underneath as they were.
  if (field_color_.isValid()) c.fillRect(fr_.ToQRect(), field_color_);
  // The owner's field drawing lies under the grid, the markers and the series.
  DoFieldDraw();
  c.setBrush(Qt::NoBrush);
  for (Tsp_Axis* axis : {la_.get(), ba_.get(), ra_.get(), ta_.get()}) {
    const Tsp_LineAttr& grid = *axis->GridAttr();
    // Grid lines lying on the field's border are skipped: only positions strictly between Top and
    // Bottom - 1 (or Left and Right - 1) are drawn.
    if (!grid.Visible() || axis->TickCount() == 0) continue;
    c.setPen(grid.Pen());
    for (int i = 0; i < axis->TickCount(); ++i) {
      const int p = axis->TickPos(i);
      if (axis->IsVertical()) {
        // E.g. Top 10, Bottom 210: ticks at 10 and 209 draw nothing, one at 100 draws from Left to
        // Right - 1.
        if (fr_.Top < p && p < fr_.Bottom - 1) DrawSpan(c, fr_.Left, p, fr_.Right - 1, p);
      } else {
        if (fr_.Left < p && p < fr_.Right - 1) DrawSpan(c, p, fr_.Top, p, fr_.Bottom - 1);
      }
    }
  }
  // Iterates over a copy, so a Draw that adds or removes markers cannot disturb the loop. bsml_
  // markers go under the series, asml_ markers over them.
  for (Tsp_PlotMarker* m : std::vector<Tsp_PlotMarker*>(bsml_)) {
    if (m->Visible()) m->Draw();
  }
  for (Tsp_DataSeries* s : std::vector<Tsp_DataSeries*>(series_)) {
    if (s->Active()) s->Draw();
  }
  for (Tsp_PlotMarker* m : std::vector<Tsp_PlotMarker*>(asml_)) {
    if (m->Visible()) m->Draw();
  }
  c.restore();
}

void Tsp_XYPlot::DrawFrame() {
  QPainter& c = *canvas_;
  const PlotRect r{0, 0, d_width_, d_height_};
  c.setBrush(Qt::NoBrush);
  // r covers the whole window. Each style paints the outer one-pixel ring and the ring inside it.
  // bs_None paints both in the background colour, so an earlier frame disappears.
  switch (frame_style_) {
    case bs_None:
      FrameRect(c, r, color_);
      FrameRect(c, Inset(r, 1), color_);
      break;
    case bs_Raised:
      Frame3D(c, r, BtnHighlightColor(), BtnShadowColor());
      FrameRect(c, Inset(r, 1), color_);
      break;
    case bs_Lowered:
      Frame3D(c, r, BtnShadowColor(), BtnHighlightColor());
      FrameRect(c, Inset(r, 1), color_);
      break;
    case bs_Gutter:
      // The highlight ring shifted one pixel down-right under a shadow ring shifted up-left gives
      // an etched line.
      FrameRect(c, {1, 1, d_width_, d_height_}, BtnHighlightColor());
      FrameRect(c, {0, 0, d_width_ - 1, d_height_ - 1}, BtnShadowColor());
      break;
    case bs_BlackRect:
      FrameRect(c, r, Qt::black);
      FrameRect(c, Inset(r, 1), color_);
      break;
    case bs_BoldRect:
      FrameRect(c, r, Qt::black);
      FrameRect(c, Inset(r, 1), Qt::black);
      break;
    case bs_FocusRect: {
      QPen pen = MakePlotPen(Qt::black, psDot, 1);
      c.setPen(pen);
      c.setBrush(Qt::white);
      const int w = d_width_, h = d_height_;
      // Two dotted black polylines one pixel apart, each open on one side and closed by the other.
      const QPoint outer[] = {{0, 0}, {w - 2, 0}, {w - 2, h - 1}, {1, h - 1}, {1, 0}};
      const QPoint inner[] = {{1, 1}, {w - 1, 1}, {w - 1, h - 2}, {0, h - 2}, {0, 0}};
      c.drawPolyline(outer, 5);
      c.drawPolyline(inner, 5);
      break;
    }
  }
}

void Tsp_XYPlot::DrawAll() {
  // DrawAround already ends with the frame; drawing it again after DoDrawEnd keeps owner drawing
  // under it.
  if (!valid_arrange_) ArrangeOn(*canvas_);
  DrawAround();
  DrawField();
  DoDrawEnd();
  DrawFrame();
}

void Tsp_XYPlot::Paint(QPainter& target) {
  // DrawPlot may have left another size behind; painting always uses the window's own.
  d_width_ = width_;
  d_height_ = height_;
  target.save();
  PrepareCanvas(target);
  bool cached = false;
  if (buffer_) {
    // A buffer that is invalid or the wrong size is recreated, and every layer, the arrangement
    // included, is drawn again.
    if (!buffer_->Valid() || buffer_->Width() != width_ || buffer_->Height() != height_) {
      buffer_->Recreate(width_, height_);
      valid_arrange_ = valid_around_ = valid_field_ = false;
    }
    // If Recreate leaves the buffer invalid, the plot paints straight onto the target instead.
    cached = buffer_->Valid();
  }
  if (cached) {
    {
      // This painter lives only in the inner scope, so it has ended on the image before drawImage
      // reads it.
      QPainter layers(&buffer_->Image());
      PrepareCanvas(layers);
      // canvas_ points at this painter only while it exists and is cleared before the scope
      // closes.
      canvas_ = &layers;
      if (!valid_arrange_) ArrangeOn(layers);
      // Only stale layers are redrawn. DrawAround fills outside the field and DrawField clips to
      // it, so each layer leaves the other's pixels intact.
      if (!valid_around_) {
        DrawAround();
        valid_around_ = true;
      }
      if (!valid_field_) {
        DrawField();
        valid_field_ = true;
      }
      canvas_ = nullptr;
    }
    target.drawImage(0, 0, buffer_->Image());
    // Owner drawing and the frame go over the cache, never into it, so that they never
    // pile up on layers that stay valid.
    canvas_ = &target;
    DoDrawEnd();
    DrawFrame();
  } else {
    canvas_ = &target;
    DrawAll();
  }
  canvas_ = nullptr;
  target.restore();
  // Overlays go straight onto the target after the restore and never into the cache, so moving the
  // cursor or the band needs only a repaint.
  DrawOverlays(target);
}

void Tsp_XYPlot::DrawOverlays(QPainter& target) {
  // State 2 is a rubber band being dragged (see MouseMove).
  const bool band = zoom_data_.State == 2;
  if (!x_curs_on_ && !band) return;
  target.save();
  target.setRenderHint(QPainter::Antialiasing, false);
  // Inverted pixels, as the cursor line and the rubber band have always looked.
  target.setCompositionMode(QPainter::RasterOp_NotDestination);
  target.setBrush(Qt::NoBrush);
  if (x_curs_on_) {
    // The cursor is drawn only when its value maps strictly inside the field.
    const int pos = ba_->V2P(x_curs_val_);
    if (fr_.Left < pos && pos < fr_.Right) {
      target.setPen(MakePlotPen(Qt::black, psSolid, 1));
      // From Top + 1 up to, not including, Bottom - 1.
      DrawSpan(target, pos, fr_.Top + 1, pos, fr_.Bottom - 2);
    }
  }
  if (band) {
    const PlotRect& r = zoom_data_.R;
    QPen pen = MakePlotPen(Qt::black, psDot, 1);
    target.setPen(pen);
    // The first corner is repeated to close the rectangle.
    const QPoint corners[] = {{r.Left, r.Top},
                              {r.Right, r.Top},
                              {r.Right, r.Bottom},
                              {r.Left, r.Bottom},
                              {r.Left, r.Top}};
    target.drawPolyline(corners, 5);
  }
  target.restore();
}

void Tsp_XYPlot::DrawPlot(QPainter* DC, int W, int H) {
  // Draws the plot onto any painter at W by H with the same code as the window; sizes of 9 pixels
  // or less draw nothing.
  if (!DC || W <= 9 || H <= 9) return;
  DC->save();
  PrepareCanvas(*DC);
  // The previous canvas_ comes back afterwards, so a call made while the plot is painting leaves
  // that painting's canvas in place.
  QPainter* previous = canvas_;
  canvas_ = DC;
  d_width_ = W;
  d_height_ = H;
  // A different size needs a new arrangement.
  valid_arrange_ = false;
  DrawAll();
  canvas_ = previous;
  DC->restore();
  // The axes describe the plot at its own size again before anyone reads the mouse.
  ArrangeForOwnSize();
}

}  // namespace dravik
