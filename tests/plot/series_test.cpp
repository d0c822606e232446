/*
 * Tests for XY data series: storage growth, insert and delete rules, bounding-box bookkeeping, and
 * how a series attached to a plot rescales the automatic axes and asks its host to repaint. The
 * storage tests use a bare Tsp_XYLine; the SeriesOnPlot fixture sets every axis of a plot to
 * automatic and attaches a RecordingHost, whose repaint and update counters show how many redraws
 * each call asks for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "plot/xy_line.h"
#include "plot/xy_plot.h"
#include "plot_test_support.h"

namespace dravik {
namespace {

using testing::RecordingHost;

std::vector<double> Xs(const Tsp_XYDataSeries& s) {
  std::vector<double> v;
  for (int i = 0; i < s.Count(); ++i)
    v.push_back(s.GetX(i));
  return v;
}

// Point i is (i, 10i), so each x value equals its index and shows which points remain after an
// edit.
void Fill(Tsp_XYDataSeries& s, int n) {
  for (int i = 0; i < n; ++i)
    s.AddXY(i, 10 * i);
}

TEST(XYDataSeries, StorageGrowsInStepsOf32) {
  Tsp_XYLine line;
  EXPECT_EQ(line.Count(), 0);
  EXPECT_EQ(line.Capacity(), 32);
  Fill(line, 32);
  EXPECT_EQ(line.Capacity(), 32);
  line.AddXY(32, 0);
  EXPECT_EQ(line.Capacity(), 64);
  EXPECT_EQ(line.Count(), 33);
}

TEST(XYDataSeries, BulkAppendRescansTheBoundingBox) {
  Tsp_XYLine line;
  std::vector<double> x(100), y(100);
  for (int i = 0; i < 100; ++i) {
    x[i] = i - 50;
    y[i] = i * i;
  }
  line.AddXYArrays(x.data(), y.data(), 100);
  // 100 points make the capacity 160, the starting 32 plus four blocks of 32, not the 128 that the
  // smallest multiple of 32 would give.
  EXPECT_EQ(line.Capacity(), 32 + 32 * 4);
  double v = 0;
  ASSERT_TRUE(line.GetXMin(v));
  EXPECT_EQ(v, -50);
  ASSERT_TRUE(line.GetYMax(v));
  EXPECT_EQ(v, 99 * 99);
  line.AddXYArrays(x.data(), y.data(), 0);  // nothing
  EXPECT_EQ(line.Count(), 100);
}

TEST(XYDataSeries, InsertOnlyWithinTheData) {
  Tsp_XYLine line;
  Fill(line, 3);
  // An index equal to Count() appends, while −1 and Count()+1 are ignored: {0,1,2} becomes
  // {0,1,2,7}, and then inserting 5 at 1 gives {0,5,1,2,7}.
  line.InsertXY(3, 7, 0);  // appends
  line.InsertXY(-1, 8, 0);
  line.InsertXY(line.Count() + 1, 9, 0);
  line.InsertXY(1, 5, 0);
  EXPECT_EQ(Xs(line), (std::vector<double>{0, 5, 1, 2, 7}));
}

TEST(XYDataSeries, DeleteRanges) {
  Tsp_XYLine line;
  Fill(line, 10);
  // Both indices are included in whichever order they come: 5 and 2 remove the values 2 to 5.
  line.DeleteRange(5, 2);
  EXPECT_EQ(Xs(line), (std::vector<double>{0, 1, 6, 7, 8, 9}));
  // An end past the data is clamped, so everything from index 3 goes.
  line.DeleteRange(3, 1000);
  EXPECT_EQ(Xs(line), (std::vector<double>{0, 1, 6}));
  // A start below 0 or beyond the data removes nothing.
  line.DeleteRange(-1, 2);
  line.DeleteRange(3, 4);
  EXPECT_EQ(line.Count(), 3);
  line.Delete(0);
  line.Delete(5);
  EXPECT_EQ(Xs(line), (std::vector<double>{1, 6}));
}

TEST(XYDataSeries, DeletingTheMaximumRescans) {
  Tsp_XYLine line;
  Fill(line, 5);
  double v = 0;
  ASSERT_TRUE(line.GetXMax(v));
  EXPECT_EQ(v, 4);
  // Deleting the point that held the maximum forces a new scan, so 3 becomes the maximum.
  line.Delete(4);
  ASSERT_TRUE(line.GetXMax(v));
  EXPECT_EQ(v, 3);
  line.ReplaceXY(0, 100, -1);
  ASSERT_TRUE(line.GetXMax(v));
  EXPECT_EQ(v, 100);
  ASSERT_TRUE(line.GetYMin(v));
  EXPECT_EQ(v, -1);
}

TEST(XYDataSeries, EmptyAndNonFiniteDataHaveNoBounds) {
  Tsp_XYLine line;
  double v = 42;
  // With no points, the getter returns false and leaves v untouched.
  EXPECT_FALSE(line.GetXMin(v));
  EXPECT_EQ(v, 42);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A point with NaN in x is left out of the bounds; the later infinite y is also left out, so the
  // largest y is 5.
  line.AddXY(nan, 1);
  EXPECT_FALSE(line.GetXMin(v));
  line.AddXY(3, std::numeric_limits<double>::infinity());
  line.AddXY(-2, 5);
  ASSERT_TRUE(line.GetXMin(v));
  EXPECT_EQ(v, -2);
  ASSERT_TRUE(line.GetYMax(v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(std::isnan(line.GetX(line.Count())));  // beyond the data
  EXPECT_TRUE(std::isnan(line.GetY(-1)));
}

TEST(XYDataSeries, CapacityCutsAndShrinks) {
  Tsp_XYLine line;
  Fill(line, 100);
  // Shrinking cuts the data to 10 points and the capacity back to 32, and the bounds are scanned
  // again.
  line.SetCapacity(10);
  EXPECT_EQ(line.Count(), 10);
  EXPECT_EQ(line.Capacity(), 32);
  double v = 0;
  ASSERT_TRUE(line.GetXMax(v));
  EXPECT_EQ(v, 9);
  // A request of 70 rounds up to the next multiple of 32, which is 96.
  line.SetCapacity(70);
  EXPECT_EQ(line.Capacity(), 96);
  // Clear removes the points but keeps the storage.
  line.Clear();
  EXPECT_EQ(line.Count(), 0);
  EXPECT_EQ(line.Capacity(), 96);
}

// With all four axes automatic, every end follows the data. The host is attached before the
// series, so the first redraw is already counted.
class SeriesOnPlot : public ::testing::Test {
 protected:
  SeriesOnPlot() {
    plot.SetHost(&host);
    for (Tsp_Axis* a : {plot.LeftAxis(), plot.BottomAxis(), plot.RightAxis(), plot.TopAxis()}) {
      a->SetAutoMin(true);
      a->SetAutoMax(true);
    }
    line.SetPlot(&plot);
  }

  RecordingHost host;
  Tsp_XYPlot plot;
  Tsp_XYLine line;
};

TEST_F(SeriesOnPlot, AutomaticAxesTakeTheDataWithAMargin) {
  // While locked, adding points does not rescale; unlocking catches up, giving 1..10 with a margin
  // of 9 × 0.025 on each side.
  line.SetLockInvalidate(true);
  for (int i = 1; i <= 10; ++i)
    line.AddXY(i, i);
  EXPECT_EQ(plot.BottomAxis()->Min(), 0);  // locked: not yet scaled
  line.SetLockInvalidate(false);
  EXPECT_DOUBLE_EQ(plot.BottomAxis()->Min(), 0.775);
  EXPECT_DOUBLE_EQ(plot.BottomAxis()->Max(), 10.225);
  EXPECT_DOUBLE_EQ(plot.LeftAxis()->Min(), 0.775);
}

// Each unlocked AddXY gives exactly one repaint, and a locked one gives none.
TEST_F(SeriesOnPlot, EveryUnlockedAddRepaintsAtOnce) {
  const int before = host.repaints;
  line.AddXY(1, 1);
  line.AddXY(2, 2);
  EXPECT_EQ(host.repaints - before, 2);
  line.SetLockInvalidate(true);
  line.AddXY(3, 3);
  EXPECT_EQ(host.repaints - before, 2);
}

TEST_F(SeriesOnPlot, ALegendChangeRepaintsNothing) {
  const int updates = host.updates;
  line.SetLegend("I-U-Kennlinie");
  EXPECT_EQ(host.updates, updates);
  EXPECT_EQ(line.Legend(), "I-U-Kennlinie");
}

TEST_F(SeriesOnPlot, AnInactiveSeriesLeavesTheAxisAsItWas) {
  line.AddXY(1, 1);
  line.AddXY(5, 3);
  const double min = plot.BottomAxis()->Min();
  const double max = plot.BottomAxis()->Max();
  line.SetActive(false);
  EXPECT_EQ(plot.BottomAxis()->Min(), min);
  EXPECT_EQ(plot.BottomAxis()->Max(), max);
}

// After the move, the bottom axis spans only −100..−50, whose upper end with margin is −48.75; the
// top axis spans 10..20 with a margin of 10 × 0.025.
TEST_F(SeriesOnPlot, MovingToTheTopAxisRescalesBoth) {
  Tsp_XYLine other;
  other.SetPlot(&plot);
  other.AddXY(-100, 0);
  other.AddXY(-50, 1);
  line.AddXY(10, 0);
  line.AddXY(20, 1);
  EXPECT_LT(plot.BottomAxis()->Min(), -100);
  line.SetXAxis(dsxTop);
  EXPECT_GT(plot.BottomAxis()->Max(), -50);
  EXPECT_LT(plot.BottomAxis()->Max(), 0);  // now only the other series
  EXPECT_DOUBLE_EQ(plot.TopAxis()->Min(), 10 - 0.25);
  EXPECT_DOUBLE_EQ(plot.TopAxis()->Max(), 20 + 0.25);
}

TEST_F(SeriesOnPlot, OnlyAutomaticEndsMove) {
  // The range is −1..4, so the automatic top gains 5 × 0.025 while the manual −1 stays.
  plot.LeftAxis()->SetMin(-1);  // manual
  line.AddXY(0, 2);
  line.AddXY(1, 4);
  EXPECT_EQ(plot.LeftAxis()->Min(), -1);
  EXPECT_DOUBLE_EQ(plot.LeftAxis()->Max(), 4 + 5 * 0.025);
}

// Destroying a series removes it from the plot's list, and destroying a plot leaves its series
// without a plot, so the later AddXY has nothing to notify.
TEST_F(SeriesOnPlot, SeriesAndPlotForgetEachOtherWhenDestroyed) {
  auto extra = std::make_unique<Tsp_XYLine>();
  extra->SetPlot(&plot);
  EXPECT_EQ(plot.SeriesCount(), 2);
  extra.reset();
  EXPECT_EQ(plot.SeriesCount(), 1);
  EXPECT_EQ(plot.Series(0), &line);
  EXPECT_EQ(plot.Series(1), nullptr);

  Tsp_XYLine orphan;
  {
    Tsp_XYPlot short_lived;
    orphan.SetPlot(&short_lived);
  }
  EXPECT_EQ(orphan.Plot(), nullptr);
  orphan.AddXY(1, 1);  // no plot to tell
}

TEST_F(SeriesOnPlot, FrontAndBackReorderTheDrawing) {
  Tsp_XYLine second, third;
  second.SetPlot(&plot);
  third.SetPlot(&plot);
  // Starting from line, second, third, bringing line to the front gives second, third, line, and
  // sending third to the back then gives third, second, line.
  line.BringToFront();
  EXPECT_EQ(plot.Series(2), &line);
  third.SendToBack();
  EXPECT_EQ(plot.Series(0), &third);
  EXPECT_EQ(plot.Series(1), &second);
}

TEST_F(SeriesOnPlot, QuickAddDoesNotRescale) {
  line.AddXY(0, 0);
  line.AddXY(1, 1);
  const double max = plot.BottomAxis()->Max();
  const int updates = host.updates;
  // The point is stored and a redraw is requested, but the axis range stays where it was.
  line.QuickAddXY(5, 5);
  EXPECT_EQ(line.Count(), 3);
  EXPECT_EQ(plot.BottomAxis()->Max(), max);
  EXPECT_GT(host.updates, updates);
}

}  // namespace
}  // namespace dravik
