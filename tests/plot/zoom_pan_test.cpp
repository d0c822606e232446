/*
 * Tests for zoom and pan on a shown XYPlotWidget of 400 by 300 pixels with both main axes on
 * 0..10. Mouse input goes through QTest; At turns data values into widget pixels through the axes,
 * and the checks read axis ranges, the stored-range flag and ZoomData().State. Some tests change
 * the zoom keys, the zoom direction, or the OnAxisZoom handler, which can veto the zoom for each
 * axis.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "plot/xy_line.h"
#include "plot/xy_plot_widget.h"

namespace dravik {
namespace {

class ZoomPanTest : public ::testing::Test {
 protected:
  ZoomPanTest() {
    widget.resize(400, 300);
    plot = widget.Plot();
    plot->BottomAxis()->SetMinMax(0, 10);
    plot->LeftAxis()->SetMinMax(0, 10);
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // The repaint lays the axes out on this widget, so At and P2V use its pixels before the first
    // mouse event.
    widget.repaint();
  }

  // The move to the midpoint gives the widget one event in between before the end point.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(&widget, Qt::LeftButton, mods, from);
    QTest::mouseMove(&widget, (from + to) / 2);
    QTest::mouseMove(&widget, to);
    QTest::mouseRelease(&widget, Qt::LeftButton, mods, to);
  }

  // A click moves at most 3 pixels.
  void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(&widget, Qt::LeftButton, mods, at);
    QTest::mouseMove(&widget, at + QPoint(3, -3));
    QTest::mouseRelease(&widget, Qt::LeftButton, mods, at + QPoint(3, -3));
  }

  // A pixel of the field at the given values.
  QPoint At(double x, double y) const {
    // Both axes are read after layout; x comes from the bottom axis and y from the left one.
    return {plot->BottomAxis()->V2P(x), plot->LeftAxis()->V2P(y)};
  }

  XYPlotWidget widget;
  Tsp_XYPlot* plot = nullptr;
};

TEST_F(ZoomPanTest, ByDefaultOnlyShiftAndTheLeftButtonZoom) {
  const QPoint from = At(2, 8);
  const QPoint to = At(6, 4);
  // Without Shift this drag changes nothing; with Shift the four axis ends become the values under
  // the two corners, to within 0.05.
  Drag(from, to);
  EXPECT_EQ(plot->BottomAxis()->Max(), 10);
  Drag(from, to, Qt::ShiftModifier);
  EXPECT_NEAR(plot->BottomAxis()->Min(), 2, 0.05);
  EXPECT_NEAR(plot->BottomAxis()->Max(), 6, 0.05);
  EXPECT_NEAR(plot->LeftAxis()->Min(), 4, 0.05);
  EXPECT_NEAR(plot->LeftAxis()->Max(), 8, 0.05);
  EXPECT_EQ(plot->ZoomData().State, 0);
}

TEST_F(ZoomPanTest, WithoutZoomKeysAPlainDragZooms) {
  plot->SetZoomShiftKeys(0);
  // The expected end is read back through P2V from the pixel, so the value loses no precision to
  // rounding to whole pixels.
  const double expected_min = plot->BottomAxis()->P2V(At(3, 7).x());
  Drag(At(3, 7), At(7, 2));
  EXPECT_DOUBLE_EQ(plot->BottomAxis()->Min(), expected_min);
  EXPECT_TRUE(plot->BottomAxis()->MinMaxStored());
}

TEST_F(ZoomPanTest, AClickGoesBackToTheRangesBeforeTheFirstZoom) {
  plot->SetZoomShiftKeys(0);
  // The second zoom narrows the first, yet one click restores 0..10, the range before the first
  // zoom, and clears the stored range.
  Drag(At(2, 8), At(8, 2));
  Drag(At(3, 7), At(6, 4));
  EXPECT_GT(plot->BottomAxis()->Min(), 2);
  Click(At(5, 5));
  EXPECT_EQ(plot->BottomAxis()->Min(), 0);
  EXPECT_EQ(plot->BottomAxis()->Max(), 10);
  EXPECT_EQ(plot->LeftAxis()->Max(), 10);
  EXPECT_FALSE(plot->LeftAxis()->MinMaxStored());
}

TEST_F(ZoomPanTest, AFlatRubberBandZoomsNothing) {
  plot->SetZoomShiftKeys(0);
  // The band is only 2 pixels tall, which is too flat to zoom.
  Drag(At(2, 5), At(8, 5) + QPoint(0, 2));
  EXPECT_EQ(plot->BottomAxis()->Min(), 0);
  EXPECT_EQ(plot->BottomAxis()->Max(), 10);
}

TEST_F(ZoomPanTest, HorizontalZoomSpansTheWholeFieldHeight) {
  plot->SetZoomShiftKeys(0);
  // Only the bottom and top axes zoom, and the left axis keeps 0..10 whatever the band's height.
  plot->SetZoom(zpdHorizontal);
  Drag(At(2, 6), At(6, 5));
  EXPECT_NEAR(plot->BottomAxis()->Max(), 6, 0.05);
  EXPECT_NEAR(plot->TopAxis()->Max(), 6, 0.05);
  EXPECT_EQ(plot->LeftAxis()->Min(), 0);
  EXPECT_EQ(plot->LeftAxis()->Max(), 10);
}

TEST_F(ZoomPanTest, TheOwnerMayRefuseAnAxis) {
  plot->SetZoomShiftKeys(0);
  std::vector<Tsp_Axis*> asked;
  // The handler is called for the bottom, top, left and right axes in that order, with min never
  // above max; refusing the left axis leaves it at 0..10.
  plot->OnAxisZoom = [&](Tsp_Axis* axis, double& min, double& max, bool& can_zoom) {
    EXPECT_LE(min, max);
    asked.push_back(axis);
    if (axis == plot->LeftAxis()) can_zoom = false;
  };
  Drag(At(2, 8), At(6, 4));
  EXPECT_EQ(asked, (std::vector<Tsp_Axis*>{plot->BottomAxis(), plot->TopAxis(), plot->LeftAxis(),
                                           plot->RightAxis()}));
  EXPECT_EQ(plot->LeftAxis()->Max(), 10);
  EXPECT_NEAR(plot->BottomAxis()->Max(), 6, 0.05);
}

TEST_F(ZoomPanTest, CtrlDragPansWithTheMouse) {
  const double sm = plot->BottomAxis()->SM();
  const QPoint from = At(5, 5);
  QTest::mousePress(&widget, Qt::LeftButton, Qt::ControlModifier, from);
  QTest::mouseMove(&widget, from + QPoint(10, 0));
  QTest::mouseRelease(&widget, Qt::LeftButton, Qt::ControlModifier, from + QPoint(10, 0));
  // A 10-pixel move to the right shifts both ends down by 10 divided by SM(), and the left axis
  // does not move.
  EXPECT_NEAR(plot->BottomAxis()->Min(), -10 / sm, 1e-9);
  EXPECT_NEAR(plot->BottomAxis()->Max(), 10 - 10 / sm, 1e-9);
  EXPECT_EQ(plot->LeftAxis()->Min(), 0);
  // After a pan a plain click does not restore the range, while a Shift click restores 0..10.
  Click(At(5, 5));  // a plain click is no zoom click here
  EXPECT_NE(plot->BottomAxis()->Min(), 0);
  Click(At(5, 5), Qt::ShiftModifier);
  EXPECT_EQ(plot->BottomAxis()->Min(), 0);
}

TEST_F(ZoomPanTest, NewDataPutAnAutomaticAxisBackAfterPanning) {
  Tsp_XYLine line;
  line.SetPlot(plot);
  plot->BottomAxis()->SetAutoMin(true);
  plot->BottomAxis()->SetAutoMax(true);
  line.AddXY(1, 1);
  line.AddXY(9, 9);
  const double min = plot->BottomAxis()->Min();
  widget.repaint();
  const QPoint from = At(5, 5);
  QTest::mousePress(&widget, Qt::LeftButton, Qt::ControlModifier, from);
  QTest::mouseMove(&widget, from + QPoint(30, 0));
  QTest::mouseRelease(&widget, Qt::LeftButton, Qt::ControlModifier, from + QPoint(30, 0));
  // Panning moves the ends but keeps the axis automatic, so the next point sets the range back to
  // fit the data.
  EXPECT_NE(plot->BottomAxis()->Min(), min);
  EXPECT_TRUE(plot->BottomAxis()->AutoMin());
  line.AddXY(5, 5);
  EXPECT_DOUBLE_EQ(plot->BottomAxis()->Min(), min);
}

TEST_F(ZoomPanTest, ALostReleaseEndsTheZoom) {
  plot->SetZoomShiftKeys(0);
  QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, At(2, 8));
  QTest::mouseMove(&widget, At(6, 4));
  EXPECT_EQ(plot->ZoomData().State, 2);
  // Hiding the widget during the drag resets State to 0 and the cursor to an arrow, so the later
  // release does not zoom.
  widget.hide();
  EXPECT_EQ(plot->ZoomData().State, 0);
  EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
  widget.show();
  QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, At(6, 4));
  EXPECT_EQ(plot->BottomAxis()->Max(), 10);
}

TEST_F(ZoomPanTest, ZoomReadsTheWidgetEvenAfterDrawingElsewhere) {
  plot->SetZoomShiftKeys(0);
  const QPoint from = At(2, 8);
  const QPoint to = At(6, 4);
  const double expected = plot->BottomAxis()->P2V(from.x());
  QImage big(2000, 1000, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&big);
  // Drawing on a larger image in between must not change the pixels that the widget's zoom reads.
  plot->DrawPlot(&painter, 2000, 1000);
  painter.end();
  Drag(from, to);
  EXPECT_DOUBLE_EQ(plot->BottomAxis()->Min(), expected);
}

TEST_F(ZoomPanTest, OwnersStillGetTheMouseAndFocusEvents) {
  QSignalSpy moves(&widget, &XYPlotWidget::MouseMove);
  QSignalSpy downs(&widget, &XYPlotWidget::MouseDown);
  QTest::mouseMove(&widget, At(5, 5));
  // The right button raises MouseDown for the owner but starts neither zoom nor pan.
  QTest::mousePress(&widget, Qt::RightButton, Qt::NoModifier, At(5, 5));
  QTest::mouseRelease(&widget, Qt::RightButton, Qt::NoModifier, At(5, 5));
  EXPECT_GE(moves.count(), 1);
  EXPECT_EQ(downs.count(), 1);
  EXPECT_EQ(plot->ZoomData().State, 0);  // the right button starts nothing
}

}  // namespace
}  // namespace dravik
