#include "app/main_window/diagram_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "measurement/measurement_state.h"

namespace dravik {
namespace {

// A state whose extremes and points reach `u_max` and `i_max`.
MeasurementState WithExtremes(float u_max, float i_max) {
  // Point 0 carries the current extreme and point 1 the voltage extreme, besides Max_U and Max_I.
  MeasurementState s;
  s.Max_U = u_max;
  s.Max_I = i_max;
  s.MessDaten02.AnzDaten = 1;
  s.MessDaten02.Wert_U[0] = 0;
  s.MessDaten02.Wert_I[0] = i_max;
  s.MessDaten02.Wert_U[1] = u_max;
  s.MessDaten02.Wert_I[1] = 0;
  return s;
}

TEST(FixedDiagramRanges, RoundUpToWholeUnitsAndFivesOfVolts) {
  struct Case {
    float u, i;
    double volts, amps, watts;
  };
  // In every row the power is the product of the rounded ranges; e.g. 37.4 V rounds to 40, 8.1 A
  // to 9, giving 360 W. Zero current still gives 1 A.
  for (const Case& c :
       {Case{4.2f, 0.3f, 5, 1, 5}, Case{37.4f, 8.1f, 40, 9, 360}, Case{5.0f, 1.0f, 5, 1, 5},
        Case{0.4f, 0.0f, 1, 1, 1}, Case{5.01f, 2.5f, 10, 3, 30}, Case{2.0f, 3.0f, 2, 3, 6}}) {
    const DiagramRanges r = FixedDiagramRanges(WithExtremes(c.u, c.i));
    EXPECT_EQ(r.voltage, c.volts) << c.u;
    EXPECT_EQ(r.current, c.amps) << c.i;
    EXPECT_EQ(r.power, c.watts) << c.u << " " << c.i;
  }
}

TEST(FixedDiagramRanges, WithoutPointsTheAxesGoToOne) {
  // A default state has no points.
  const DiagramRanges r = FixedDiagramRanges(MeasurementState());
  EXPECT_EQ(r.voltage, 1);
  EXPECT_EQ(r.current, 1);
  EXPECT_EQ(r.power, 1);
}

TEST(FixedDiagramRanges, CurvesCountOnlyWhenSwitchedOn) {
  MeasurementState s = WithExtremes(30, 8);
  s.TheoKurve0[10] = {9.7f, 36.0f};  // current first
  s.Uoc0 = 41;
  s.NOCTKurve[0] = {12.2f, 0};
  s.NennKurve[50] = {0, 52};
  // Curves are ignored while switched off. With STC: Uoc0 41 rounds to 45 V and 9.7 A to 10 A.
  // With NOCT: 12.2 A rounds to 13. With Nenn: 52 V rounds to 55.
  EXPECT_EQ(FixedDiagramRanges(s).voltage, 30);
  s.Show_STCGraph = true;
  EXPECT_EQ(FixedDiagramRanges(s).voltage, 45);
  EXPECT_EQ(FixedDiagramRanges(s).current, 10);
  s.Show_NOCT = true;
  EXPECT_EQ(FixedDiagramRanges(s).current, 13);
  s.Show_Nenn = true;
  EXPECT_EQ(FixedDiagramRanges(s).voltage, 55);
}

TEST(FixedDiagramRanges, DamagedValuesNeverHangOrPassTheLastPoint) {
  // A NaN voltage falls back to 1. The huge current only has to stay at or below 1e9.
  MeasurementState s = WithExtremes(std::numeric_limits<float>::quiet_NaN(), 1e30f);
  EXPECT_EQ(FixedDiagramRanges(s).voltage, 1);
  EXPECT_LE(FixedDiagramRanges(s).current, 1e9);
  // A point count beyond the record: only points 0..250 count.
  MeasurementState many;
  many.MessDaten02.AnzDaten = 60000;
  many.MessDaten02.Wert_U[250] = 12;
  // Point 250 is still read: its 12 V rounds up to 15.
  EXPECT_EQ(FixedDiagramRanges(many).voltage, 15);
}

TEST(TickLabels, FormatFollowsTheSpan) {
  struct Case {
    double span;
    double value;
    const char* text;
  };
  // The decimals grow as the span shrinks; spans 0.05 and 0.01 switch to exponent form, and 0.005
  // gives plain 0.0025 again.
  for (const Case& c :
       {Case{40, 35, "35"}, Case{10, 2.5, "2.5"}, Case{3, 1.25, "1.3"}, Case{2, 0.125, "0.13"},
        Case{0.6, 0.125, "0.13"}, Case{0.5, 0.0125, "0.013"}, Case{0.06, 0.0125, "0.013"},
        Case{0.05, 0.0125, "1.3e-02"}, Case{0.01, 0.0025, "2.5e-03"},
        Case{0.005, 0.0025, "0.0025"}}) {
    EXPECT_EQ(DiagramTickLabel(c.span, c.value, QLatin1Char('.')), QString::fromLatin1(c.text))
        << c.span << " " << c.value;
  }
  // The separator argument replaces the decimal point.
  EXPECT_EQ(DiagramTickLabel(3, 1.25, QLatin1Char(',')), QStringLiteral("1,3"));
}

TEST(DiagramTitle, FirstUsableLineOfTheRemark) {
  // One leading blank line is skipped, but after two blank lines the result is empty, as it is for
  // a lone CR.
  EXPECT_EQ(DiagramTitle(u"Anlage Nord"), QStringLiteral("Anlage Nord"));
  EXPECT_EQ(DiagramTitle(u"\r\nAnlage Nord"), QStringLiteral("Anlage Nord"));
  EXPECT_EQ(DiagramTitle(u" \r\nAnlage Nord\r\nmehr"), QStringLiteral("Anlage Nord"));
  EXPECT_EQ(DiagramTitle(u"Dach\r\nNord"), QStringLiteral("Dach"));
  EXPECT_EQ(DiagramTitle(u" "), QString());
  EXPECT_EQ(DiagramTitle(u""), QString());
  EXPECT_EQ(DiagramTitle(u"\r\n \r\nthird"), QString());
  EXPECT_EQ(DiagramTitle(u"\r"), QString());
}

TEST(PointNearSegment, HitsAlongTheSegmentWithinTheTolerance) {
  struct Case {
    int X, Y, x1, y1, x2, y2, t;
    bool hit;
  };
  for (const Case& c : {
           // Tolerance 5: a point 4 past the segment's end hits, one 20 past misses.
           Case{50, 52, 0, 50, 100, 50, 5, true},    // horizontal segment
           Case{50, 56, 0, 50, 100, 50, 5, false},   // too far above it
           Case{52, 50, 50, 0, 50, 100, 5, true},    // vertical segment
           Case{48, 120, 50, 0, 50, 100, 5, false},  // beyond its end
           Case{50, 104, 50, 0, 50, 100, 5, true},   // just beyond its end
           Case{25, 27, 0, 0, 50, 50, 5, true},      // diagonal
           Case{25, 35, 0, 0, 50, 50, 5, false},
           Case{100, 0, 0, 100, 100, 0, 5, true},   // the far end point itself
           Case{50, 51, 0, 50, 100, 50, 0, false},  // the tolerance is at least 1
           Case{50, 50, 0, 50, 100, 50, 0, true},
           Case{10, 10, 10, 10, 10, 10, 5, true},  // a segment of no length
       }) {
    EXPECT_EQ(PointNearSegment(c.X, c.Y, c.x1, c.y1, c.x2, c.y2, c.t), c.hit)
        << c.X << "," << c.Y << " to " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST(CursorReadout, VoltsAndAmperesWithTheLocaleSeparator) {
  EXPECT_EQ(CursorReadout(12.345, 3.456, QLatin1Char('.')), QStringLiteral(": U=12.3V  I=3.46A"));
  EXPECT_EQ(CursorReadout(0.04, -0.5, QLatin1Char(',')), QStringLiteral(": U=0,0V  I=-0,50A"));
}

}  // namespace
}  // namespace dravik
