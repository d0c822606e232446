/*
 * Checks how MainDiagram turns a measurement state into an XY plot: which series are active, what
 * points they hold, how the axes are scaled, and how the legend, MPP mark and texts are drawn. It
 * also covers mouse hits on the measured curve and drawing on a larger plot. The fixture loads a
 * sample file into the state and sizes the plot at 640 by 420. Draw first reduces the display
 * switches to what the data allows, then fills the series, and every test builds on that order.
 * Pixel checks render the plot to an image and compare rows or whole images.
 */
#include "app/main_window/main_diagram.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "measurement/measurement_state.h"
#include "plot/plot_test_support.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

class MainDiagramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plot_.SetSize(640, 420);
    ASSERT_TRUE(state_.LoadFromFile(kSample, true, true));
    state_.DataIsAssigned = true;
  }

  // Counts the points from 0 to LastPoint with a positive voltage or current. A point whose values
  // are both zero or below is left out, which is the number the measured series is expected to
  // hold.
  int PointsWithValues() const {
    int n = 0;
    const MessDatenTyp02& m = state_.MessDaten02;
    for (int i = 0; i <= state_.LastPoint(); ++i)
      n += (m.Wert_U[i] > 0 || m.Wert_I[i] > 0) ? 1 : 0;
    return n;
  }

  // CorrectSwitches runs before Fill, so Fill only sees switches the current data can support.
  void Draw() {
    diagram_.CorrectSwitches();
    diagram_.Fill();
  }

  // Declaration order is construction order: `ui_` and then `state_` and `plot_` must exist before
  // `diagram_` binds references to them.
  testing::FakeServices ui_;
  MeasurementState state_{&ui_};
  Tsp_XYPlot plot_;
  MainDiagram diagram_{plot_, state_, ui_};
};

// With calculation disallowed, the theoretical and STC curves are switched off. The nominal curve
// and the legend stay on while a comparison module and points exist, and go once both are cleared.
TEST_F(MainDiagramTest, SwitchesAreCorrectedToWhatCanBeShown) {
  state_.Show_Theo = state_.Show_STCGraph = state_.Show_Nenn = state_.Show_Legend = true;
  state_.CalcAllowed = false;
  diagram_.CorrectSwitches();
  EXPECT_FALSE(state_.Show_Theo);
  EXPECT_FALSE(state_.Show_STCGraph);
  EXPECT_TRUE(state_.Show_Nenn);  // the sample has a comparison module
  EXPECT_TRUE(state_.Show_Legend);

  state_.ClearVergleichsModul();
  state_.MessDaten02.AnzDaten = 0;
  diagram_.CorrectSwitches();
  EXPECT_FALSE(state_.Show_Nenn);
  EXPECT_FALSE(state_.Show_Legend);
}

// The power series reuses the measured points with y equal to voltage times current at the same
// index and is drawn on the right axis. The series references stay valid across a later Draw.
TEST_F(MainDiagramTest, SeriesFollowTheMeasurementAndTheSwitches) {
  state_.Show_MPP = true;
  state_.Show_PGraph = true;
  state_.Show_STCGraph = true;
  Draw();
  const Tsp_XYLine& measured = diagram_.Series(MainDiagram::kMeasured);
  EXPECT_TRUE(measured.Active());
  EXPECT_EQ(measured.Count(), PointsWithValues());
  EXPECT_EQ(measured.Legend(), QStringLiteral("IUCurve"));
  const Tsp_XYLine& power = diagram_.Series(MainDiagram::kPower);
  ASSERT_EQ(power.Count(), measured.Count());
  EXPECT_DOUBLE_EQ(power.GetY(10), measured.GetX(10) * measured.GetY(10));
  EXPECT_EQ(power.YAxisObj(), plot_.RightAxis());

  // The MPP mark is four points. Point 0 is (Um, Im), point 1 lies on the voltage axis (y 0), and
  // point 3 lies on the current axis (x 0).
  const Tsp_XYLine& mpp = diagram_.Series(MainDiagram::kMPP);
  ASSERT_EQ(mpp.Count(), 4);
  const double um = state_.MessDaten02.Um;
  const double im = state_.MessDaten02.Im;
  EXPECT_DOUBLE_EQ(mpp.GetX(0), um);
  EXPECT_DOUBLE_EQ(mpp.GetY(0), im);
  EXPECT_DOUBLE_EQ(mpp.GetY(1), 0);
  EXPECT_DOUBLE_EQ(mpp.GetX(3), 0);
  EXPECT_DOUBLE_EQ(mpp.GetY(3), im);

  const Tsp_XYLine& stc = diagram_.Series(MainDiagram::kSTC);
  EXPECT_TRUE(stc.Active());
  // The STC curve takes its 51 points from TheoKurve0 as (U, I) pairs.
  ASSERT_EQ(stc.Count(), 51);
  EXPECT_DOUBLE_EQ(stc.GetX(5), state_.TheoKurve0[5].U);  // drawn as (voltage, current)
  EXPECT_DOUBLE_EQ(stc.GetY(5), state_.TheoKurve0[5].I);
  EXPECT_FALSE(diagram_.Series(MainDiagram::kModel).Active());
  EXPECT_FALSE(diagram_.Series(MainDiagram::kNOCT).Active());
  EXPECT_EQ(diagram_.Series(MainDiagram::kNominal).Legend(), QStringLiteral("NennKurve"));
  EXPECT_EQ(diagram_.Series(MainDiagram::kNOCT).Legend(), QStringLiteral("IDS_134"));
  EXPECT_EQ(plot_.TopAxis()->Caption(), QStringLiteral("Beispielmessung Scheune Süd"));
  EXPECT_EQ(plot_.LeftAxis()->Caption(), QStringLiteral("StromAchse"));

  // Switching the curves off deactivates them. The STC series is also emptied, not only hidden.
  state_.Show_MPP = state_.Show_PGraph = state_.Show_STCGraph = false;
  Draw();
  EXPECT_FALSE(power.Active());
  EXPECT_FALSE(mpp.Active());
  EXPECT_FALSE(stc.Active());
  EXPECT_EQ(stc.Count(), 0);
}

// Fixed scaling rounds the maxima up: a Voc of about 222 V gives 225 and an Isc of about 8.9 A
// gives 9. The power axis gets their product, 225 × 9 = 2025, and automatic maxima are turned off.
TEST_F(MainDiagramTest, FixedScalingUsesRoundNumbers) {
  state_.GrafikAnpassen = false;
  Draw();
  // 6 modules: Voc about 222 V and Isc about 8.9 A.
  EXPECT_EQ(plot_.BottomAxis()->Min(), 0);
  EXPECT_EQ(plot_.BottomAxis()->Max(), 225);
  EXPECT_EQ(plot_.LeftAxis()->Max(), 9);
  EXPECT_EQ(plot_.RightAxis()->Max(), 225 * 9);
  EXPECT_FALSE(plot_.LeftAxis()->AutoMax());

  // Automatic scaling turns AutoMax on. The voltage maximum lands above Max_U but below 105 % of
  // it.
  state_.GrafikAnpassen = true;
  Draw();
  EXPECT_TRUE(plot_.BottomAxis()->AutoMax());
  EXPECT_GT(plot_.BottomAxis()->Max(), state_.Max_U);
  EXPECT_LT(plot_.BottomAxis()->Max(), state_.Max_U * 1.05);
  EXPECT_LT(plot_.BottomAxis()->Min(), 0);  // the plot's own margin
}

// Without points, the measured curve stays active but empty, the legend is switched off, and every
// axis spans 0 to 1.
TEST_F(MainDiagramTest, AMeasurementWithoutPointsKeepsAnEmptyActiveCurve) {
  state_.ClearData();
  state_.Max_U = state_.Max_I = 0;
  state_.Show_Legend = true;
  Draw();
  EXPECT_TRUE(diagram_.Series(MainDiagram::kMeasured).Active());
  EXPECT_EQ(diagram_.Series(MainDiagram::kMeasured).Count(), 0);
  EXPECT_FALSE(state_.Show_Legend);
  EXPECT_EQ(plot_.BottomAxis()->Max(), 1);
  EXPECT_EQ(plot_.LeftAxis()->Max(), 1);
  EXPECT_EQ(plot_.RightAxis()->Max(), 1);
}

// Each case first draws the sample so the axes carry its ranges. After clearing, both a first
// showing (InitSeries) and a plain redraw must reset all three axes to 0..1, with fixed and with
// automatic scaling.
TEST_F(MainDiagramTest, TheEmptyStateGoesFromZeroToOneWhateverTheScaling) {
  struct Case {
    const char* when;
    bool automatic;
    bool first_showing;
  };
  const Case cases[] = {
      {"fixed scaling, after a full measurement", false, false},
      {"automatic scaling, after a full measurement", true, false},
      {"fixed scaling, at the first showing", false, true},
      {"automatic scaling, at the first showing", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    ASSERT_TRUE(state_.LoadFromFile(kSample, true, true));
    state_.GrafikAnpassen = c.automatic;
    Draw();  // leaves the sample's ranges on the axes
    state_.ClearData();
    state_.Max_U = state_.Max_I = 0;
    if (c.first_showing) {
      diagram_.InitSeries();
    } else {
      Draw();
    }
    for (const Tsp_Axis* axis : {plot_.BottomAxis(), plot_.LeftAxis(), plot_.RightAxis()}) {
      EXPECT_EQ(axis->Min(), 0);
      EXPECT_EQ(axis->Max(), 1);
    }
  }
}

// AnzDaten claims 4000 points, but only indices 0 to 250 are filled. The series gets 251 points,
// so the count is capped by the record's last point rather than taken from AnzDaten.
TEST_F(MainDiagramTest, APointCountBeyondTheRecordStopsAtItsLastPoint) {
  MessDatenTyp02& m = state_.MessDaten02;
  m.AnzDaten = 4000;
  for (int i = 0; i <= 250; ++i) {
    m.Wert_U[i] = static_cast<float>(i);
    m.Wert_I[i] = 1;
  }
  Draw();
  EXPECT_EQ(diagram_.Series(MainDiagram::kMeasured).Count(), 251);
}

TEST_F(MainDiagramTest, TickLabelsFollowTheSpanOfTheAxis) {
  Draw();
  testing::Render(plot_);
  EXPECT_EQ(plot_.BottomAxis()->GetTickLabel(1).contains(u'.'), false);  // 0..225: "0"
  const QString amps = plot_.LeftAxis()->GetTickLabel(1);                // 0..9: "0.0"
  EXPECT_EQ(amps.size(), 3) << amps.toStdString();
}

// The pixels of one row between two columns that are black.
int BlackPixels(const QImage& image, int y, int x1, int x2) {
  // Both end columns are counted, so x1..x2 spans x2 − x1 + 1 pixels.
  int n = 0;
  for (int x = x1; x <= x2; ++x)
    n += image.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
  return n;
}

// Reads the pixel row 6 px below the field's top, over the 39 columns from right − 40 to right −
// 2. With the legend more than 35 are black, the box's top edge; without it fewer than 5.
TEST_F(MainDiagramTest, TheLegendBoxStandsInTheFieldsTopRightCorner) {
  state_.Show_Legend = false;
  Draw();
  const QImage without = testing::Render(plot_);
  const PlotRect field = plot_.FieldRect();
  state_.Show_Legend = true;
  Draw();
  const QImage with = testing::Render(plot_);
  const int top = field.Top + 6;
  const int right = field.Right - 6;
  EXPECT_GT(BlackPixels(with, top, right - 40, right - 2), 35);
  EXPECT_LT(BlackPixels(without, top, right - 40, right - 2), 5);

  // A field too small for the box: no box at all.
  plot_.SetSize(150, 90);
  const QImage small_without = [&] {
    state_.Show_Legend = false;
    Draw();
    return testing::Render(plot_);
  }();
  state_.Show_Legend = true;
  Draw();
  EXPECT_EQ(testing::Render(plot_), small_without);
}

// The MPP texts follow Show_MPP at render time, while the mark comes from the last Fill. Clearing
// the switch after Draw therefore renders the mark alone.
TEST_F(MainDiagramTest, MppTextsAreDrawnOnlyWhenSwitchedOn) {
  state_.Show_MPP = false;
  Draw();
  const QImage without = testing::Render(plot_);
  state_.Show_MPP = true;
  Draw();
  state_.Show_MPP = false;  // the mark itself stays, only the texts go
  const QImage mark_only = testing::Render(plot_);
  state_.Show_MPP = true;
  const QImage with = testing::Render(plot_);
  EXPECT_NE(with, without);
  EXPECT_NE(with, mark_only);
}

// The point is halfway between two neighbouring measured points, shifted 2 px down, and still
// counts as a hit. The field's top-right corner does not. Highlighting widens the line from 2 to
// 5.
TEST_F(MainDiagramTest, TheMouseOnTheMeasuredCurveHitsIt) {
  Draw();
  testing::Render(plot_);
  const Tsp_XYLine& line = diagram_.Series(MainDiagram::kMeasured);
  const int k = line.Count() / 2;
  const int x = plot_.BottomAxis()->V2P((line.GetX(k) + line.GetX(k + 1)) / 2);
  const int y = plot_.LeftAxis()->V2P((line.GetY(k) + line.GetY(k + 1)) / 2);
  EXPECT_TRUE(diagram_.MeasuredCurveHit(x, y + 2));
  const PlotRect field = plot_.FieldRect();
  EXPECT_FALSE(diagram_.MeasuredCurveHit(field.Right - 3, field.Top + 3));

  diagram_.HighlightMeasuredCurve(true);
  EXPECT_EQ(line.LineAttr()->Width(), 5);
  diagram_.HighlightMeasuredCurve(false);
  EXPECT_EQ(line.LineAttr()->Width(), 2);
}

// DrawLarge moves the series onto the large plot and hands them back afterwards. So the large plot
// ends with none, and the main plot has all kSeriesCount again with the same axis range.
TEST_F(MainDiagramTest, TheLargePlotDrawsTheSameSeriesAndGivesThemBack) {
  state_.Show_MPP = true;
  state_.Show_Legend = true;
  Draw();
  QImage image(MainDiagram::kLargeWidth, MainDiagram::kLargeHeight,
               QImage::Format_ARGB32_Premultiplied);
  // A magenta background means pure red pixels can only come from the drawn measured curve. The
  // scan samples every second pixel in both directions.
  image.fill(Qt::magenta);
  {
    QPainter painter(&image);
    diagram_.DrawLarge(painter, image.width(), image.height());
  }
  EXPECT_EQ(diagram_.LargePlot().SeriesCount(), 0);
  EXPECT_EQ(plot_.SeriesCount(), MainDiagram::kSeriesCount);
  EXPECT_EQ(diagram_.LargePlot().BottomAxis()->Max(), plot_.BottomAxis()->Max());
  // The measured curve in red somewhere in the middle of the picture.
  int red = 0;
  for (int x = 0; x < image.width(); x += 2) {
    for (int y = 0; y < image.height(); y += 2)
      red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
  }
  EXPECT_GT(red, 100);
}

}  // namespace
}  // namespace dravik
