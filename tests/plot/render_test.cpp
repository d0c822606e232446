/*
 * Renders a 400 x 300 plot with a flat series at y 5 into images and checks single pixels. The
 * checks cover the field fill, axis lines, grid rows, frames, markers, clipping, captions, the
 * cursor line and the buffered repaint path. The fixture gives each element its own colour: grey
 * background, red left axis of width 2, green left grid, blue series, and no bottom grid. A
 * pixel's colour therefore tells which element drew it. Positions are taken from FieldRect and the
 * axes' V2P after a render, because layout is computed while drawing. Render calls DrawPlot
 * directly, while PaintOnScreen goes through the window's paint path with its cache and overlays.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <limits>
#include <vector>

#include "plot/xy_line.h"
#include "plot/xy_plot.h"
#include "plot_test_support.h"

namespace dravik {
namespace {

using testing::PaintOnScreen;
using testing::Pixel;
using testing::Render;

const QColor kBack(200, 200, 200);
const QColor kGrid(0, 160, 0);
const QColor kLine(0, 0, 255);

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    plot.SetSize(400, 300);
    plot.SetColor(kBack);
    plot.LeftAxis()->LineAttr()->SetColor(Qt::red);
    plot.LeftAxis()->LineAttr()->SetWidth(2);
    plot.LeftAxis()->GridAttr()->SetColor(kGrid);
    // Only the left axis grid is shown, so the field has horizontal green rows and no vertical
    // ones.
    plot.BottomAxis()->GridAttr()->SetVisible(false);
    line.SetPlot(&plot);
    line.LineAttr()->SetColor(kLine);
    line.AddXY(1, 5);
    line.AddXY(9, 5);
  }

  Tsp_XYPlot plot;
  Tsp_XYLine line;
};

TEST_F(RenderTest, FieldAxisGridAndSeriesLandOnTheirPixels) {
  const QImage image = Render(plot);
  const PlotRect fr = plot.FieldRect();
  const int mid_y = (fr.Top + fr.Bottom) / 2;
  // The field is expected white, and nothing else reaches just inside its top-right corner.
  EXPECT_EQ(Pixel(image, fr.Right - 5, fr.Top + 3), QColor(Qt::white));
  EXPECT_EQ(Pixel(image, fr.Left - 1, mid_y), QColor(Qt::red));
  EXPECT_EQ(Pixel(image, fr.Left - 2, mid_y), QColor(Qt::red));  // width 2, away from the field
  EXPECT_EQ(Pixel(image, fr.Left - 3, mid_y), kBack);
  // The bottom axis runs along the field's bottom row in black.
  EXPECT_EQ(Pixel(image, fr.Left + 10, fr.Bottom), QColor(Qt::black));  // bottom axis

  const Tsp_Axis& left = *plot.LeftAxis();
  int rows = 0;
  for (int i = 0; i < left.TickCount(); ++i) {
    const int p = left.TickPos(i);
    // Ticks at the top edge or in the bottom two rows are skipped; each grid row is one pixel high
    // with white below it.
    if (p <= fr.Top || p >= fr.Bottom - 1) continue;
    EXPECT_EQ(Pixel(image, fr.Right - 3, p), kGrid) << "tick " << i;
    EXPECT_EQ(Pixel(image, fr.Right - 3, p + 1), QColor(Qt::white));
    ++rows;
  }
  EXPECT_EQ(rows, 4);  // 2, 4, 6, 8: the rows at 0 and 10 lie on the field's edges

  // (5, 5) is the middle of the horizontal series from x 1 to 9.
  const int x = plot.BottomAxis()->V2P(5);
  const int y = plot.LeftAxis()->V2P(5);
  EXPECT_EQ(Pixel(image, x, y), kLine);
}

TEST_F(RenderTest, TheFieldStartsAfterTheLeftBand) {
  Render(plot);
  // fw is the width of the digit 0 in the plot font, the unit the expected left band is counted
  // in.
  const int fw = QFontMetrics(plot.Font()).horizontalAdvance(QLatin1Char('0'));
  // Line width 2, 5 pixels to the labels, "10" is the longest label, margin 4.
  EXPECT_EQ(plot.FieldRect().Left, 2 + 5 + 2 * fw + 4);
  // The left axis lies one pixel left of the field, and the bottom axis on its bottom row.
  EXPECT_EQ(plot.LeftAxis()->OX(), plot.FieldRect().Left - 1);
  EXPECT_EQ(plot.BottomAxis()->OY(), plot.FieldRect().Bottom);
}

TEST_F(RenderTest, ATinyPlotKeepsAFieldOfThreePixels) {
  // Even at 20 x 15, too small for the axis bands, the field keeps at least 3 x 3 pixels.
  plot.SetSize(20, 15);
  Render(plot);
  EXPECT_GE(plot.FieldRect().Width(), 3);
  EXPECT_GE(plot.FieldRect().Height(), 3);
}

TEST_F(RenderTest, DrawPlotNeedsACanvasAndTenPixels) {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  // A width of 9 is below the 10 pixel minimum and a null painter draws nothing, so the image
  // stays magenta; 10 x 10 is accepted, and drawing stays inside that size.
  plot.DrawPlot(&painter, 9, 100);
  plot.DrawPlot(nullptr, 100, 100);
  EXPECT_EQ(Pixel(image, 0, 0), QColor(Qt::magenta));
  plot.DrawPlot(&painter, 10, 10);
  EXPECT_EQ(Pixel(image, 0, 0), kBack);
  EXPECT_EQ(Pixel(image, 50, 50), QColor(Qt::magenta));
}

TEST_F(RenderTest, OwnerDrawingSeesTheDrawingBeingMade) {
  PlotRect seen;
  int width = 0;
  int pixel_of_10 = 0;
  // During OnDrawEnd the plot is laid out for the target size: field, DWidth and the axis mapping
  // describe the 2000 x 1000 drawing, and DCanvas is the painter in use.
  plot.OnDrawEnd = [&](Tsp_XYPlot* sender) {
    EXPECT_EQ(sender, &plot);
    ASSERT_NE(sender->DCanvas(), nullptr);
    seen = sender->FieldRect();
    width = sender->DWidth();
    pixel_of_10 = sender->BottomAxis()->V2P(10);
  };
  QImage big(2000, 1000, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&big);
  plot.DrawPlot(&painter, 2000, 1000);
  EXPECT_EQ(width, 2000);
  EXPECT_GT(seen.Right, 1900);
  // The top of the range, 10, maps to the last column inside the field, Right - 1.
  EXPECT_EQ(pixel_of_10, seen.Right - 1);
  // Afterwards the axes describe the plot at its own size again.
  EXPECT_LT(plot.FieldRect().Right, 400);
  EXPECT_EQ(plot.DWidth(), 400);
  EXPECT_EQ(plot.DCanvas(), nullptr);
  EXPECT_EQ(plot.BottomAxis()->V2P(10), plot.FieldRect().Right - 1);
}

TEST_F(RenderTest, NoFieldColourLeavesTheFieldUnfilled) {
  // An invalid QColor means no fill, so the image's magenta shows through the field.
  plot.SetFieldColor(QColor());
  line.SetActive(false);
  const QImage image = Render(plot, Qt::magenta);
  const PlotRect fr = plot.FieldRect();
  EXPECT_EQ(Pixel(image, fr.Right - 5, fr.Top + 3), QColor(Qt::magenta));
}

TEST_F(RenderTest, AnInactiveSeriesIsNotDrawn) {
  line.SetActive(false);
  const QImage image = Render(plot);
  // Where the series would cross (5, 5) the field stays white.
  EXPECT_EQ(Pixel(image, plot.BottomAxis()->V2P(5), plot.LeftAxis()->V2P(5)), QColor(Qt::white));
}

// outer is the expected colour of the image's outermost pixel column, inner that of the column
// next to it.
struct FrameCase {
  Tsp_BorderStyle style;
  QColor outer;
  QColor inner;
};

class FrameTest : public RenderTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, OccupiesTheOuterTwoPixels) {
  plot.SetBorderStyle(GetParam().style);
  const QImage image = Render(plot);
  EXPECT_EQ(Pixel(image, 0, 150), GetParam().outer);
  EXPECT_EQ(Pixel(image, 1, 150), GetParam().inner);
  // For the raised style the left edge is in the highlight colour and the bottom edge in the
  // shadow colour; every other style uses its outer colour on both edges.
  EXPECT_EQ(Pixel(image, 200, 299),
            GetParam().outer == BtnHighlightColor() ? BtnShadowColor() : GetParam().outer);
}

// bs_None leaves background in both columns, bs_BlackRect draws a one-pixel black frame and
// bs_BoldRect a two-pixel one.
INSTANTIATE_TEST_SUITE_P(Styles, FrameTest,
                         ::testing::Values(FrameCase{bs_None, kBack, kBack},
                                           FrameCase{bs_BlackRect, Qt::black, kBack},
                                           FrameCase{bs_BoldRect, Qt::black, Qt::black},
                                           FrameCase{bs_Raised, BtnHighlightColor(), kBack}));

TEST_F(RenderTest, MarkersOnlyInsideTheField) {
  line.LineAttr()->SetVisible(false);
  line.PointAttr()->SetVisible(true);
  line.PointAttr()->SetColor(Qt::yellow);
  // The first render lays out the axes, so P2V converts pixels of that field into the values used
  // for the two points.
  Render(plot);  // lay out
  const PlotRect fr = plot.FieldRect();
  const int y = plot.LeftAxis()->V2P(5);
  line.Clear();
  line.SetLockInvalidate(true);
  // A point on the field's right edge counts as outside and gets no marker, while one 20 pixels
  // inside does.
  line.AddXY(plot.BottomAxis()->P2V(fr.Right), 5);  // on the right edge: outside
  line.AddXY(plot.BottomAxis()->P2V(fr.Left + 20), 5);
  const QImage image = Render(plot);
  EXPECT_EQ(Pixel(image, fr.Right - 1, y), QColor(Qt::white));
  EXPECT_EQ(Pixel(image, fr.Left + 20, y), QColor(Qt::yellow));
}

// dx and dy name an outline pixel relative to the marker centre; filled says whether the centre
// shows the fill colour or, for the cross, the border colour.
struct KindCase {
  TPointKind kind;
  int dx, dy;  // a pixel of the outline, from the centre
  bool filled;
};

class MarkerKindTest : public RenderTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MarkerKindTest, DrawsItsShape) {
  line.LineAttr()->SetVisible(false);
  Tsp_PointAttr& pa = *line.PointAttr();
  pa.SetVisible(true);
  pa.SetKind(GetParam().kind);
  // Size 9 gives a half size of (9 - 1) / 2 = 4, so the outline reaches 4 pixels from the centre
  // and (6, 6) lies outside every shape.
  pa.SetHSize(9);
  pa.SetVSize(9);
  pa.SetColor(Qt::yellow);
  pa.SetBorderColor(Qt::red);
  const QImage image = Render(plot);
  const int x = plot.BottomAxis()->V2P(1);
  const int y = plot.LeftAxis()->V2P(5);
  EXPECT_EQ(Pixel(image, x + GetParam().dx, y + GetParam().dy), QColor(Qt::red));
  EXPECT_EQ(Pixel(image, x, y), GetParam().filled ? QColor(Qt::yellow) : QColor(Qt::red));
  EXPECT_EQ(Pixel(image, x + 6, y + 6), QColor(Qt::white));  // outside every shape
}

// Rectangles ink their corners, ellipses and diamonds the ends of their axes, crosses their arms,
// and triangles their apex and base corners.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MarkerKindTest,
    ::testing::Values(KindCase{ptRectangle, -4, -4, true}, KindCase{ptRectangle, 4, 4, true},
                      KindCase{ptEllipse, -4, 0, true}, KindCase{ptDiamond, 0, -4, true},
                      KindCase{ptCross, 4, 0, false}, KindCase{ptCross, 0, -4, false},
                      KindCase{ptTriangle, 0, -4, true}, KindCase{ptDownTriangle, 0, 4, true},
                      // every corner of a polygon is inked, also the lower right one
                      KindCase{ptTriangle, 4, 4, true}, KindCase{ptTriangle, -4, 4, true},
                      KindCase{ptDownTriangle, 4, -4, true}, KindCase{ptDiamond, 4, 0, true}));

TEST_F(RenderTest, CustomMarkersNeedAHandler) {
  line.LineAttr()->SetVisible(false);
  line.PointAttr()->SetVisible(true);
  line.PointAttr()->SetKind(ptCustom);
  line.PointAttr()->SetBorderColor(Qt::red);
  QImage image = Render(plot);
  const int x = plot.BottomAxis()->V2P(1);
  const int y = plot.LeftAxis()->V2P(5);
  // Without a handler a custom marker draws nothing on the plot.
  EXPECT_EQ(Pixel(image, x - 2, y), QColor(Qt::white));

  std::vector<double> values;
  // The handler is called for each point with its data values and centre pixel, and it draws on
  // the series' canvas.
  line.OnDrawCustomPoint = [&](Tsp_XYLine* sender, double xv, double, int px, int py) {
    values.push_back(xv);
    sender->Canvas()->fillRect(px - 1, py - 1, 3, 3, Qt::green);
  };
  image = Render(plot);
  // Called for x 1 and x 9, in the order the points were added.
  EXPECT_EQ(values, (std::vector<double>{1, 9}));
  EXPECT_EQ(Pixel(image, x, y), QColor(Qt::green));

  // The legend sample of a custom marker without a handler is a rectangle.
  line.OnDrawCustomPoint = nullptr;
  QImage legend(40, 20, QImage::Format_ARGB32_Premultiplied);
  legend.fill(Qt::white);
  QPainter painter(&legend);
  // The sample is drawn into a 40 x 20 box whose centre is (20, 10), and DrawingLegendMarker is
  // expected false once it is done.
  line.DrawLegendMarker(painter, {0, 0, 40, 20});
  painter.end();
  EXPECT_EQ(Pixel(legend, 18, 10), QColor(Qt::red));  // the outline, 2 left of the centre
  EXPECT_FALSE(line.DrawingLegendMarker());
}

TEST_F(RenderTest, LegendSampleShowsTheLine) {
  QImage legend(40, 20, QImage::Format_ARGB32_Premultiplied);
  legend.fill(Qt::white);
  QPainter painter(&legend);
  line.DrawLegendMarker(painter, {0, 0, 40, 20});
  painter.end();
  // The sample line is inked inside the box but not at its leftmost column.
  EXPECT_EQ(Pixel(legend, 5, 10), kLine);
  EXPECT_EQ(Pixel(legend, 0, 10), QColor(Qt::white));
}

TEST_F(RenderTest, FarSegmentsAreClippedAtTheirAngle) {
  // Zoomed so deep that both ends of the segment lie a million pixels outside.
  line.Clear();
  line.SetLockInvalidate(true);
  line.AddXY(0, 0);
  line.AddXY(10, 10);
  // A range 0.002 wide puts the ends (0, 0) and (10, 10) about a million pixels outside; the
  // clipped segment must still pass through the pixels of values on it.
  plot.BottomAxis()->SetMinMax(4.999, 5.001);
  plot.LeftAxis()->SetMinMax(4.999, 5.001);
  const QImage image = Render(plot);
  for (double v : {4.9993, 5.0001, 5.0007}) {
    const int x = plot.BottomAxis()->V2P(v);
    const int y = plot.LeftAxis()->V2P(v);
    // One pixel of tolerance above or below covers rounding of the clipped ends.
    const bool on_line = Pixel(image, x, y - 1) == kLine || Pixel(image, x, y) == kLine ||
                         Pixel(image, x, y + 1) == kLine;
    EXPECT_TRUE(on_line) << v;
  }
}

TEST_F(RenderTest, SegmentsOutsideTheFieldAreSkipped) {
  line.Clear();
  line.SetLockInvalidate(true);
  // Both ends of the first segment lie far left, so it is skipped; the next one, from -2e9 to 5,
  // enters the field and is drawn near its left edge.
  line.AddXY(-1e9, 5);
  line.AddXY(-2e9, 6);  // both ends far to the left
  line.AddXY(5, 5);     // one end inside
  const QImage image = Render(plot);
  const PlotRect fr = plot.FieldRect();
  EXPECT_EQ(Pixel(image, fr.Left + 2, plot.LeftAxis()->V2P(5)), kLine);
}

TEST_F(RenderTest, NonFiniteValuesBreakTheLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  line.Clear();
  line.SetLockInvalidate(true);
  line.PointAttr()->SetVisible(true);
  line.AddXY(1, 2);
  line.AddXY(4, 2);
  // A NaN x and an infinite y each break the line, so nothing joins (4, 2) to (6, 8).
  line.AddXY(nan, 5);
  line.AddXY(5, std::numeric_limits<double>::infinity());
  line.AddXY(6, 8);
  line.AddXY(9, 8);
  const QImage image = Render(plot);
  const auto at = [&](double x, double y) {
    return Pixel(image, plot.BottomAxis()->V2P(x), plot.LeftAxis()->V2P(y));
  };
  EXPECT_EQ(at(2.5, 2), kLine);
  EXPECT_EQ(at(7.5, 8), kLine);
  EXPECT_EQ(at(5, 5), QColor(Qt::white));  // nothing joins the two parts
}

TEST_F(RenderTest, CaptionsAreDrawnBesideTheAxes) {
  plot.LeftAxis()->SetMargin(20);
  plot.BottomAxis()->SetMargin(20);
  plot.LeftAxis()->SetCaption("Strom in A");
  plot.BottomAxis()->SetCaption("Spannung in V");
  const QImage image = Render(plot);
  const PlotRect fr = plot.FieldRect();
  // inked tells whether any pixel in the half-open box differs from the background.
  auto inked = [&](int x0, int y0, int x1, int y1) {
    for (int x = x0; x < x1; ++x) {
      for (int y = y0; y < y1; ++y) {
        if (Pixel(image, x, y) != kBack) return true;
      }
    }
    return false;
  };
  // The left caption lies in the 20 pixel margin at the field's middle height; the bottom caption
  // lies in the rows above the frame's bottom two.
  EXPECT_TRUE(inked(2, (fr.Top + fr.Bottom) / 2 - 10, 19, (fr.Top + fr.Bottom) / 2 + 10));
  EXPECT_TRUE(inked((fr.Left + fr.Right) / 2 - 10, 300 - 20, (fr.Left + fr.Right) / 2 + 10, 298));
}

TEST_F(RenderTest, OwnerDrawingIsNeverCached) {
  plot.SetBufferedDisplay(true);
  int x = 100;
  // The square's position depends on x, so a cached drawing would still show it at 100.
  plot.OnDrawEnd = [&](Tsp_XYPlot* sender) { sender->DCanvas()->fillRect(x, 100, 5, 5, Qt::red); };
  QImage first = PaintOnScreen(plot);
  EXPECT_EQ(Pixel(first, 102, 102), QColor(Qt::red));
  x = 200;
  QImage second = PaintOnScreen(plot);
  EXPECT_EQ(Pixel(second, 202, 102), QColor(Qt::red));
  EXPECT_NE(Pixel(second, 102, 102), QColor(Qt::red));
}

TEST_F(RenderTest, ABufferedPlotRedrawsOnlyWhatChanged) {
  plot.SetBufferedDisplay(true);
  int labels = 0;
  int fields = 0;
  // Counting label requests shows when the axes are laid out again, and counting field draws shows
  // when the field is redrawn.
  plot.OnGetTickLabel = [&](Tsp_Axis*, int, double, QString&) { ++labels; };
  plot.OnFieldDraw = [&](Tsp_XYPlot*) { ++fields; };
  PaintOnScreen(plot);
  EXPECT_GT(labels, 0);
  EXPECT_EQ(fields, 1);
  labels = 0;
  // A new field colour redraws the field without asking for labels again; a new font does ask
  // again.
  plot.SetFieldColor(Qt::cyan);
  const QImage image = PaintOnScreen(plot);
  EXPECT_EQ(labels, 0);
  EXPECT_EQ(fields, 2);
  const PlotRect fr = plot.FieldRect();
  EXPECT_EQ(Pixel(image, fr.Right - 5, fr.Top + 3), QColor(Qt::cyan));
  plot.SetFont(QFont(plot.Font().family(), 20));
  PaintOnScreen(plot);
  EXPECT_GT(labels, 0);  // a new font lays out again
}

TEST_F(RenderTest, TheCursorLineInvertsOnlyInsideTheField) {
  plot.SetXCursorOn(true);
  plot.SetXCursorVal(5);
  QImage image = PaintOnScreen(plot);
  const PlotRect fr = plot.FieldRect();
  const int x = plot.BottomAxis()->V2P(5);
  // The cursor line inverts pixels, so the white field becomes black under it.
  EXPECT_EQ(Pixel(image, x, fr.Top + 5), QColor(Qt::black));  // white inverted
  // From the second row of the field to the one before its last, as a pen line ends.
  EXPECT_EQ(Pixel(image, x, fr.Top), QColor(Qt::white));
  EXPECT_EQ(Pixel(image, x, fr.Top + 1), QColor(Qt::black));
  EXPECT_EQ(Pixel(image, x, fr.Bottom - 2), QColor(Qt::black));
  EXPECT_EQ(Pixel(image, x, fr.Bottom - 1), QColor(Qt::white));
  // A value beyond the axis range leaves every field column uninverted.
  plot.SetXCursorVal(50);  // beyond the range
  image = PaintOnScreen(plot);
  for (int px = fr.Left; px < fr.Right; ++px)
    ASSERT_NE(Pixel(image, px, fr.Top + 5), QColor(Qt::black));
}

}  // namespace
}  // namespace dravik
