/*
 * Tests for the axis scale: range ordering and widening, tick placement, value-to-pixel mapping,
 * tick labels and date-time formatting, label bands and indents, and axis settings. Each test
 * builds a fresh Tsp_Scale or Tsp_Axis, or takes an axis from a Tsp_XYPlot, drives it through its
 * public setters, and checks the resulting ticks or ranges. The label tests set the process-wide
 * default QLocale and put it back to C afterwards, so no locale carries over into later tests.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>
#include <vector>

#include "plot/axis.h"
#include "plot/date_time_format.h"
#include "plot/scale_division.h"
#include "plot/xy_plot.h"

namespace dravik {
namespace {

// Collects every tick value from index 0 to TickCount()-1, so a whole tick list can be compared at
// once.
std::vector<double> Ticks(const Tsp_Scale& s) {
  std::vector<double> v;
  for (int i = 0; i < s.TickCount(); ++i)
    v.push_back(s.TickValue(i));
  return v;
}

// Checks the count first with ASSERT_EQ, so the loop below never reads past either vector; each
// value may differ by 1e-9 to allow for floating-point steps.
void ExpectTicks(const Tsp_Scale& s, const std::vector<double>& expected) {
  const std::vector<double> actual = Ticks(s);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

// a and b are passed to ChangeMinMax in that order; min and max are what the scale must then
// report.
struct RangeCase {
  double a, b;
  double min, max;
};

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTest, IsOrderedAndWidened) {
  Tsp_Scale scale(0);
  scale.ChangeMinMax(GetParam().a, GetParam().b);
  EXPECT_DOUBLE_EQ(scale.Min(), GetParam().min);
  EXPECT_DOUBLE_EQ(scale.Max(), GetParam().max);
}

// Equal ends are widened: 0, 3, 5 and -3 gain 1 at the top, while 100 becomes 99..110 and 250
// becomes 247.5..275, that is, 1% below and 10% above.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeTest,
    ::testing::Values(RangeCase{10, 0, 0, 10}, RangeCase{5, 5, 5, 6}, RangeCase{0, 0, 0, 1},
                      RangeCase{3, 3, 3, 4}, RangeCase{-3, -3, -3, -2},
                      RangeCase{100, 100, 99, 110}, RangeCase{250, 250, 247.5, 275},
                      // mirrored for negative values, so that the range holds its value
                      RangeCase{-100, -100, -110, -99}));

TEST(Scale, NonFiniteEndsLeaveTheRange) {
  Tsp_Scale scale(0);
  scale.ChangeMinMax(2, 8);
  scale.ChangeMinMax(std::numeric_limits<double>::quiet_NaN(), 5);
  scale.ChangeMinMax(0, std::numeric_limits<double>::infinity());
  // The span 2e308 exceeds the largest double, so max minus min becomes infinite even though both
  // ends are finite.
  scale.ChangeMinMax(-1e308, 1e308);  // the interval overflows
  EXPECT_EQ(scale.Min(), 2);
  EXPECT_EQ(scale.Max(), 8);
}

// A default axis spans 0..10, and its ticks fall every 2 units, both ends included.
TEST(Scale, DefaultFiveTicksOnZeroToTen) {
  Tsp_Axis axis(0, nullptr);
  ExpectTicks(axis, {0, 2, 4, 6, 8, 10});
  EXPECT_EQ(axis.TicksCount(), 6);
}

// The request of 200 is stored as 21, yet the ticks drawn on 0..1000 are 11, at steps of 100, so
// the step comes from the range and not from the count alone.
TEST(Scale, TickCountIsCappedAtTwentyOne) {
  Tsp_Axis axis(0, nullptr);
  axis.ChangeMinMax(0, 1000);
  axis.SetTicksCount(200);
  EXPECT_EQ(axis.AskedTicksCount(), 21);
  ExpectTicks(axis, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
}

TEST(Scale, TicksOnTheGridOfAnAutomaticRange) {
  Tsp_Axis axis(0, nullptr);
  // This is the range an automatic axis gives data from 1 to 10 (margin 9 × 0.025 = 0.225); the
  // ticks start at 0.8, the first tenth at or above 0.775.
  axis.ChangeMinMax(0.775, 10.225);
  axis.SetTicksCount(10);
  ExpectTicks(axis, {0.8, 1.8, 2.8, 3.8, 4.8, 5.8, 6.8, 7.8, 8.8, 9.8});
  // On 0..10 a request of 10 ticks yields 11, because both ends lie on the grid.
  axis.ChangeMinMax(0, 10);
  EXPECT_EQ(axis.TicksCount(), 11);
}

TEST(Scale, GridEndsForgiveRoundingErrors) {
  // 0.07 * 100 is 7.000000000000001 in binary; the first tick must still be 0.07.
  Tsp_Axis axis(0, nullptr);
  axis.ChangeMinMax(0.07, 0.5);
  ASSERT_GT(axis.TickCount(), 0);
  EXPECT_NEAR(axis.TickValue(0), 0.07, 1e-12);
  // Plain ceil would give 8 and plain floor 28, each one grid step off.
  EXPECT_EQ(CeilTolerant(0.07 * 100), 7);
  EXPECT_EQ(FloorTolerant(0.29 * 100), 29);  // 28.999999999999996
}

// Each base is far larger than the 5-unit span, so any tolerance that grew with the magnitude of
// the values would let the first tick fall below Min().
TEST(Scale, TicksStayInsideARangeFarFromZero) {
  // Seconds since 1970, a part of a million, an offset of a trillion: the forgiveness for
  // rounding errors must not let the grid reach beyond the range.
  for (const double base : {1.7e9, 1e8, 1e12}) {
    Tsp_Axis axis(0, nullptr);
    axis.ChangeMinMax(base + 0.5, base + 5.5);
    ASSERT_GT(axis.TickCount(), 1) << base;
    for (int i = 0; i < axis.TickCount(); ++i) {
      EXPECT_GE(axis.TickValue(i), axis.Min()) << base << " tick " << i;
      EXPECT_LE(axis.TickValue(i), axis.Max()) << base << " tick " << i;
    }
    // The first tick must land exactly on the lower end, not one tolerance step away from it.
    EXPECT_DOUBLE_EQ(axis.TickValue(0), base + 0.5) << base;
  }
}

// With the axis inverted, the tick list runs from the maximum down to the minimum.
TEST(Scale, InversedCountsDownFromTheMaximum) {
  Tsp_Axis axis(0, nullptr);
  axis.SetInversed(true);
  ExpectTicks(axis, {10, 8, 6, 4, 2, 0});
  EXPECT_EQ(axis.OVal(), 10);
  EXPECT_LT(axis.SM(), 0);
}

TEST(Scale, VerticalMapping) {
  // The line runs upward from pixel 487 over 466 pixels, so 10 maps to 487 − 466 = 21, and pixel
  // 254 maps back to (487 − 254) / 466 × 10 = 5.
  Tsp_Scale scale(1 << kFlagVertical);
  scale.SetLine(44, 487, 466);
  scale.ChangeMinMax(0, 10);
  EXPECT_EQ(scale.V2P(0), 487);
  EXPECT_EQ(scale.V2P(10), 21);
  EXPECT_DOUBLE_EQ(scale.P2V(254), 5);
  EXPECT_EQ(scale.TickPos(0), 487);
  // Values far outside the range are clamped to ±16383, and NaN gives the same result as a huge
  // positive value.
  EXPECT_EQ(scale.V2P(1e9), -16383);
  EXPECT_EQ(scale.V2P(-1e9), 16383);
  EXPECT_EQ(scale.V2P(std::numeric_limits<double>::quiet_NaN()), -16383);
}

TEST(Scale, ALineOfZeroLengthCountsAsOnePixel) {
  Tsp_Scale scale(0);
  // A zero length becomes 1, and a negative length is taken by its magnitude.
  scale.SetLine(10, 20, 0);
  EXPECT_EQ(scale.Len(), 1);
  scale.SetLine(10, 20, -30);
  EXPECT_EQ(scale.Len(), 30);
}

TEST(Scale, WithoutLabelsTicksAreEvenFractions) {
  Tsp_Axis axis(0, nullptr);
  axis.SetLine(0, 0, 100);
  // Without labels, ticks sit at even fractions of the line: 0, 0.25, 0.5, 0.75 and 1, so tick 1
  // is at pixel 25 of 100.
  axis.SetNoTicksLabel(true);
  EXPECT_TRUE(axis.TicksAdjusted());
  ASSERT_EQ(axis.TickCount(), 5);
  EXPECT_EQ(axis.TickPos(1), 25);
  EXPECT_DOUBLE_EQ(axis.TickValue(4), 1.0);  // the stored fraction
  axis.SetTicksAdjusted(false);
  // Half of the 0..10 range is 5.
  EXPECT_DOUBLE_EQ(axis.TickValue(2), 5.0);  // now a value along the range
}

TEST(Scale, MoveMinMaxKeepsTheTickStep) {
  Tsp_XYPlot plot;
  Tsp_Axis& axis = *plot.BottomAxis();
  axis.SetMinMax(0, 10);
  // A shift of 3 turns 0..10 into 3..13, and the ticks stay on multiples of 2 instead of moving to
  // 3, 5 and so on.
  axis.MoveMinMax(3);
  EXPECT_DOUBLE_EQ(axis.Min(), 3);
  EXPECT_DOUBLE_EQ(axis.Max(), 13);
  ExpectTicks(axis, {4, 6, 8, 10, 12});
  EXPECT_FALSE(axis.AutoMin());
  // The range becomes −37..−27, and the new ticks start at −37 with a step of 2.
  axis.MoveMinMax(-40);  // farther than the range: ticks afresh
  ExpectTicks(axis, {-37, -35, -33, -31, -29, -27});
}

TEST(Scale, ShiftedTicksForgiveRoundingErrorsAtTheEnds) {
  // Ten steps of 0.1 reach ends such as 0.30000000000000004: the tick at the end stays, as
  // it does when such a range is set directly.
  for (const bool inversed : {false, true}) {
    Tsp_XYPlot plot;
    Tsp_Axis& axis = *plot.BottomAxis();
    axis.SetInversed(inversed);
    axis.SetMinMax(0, 1);
    axis.SetTicksCount(11);
    // The axis is shifted 12 times in each direction for both orientations; after every shift all
    // 11 ticks of 0.1 must remain.
    for (const double step : {0.1, -0.1}) {
      for (int k = 0; k < 12; ++k) {
        axis.MoveMinMax(step);
        EXPECT_EQ(axis.TickCount(), 11) << axis.Min() << " .. " << axis.Max();
      }
    }
  }
}

TEST(Scale, ScrollingEvenTicksFollowsThePixels) {
  Tsp_Axis axis(0, nullptr);
  axis.SetLine(0, 0, 100);
  // Ticks at even fractions of the line would lie at 0, 25, 50, 75 and 100; after the 10-pixel
  // scroll they are at −10, 15, 40, 65 and 90, and the one at −10 leaves the line.
  axis.SetTicksAdjusted(false);
  axis.ScrollBy(10);  // the data move 10 pixels to the left
  ASSERT_EQ(axis.TickCount(), 4);
  EXPECT_EQ(axis.TickPos(0), 15);
  EXPECT_EQ(axis.TickPos(3), 90);
}

TEST(Scale, LabelsFollowTheFormat) {
  // setDefault is process-wide, so the test sets it to C first and again at the end to keep other
  // tests independent of it.
  QLocale::setDefault(QLocale::c());
  Tsp_Axis axis(0, nullptr);
  axis.ChangeMinMax(0, 1);
  EXPECT_EQ(axis.GetTickLabel(1), "0.2");
  axis.SetLabelFormat("0.00");
  EXPECT_EQ(axis.GetTickLabel(1), "0.20");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(axis.GetTickLabel(1), "0,20");
  QLocale::setDefault(QLocale::c());
}

TEST(Scale, LabelsAsTimesOfDay) {
  QLocale::setDefault(QLocale::c());
  Tsp_Axis axis(0, nullptr);
  axis.ChangeMinMax(45000.25, 45000.75);  // 06:00 to 18:00
  axis.SetLabelAsDataTime(true);
  axis.SetLabelFormat("hh:nn");
  // With three ticks over the half day, the first and last ticks fall on the range ends.
  axis.SetTicksCount(3);
  EXPECT_EQ(axis.GetTickLabel(0), "06:00");
  EXPECT_EQ(axis.GetTickLabel(axis.TickCount() - 1), "18:00");
}

TEST(DateTimeFormat, WritesDaysSince1899) {
  const QLocale c = QLocale::c();
  // Whole days go to the date and the fraction to the time; 1/86400 adds one second to the noon
  // given by .5.
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn:ss", 45000.5 + 1.0 / 86400, c),
            "15/03/2023 12:00:01");
  EXPECT_EQ(FormatDateTime(u"d.m.yy h:mm", 2.75, c), "1.1.00 18:00");
  // For negative values, the time comes from the size of the fraction: .25 gives 06:00, not the
  // 18:00 that flooring to −2 would give.
  EXPECT_EQ(FormatDateTime(u"hh:nn 'Uhr'", -1.25, c), "06:00 Uhr");  // the day before 1899-12-30
  EXPECT_EQ(FormatDateTime(u"h am/pm", 0.75, c), "6 PM");
  // An infinite value prints as INF instead of a date.
  EXPECT_EQ(FormatDateTime(u"hh:nn", std::numeric_limits<double>::infinity(), c), "INF");
}

TEST(Scale, TheLabelEventWidensAVerticalBand) {
  Tsp_XYPlot plot;
  Tsp_Axis& axis = *plot.LeftAxis();
  const int narrow = axis.BandWidth(7, 11);
  // Once this handler is set, each label on this axis reads "value N" instead of plain N.
  plot.OnGetTickLabel = [](Tsp_Axis*, int, double value, QString& text) {
    text = QStringLiteral("value %1").arg(value);
  };
  const int wide = axis.BandWidth(7, 11);
  // The widest default label, "10", grows to "value 10", six more characters, and each extra
  // character adds the 7 passed as the first argument.
  EXPECT_EQ(wide - narrow, 7 * (QStringLiteral("value 10").size() - 2));
}

TEST(Scale, BandsAndIndents) {
  Tsp_Axis bottom(0, nullptr);
  bottom.SetLine(50, 200, 300);
  // Removing the labels drops the 11, and removing the ticks as well drops the 5, leaving only 1.
  EXPECT_EQ(bottom.BandWidth(7, 11), 1 + 5 + 11);
  // "0" reaches 3 pixels beyond the origin, "10" 7 pixels beyond the end.
  EXPECT_EQ(bottom.OrgIndent(7, 11), 3);
  EXPECT_EQ(bottom.EndIndent(7, 11), 7);
  bottom.SetNoTicksLabel(true);
  EXPECT_EQ(bottom.BandWidth(7, 11), 5);
  EXPECT_EQ(bottom.OrgIndent(7, 11), 0);
  bottom.SetNoTicks(true);
  EXPECT_EQ(bottom.BandWidth(7, 11), 1);
}

// Setting one end by hand turns off automatic mode only for that end, and it clears the range kept
// by StoreMinMax.
TEST(Axis, SettingAnEndMakesItManualAndForgetsTheKeptRange) {
  Tsp_XYPlot plot;
  Tsp_Axis& axis = *plot.LeftAxis();
  axis.SetAutoMin(true);
  axis.SetAutoMax(true);
  axis.StoreMinMax();
  axis.SetMin(-5);
  EXPECT_FALSE(axis.AutoMin());
  EXPECT_TRUE(axis.AutoMax());
  EXPECT_FALSE(axis.MinMaxStored());
  EXPECT_EQ(axis.Min(), -5);
  axis.SetMax(20);
  EXPECT_FALSE(axis.AutoMax());
  EXPECT_EQ(axis.Max(), 20);
}

TEST(Axis, AssignCopiesEverythingButTheKeptRange) {
  Tsp_XYPlot a, b;
  Tsp_Axis& source = *a.LeftAxis();
  source.SetMinMax(2, 7);
  source.SetCaption("Strom");
  source.SetMargin(20);
  source.SetTicksCount(10);
  source.LineAttr()->SetColor(Qt::red);
  source.GridAttr()->SetStyle(psDot);
  // The kept range is stored on the target before the copy, to show that the assignment clears it
  // rather than copying it over.
  b.LeftAxis()->StoreMinMax();
  b.SetLeftAxis(source);
  const Tsp_Axis& copy = *b.LeftAxis();
  EXPECT_EQ(copy.Min(), 2);
  EXPECT_EQ(copy.Max(), 7);
  EXPECT_EQ(copy.Caption(), "Strom");
  EXPECT_TRUE(copy.DrawCaption());
  EXPECT_EQ(copy.Margin(), 20);
  EXPECT_EQ(copy.AskedTicksCount(), 10);
  EXPECT_EQ(copy.LineAttr()->Color(), QColor(Qt::red));
  EXPECT_EQ(copy.GridAttr()->Style(), psDot);
  EXPECT_FALSE(copy.MinMaxStored());
  // The copy stays attached to b, not to the source plot.
  EXPECT_EQ(copy.Plot(), &b);
}

// A caption of blanks only counts as empty; inner text with blanks around it is still drawn.
TEST(Axis, ABlankCaptionIsNotDrawn) {
  Tsp_Axis axis(0, nullptr);
  axis.SetCaption("   ");
  EXPECT_FALSE(axis.DrawCaption());
  axis.SetCaption(" x ");
  EXPECT_TRUE(axis.DrawCaption());
}

}  // namespace
}  // namespace dravik
