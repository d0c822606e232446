/*
 * Runs MeasurementState::Berechne on measurements written into MessDaten02 and checks the maximum
 * power point, open-circuit voltage, model, STC, NOCT and nominal curves, the 500 W/m2 rule and
 * survival of damaged data. Each test builds a curve, synthetic from ModuleCurve or read from a
 * CSV fixture, writes it with Measure, optionally sets a data-sheet module and the Show switches,
 * calls Berechne, then inspects state fields plus the balloon list and set_display_calls counter
 * of FakeServices. NOCHECK500 is global and shared by all tests, so TearDown resets it. Expected
 * values come from independent sources: a Lagrange parabola with golden-section search, the
 * diode-model routines, or a data set's own results.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <QTextStream>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "measurement/diode_model.h"
#include "measurement/measurement_state.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

// Float NaN and infinity, since the record's point and condition fields are floats.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fields of the packed record go to the test macros as copies: they take references.
template <class T>
T Value(T v) {
  return v;
}

struct Point {
  float U;
  float I;
};

// A 60-cell module: I(U) = Isc - I0 (exp(U / a) - 1), 251 points from 0 V to Voc.
std::vector<Point> ModuleCurve(double Isc = 9.0, double Uoc = 38.0, double a = 1.7) {
  // I0 makes I(Uoc) = 0 exactly; with the defaults exp(38 / 1.7) ≈ 5.1e9, so I0 ≈ 1.8e-9 A.
  const double I0 = Isc / (std::exp(Uoc / a) - 1);
  std::vector<Point> points;
  // Point 0 lies at 0 V with I = Isc and point kMaxPointIndex at Uoc with I = 0.
  for (int k = 0; k <= kMaxPointIndex; ++k) {
    const double U = Uoc * k / kMaxPointIndex;
    points.push_back({static_cast<float>(U), static_cast<float>(Isc - I0 * (std::exp(U / a) - 1))});
  }
  return points;
}

// A measured curve as `V,I` lines from the fixtures.
std::vector<Point> FixtureCurve(const char* name) {
  QFile file(QStringLiteral(DRAVIK_TEST_DATA_DIR "/measurement/fixtures/ivcurves/") +
             QLatin1String(name));
  // EXPECT, not ASSERT: a missing file yields no points, which the size check below then reports.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
  QTextStream in(&file);
  in.readLine();  // header
  std::vector<Point> points;
  while (!in.atEnd()) {
    const QStringList fields = in.readLine().split(QLatin1Char(','));
    // Lines that do not split into exactly two fields are skipped.
    if (fields.size() == 2) points.push_back({fields[0].toFloat(), fields[1].toFloat()});
  }
  // Three to 251 points: Measure writes one array entry per point, and the damage cases address
  // indices 0 to 250.
  EXPECT_GT(points.size(), 2u);
  EXPECT_LE(points.size(), 251u);
  return points;
}

class EvaluationTest : public ::testing::Test {
 protected:
  // NOCHECK500 outlives a test, so one test switching it on must not change the next.
  void TearDown() override { NOCHECK500 = false; }

  // A fresh measurement, as after reading a file: E in W/m2, temperatures in degC.
  void Measure(const std::vector<Point>& points, float E = 800, float module_temperature = 45,
               float ambient = 25) {
    // Tests call Measure repeatedly on one state inside loops, so each call starts with ClearData.
    state.ClearData();
    MessDatenTyp02& m = state.MessDaten02;
    for (std::size_t k = 0; k < points.size(); ++k) {
      m.Wert_U[k] = points[k].U;
      m.Wert_I[k] = points[k].I;
    }
    // AnzDaten holds the last index, not the count: 251 points give 250, and a single point gives
    // 0.
    m.AnzDaten = static_cast<std::uint16_t>(points.size() - 1);
    m.Strahlung = E;
    m.ModTemperatur = module_temperature;
    m.SensTemperatur = module_temperature;
    m.UmgebTemperatur = ambient;
  }

  void SetModule(const char* name, float Um, float Im, float Uoc, float Isc) {
    ModulRecTyp& mod = state.MessDaten02.ModSens.Modul;
    mod.mName.Assign(name);
    mod.mUm0 = Um;
    mod.mIm0 = Im;
    mod.mUoc0 = Uoc;
    mod.mIsc0 = Isc;
    // The same coefficients the nominal-curve test passes to ConvertToEandT.
    mod.mctP = -0.0043f;
    mod.mctU = -0.0032f;
  }

  void ShowEverything() {
    state.Show_Theo = state.Show_STCGraph = state.Show_NOCT = state.Show_Nenn = true;
    state.NominalCurveChecked = true;
  }

  testing::FakeServices services;
  // services is declared first, so it is constructed before state takes its address.
  MeasurementState state{&services};
};

// Every value the results panel, the diagram and the reports show is a number, and no curve
// switch is on without its curve.
void ExpectNothingShownIsNaN(const MeasurementState& s) {
  const MessDatenTyp02& m = s.MessDaten02;
  const double shown[] = {m.Voc,
                          m.Isc,
                          m.Im,
                          m.Um,
                          s.Max_U,
                          s.Max_I,
                          s.Pm,
                          s.FF,
                          s.Rs,
                          s.Rp,
                          s.IPMax0,
                          s.UPmax0,
                          s.Uoc0,
                          s.Isc0,
                          s.Ppk,
                          s.Rs0,
                          s.Rp0,
                          s.NOCT_IPMax0,
                          s.NOCT_UPmax0,
                          s.NOCT_Uoc0,
                          s.NOCT_Isc0,
                          s.NOCT_Ppk,
                          s.NOCT_Rs,
                          s.NOCT_Rp,
                          s.NOCT,
                          m.ModSens.Modul.mRs,
                          m.ModSens.Modul.mRp};
  // k is the position in the list above, identifying which value failed.
  for (std::size_t k = 0; k < std::size(shown); ++k) {
    EXPECT_TRUE(std::isfinite(shown[k])) << "value " << k << " is " << shown[k];
  }
  // Every entry of all four curve arrays must be finite, even for curves that were not computed.
  for (const TheoKurveArray* curve : {&s.TheoKurve, &s.TheoKurve0, &s.NOCTKurve, &s.NennKurve}) {
    for (const TheoPunkt& p : *curve)
      EXPECT_TRUE(std::isfinite(p.I) && std::isfinite(p.U));
  }
  // A Show switch may be on only while its matching Moeglich flag is true.
  EXPECT_TRUE(!s.Show_Theo || s.TheoMoeglich);
  EXPECT_TRUE(!s.Show_STCGraph || s.Theo0Moeglich);
  EXPECT_TRUE(!s.Show_NOCT || s.NOCTMoeglich);
  EXPECT_TRUE(!s.Show_Nenn || s.NennMoeglich);
}

// ---- Maximum power point -----------------------------------------------------------------

// Independent of the evaluation's algebra: the parabola in Lagrange form and the local
// maximum of U x I(U) between the outer points by sampling and golden-section search.
struct ExpectedMpp {
  double Um;
  double Im;
};

ExpectedMpp ParabolaMpp(Point p1, Point p2, Point p3) {
  // Lagrange form through the three points, in long double, independent of the evaluation's own
  // coefficients.
  const auto I = [&](long double u) {
    const long double x1 = p1.U, x2 = p2.U, x3 = p3.U;
    return p1.I * (u - x2) * (u - x3) / ((x1 - x2) * (x1 - x3)) +
           p2.I * (u - x1) * (u - x3) / ((x2 - x1) * (x2 - x3)) +
           p3.I * (u - x1) * (u - x2) / ((x3 - x1) * (x3 - x2));
  };
  const auto P = [&](long double u) { return u * I(u); };
  long double um = p2.U;
  // 20000 samples between the outer voltages; the first sample above its left neighbour and not
  // below its right one starts a 200-step golden-section refinement in [u − h, u + h].
  const int n = 20000;
  const long double h = (static_cast<long double>(p3.U) - p1.U) / n;
  // h > 0 guards against outer voltages out of order: then no search runs and p2's voltage is
  // kept.
  for (int k = 1; k < n && h > 0; ++k) {
    const long double u = p1.U + k * h;
    if (P(u) > P(u - h) && P(u) >= P(u + h)) {
      long double lo = u - h, hi = u + h;
      for (int i = 0; i < 200; ++i) {
        const long double m1 = lo + (hi - lo) * 0.382L, m2 = hi - (hi - lo) * 0.382L;
        (P(m1) < P(m2) ? lo : hi) = P(m1) < P(m2) ? m1 : m2;
      }
      um = (lo + hi) / 2;
      break;
    }
  }
  // If no interior maximum is found, um stays p2.U and I(um) is p2.I, the measured point.
  return {static_cast<double>(um), static_cast<double>(I(um))};
}

TEST_F(EvaluationTest, ParabolaThroughTheBestPointAndItsNeighboursAtDistanceTwo) {
  const std::vector<Point> curve = ModuleCurve();
  Measure(curve);
  state.Berechne(false);
  const int mpp = state.MPP_Point;
  ASSERT_GE(mpp, 2);
  ASSERT_LE(mpp, kMaxPointIndex - 2);
  // Neighbours two points away, not the adjacent ones.
  const ExpectedMpp e = ParabolaMpp(curve[mpp - 2], curve[mpp], curve[mpp + 2]);
  // A peak differing from the measured point keeps the test from passing when the evaluation just
  // returns the point.
  EXPECT_NE(e.Um, curve[mpp].U);
  EXPECT_NEAR(Value(state.MessDaten02.Um), e.Um, 1e-6);
  EXPECT_NEAR(Value(state.MessDaten02.Im), e.Im, 1e-6);
  EXPECT_DOUBLE_EQ(state.Pm, Value(state.MessDaten02.Um) * Value(state.MessDaten02.Im));
  // The interpolated power must be at least the best measured product.
  EXPECT_GE(state.Pm, static_cast<double>(curve[mpp].U) * curve[mpp].I);
  // FF is Pm over Max_U·Max_I.
  EXPECT_DOUBLE_EQ(state.FF, state.Pm / (state.Max_U * state.Max_I));
}

struct MppCase {
  const char* what;
  std::vector<Point> points;
  int mpp;
  std::vector<int> parabola;  // the three points of the parabola; empty: measured point kept
  bool im_from_parabola;      // Um kept, Im from the parabola (equal up to rounding)
};

// Products pick the best point: 0·5.2, 10·5 = 50, 51·… highest at 10 V in the first case; 45.5 at
// point 4 in the second; 0, 49, 96 in "best point last"; 5, 4, 3, 2 in "best point 0"; 0, 6, 6, 6,
// 0 in "first of equal products", where point 1 wins the tie.
TEST_F(EvaluationTest, MaximumPowerPointCases) {
  // Neighbours within 5 % of the best voltage are passed over: at 10 V, points at 10.2 and 10.4 V
  // are skipped for 12 V, and 9.6 V for 9 V, but the last point at 10.2 V is used because nothing
  // lies beyond it.
  const MppCase cases[] = {
      {"best point 1: 5 % voltage window (points 0, 1, 4)",
       {{0, 5.2f}, {10, 5}, {10.2f, 4.8f}, {10.4f, 4.6f}, {12, 2}, {20, 0}},
       1,
       {0, 1, 4},
       false},
      {"best point AnzDaten - 1: 5 % voltage window (points 2, 4, 5)",
       {{0, 5.5f}, {5, 5.4f}, {9, 5}, {9.6f, 4.6f}, {10, 4.55f}, {10.2f, 0.5f}},
       4,
       {2, 4, 5},
       false},
      {"best point last: no parabola", {{0, 5}, {10, 4.9f}, {20, 4.8f}}, 2, {}, false},
      {"best point 0: no parabola", {{5, 1}, {4, 1}, {3, 1}, {2, 1}}, 0, {}, false},
      {"three points on a line: a = 0",
       {{0, 6}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 0}},
       3,
       {},
       false},
      {"no stationary point of P (q < 0)",
       {{11, 4}, {11, 5}, {14, 5}, {14, 1}, {10, 4}},
       2,
       {},
       false},
      {"stationary points outside or minima: Um kept",
       {{10, 1}, {11, 1}, {14, 4}, {12, 4}, {12, 1}},
       2,
       {},
       true},
      {"first of equal products wins",
       {{0, 4}, {2, 3}, {3, 2}, {6, 1}, {7, 0}},
       1,
       {0, 1, 2},
       false},
  };
  for (const MppCase& c : cases) {
    SCOPED_TRACE(c.what);
    Measure(c.points);
    state.Berechne(false);
    const MessDatenTyp02& m = state.MessDaten02;
    // ASSERT, because c.mpp indexes c.points below.
    ASSERT_EQ(state.MPP_Point, c.mpp);
    const Point best = c.points[c.mpp];
    if (!c.parabola.empty()) {
      const ExpectedMpp e =
          ParabolaMpp(c.points[c.parabola[0]], c.points[c.parabola[1]], c.points[c.parabola[2]]);
      EXPECT_NEAR(Value(m.Um), e.Um, 1e-6);
      EXPECT_NEAR(Value(m.Im), e.Im, 1e-6);
    } else if (c.im_from_parabola) {
      EXPECT_EQ(Value(m.Um), best.U);
      EXPECT_NEAR(Value(m.Im), best.I, 1e-12);
    } else {
      EXPECT_EQ(Value(m.Um), best.U);
      EXPECT_EQ(Value(m.Im), best.I);
    }
    EXPECT_DOUBLE_EQ(state.Pm, Value(m.Um) * Value(m.Im));
  }
}

TEST_F(EvaluationTest, OpenCircuitVoltageFromTheLastPositiveOfTheLastTwoPoints) {
  const struct {
    float last_but_one, last;
    double voc;
  } cases[] = {{38.0f, 38.4f, 38.4f}, {38.2f, 0, 38.2f}, {0, 0, 37.5f}, {38.2f, -1, 38.2f}};
  // Last two voltages 38.0 and 38.4 give 38.4; 38.2 and 0 give 38.2; 0 and 0 fall back to 37.5
  // from point 2; 38.2 and −1 give 38.2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voc);
    Measure({{0, 9}, {30, 8.5f}, {37.5f, 1}, {c.last_but_one, 0}, {c.last, 0}});
    state.Berechne(false);
    EXPECT_DOUBLE_EQ(Value(state.MessDaten02.Voc), c.voc);
    // Isc is point 0's current.
    EXPECT_EQ(Value(state.MessDaten02.Isc), 9);
  }
}

TEST_F(EvaluationTest, NoPointsLeaveOnlyTheMaximaOfPointZero) {
  Measure(ModuleCurve());
  ShowEverything();
  state.Berechne(false);
  // A full first evaluation sets every possibility flag, so the one-point measurement must
  // actively clear them.
  ASSERT_TRUE(state.TheoMoeglich && state.Theo0Moeglich && state.NOCTMoeglich);

  // One point, so AnzDaten is 0.
  Measure({{3, 0}});
  ShowEverything();
  state.Berechne(true);
  EXPECT_EQ(state.Max_U, 3);
  EXPECT_EQ(state.Max_I, 0);
  EXPECT_EQ(state.MPP_Point, 1);
  EXPECT_EQ(Value(state.MessDaten02.Voc), 0);
  // No curve of the earlier measurement counts for this one.
  EXPECT_FALSE(state.TheoMoeglich || state.Theo0Moeglich || state.NOCTMoeglich ||
               state.NennMoeglich);
  EXPECT_FALSE(state.Show_Theo || state.Show_STCGraph || state.Show_NOCT || state.Show_Nenn);
  // One display update per Berechne(true) here; the cancelled 499 W/m2 evaluation makes none.
  EXPECT_EQ(services.set_display_calls, 1);
}

// ---- Model, STC and NOCT -----------------------------------------------------------------

TEST_F(EvaluationTest, ModuleAtStcTranslatesToItsOwnValues) {
  // A real module measured at 1000 W/m2 and 25 degC. STC is 298 K in the model, so the
  // 0.15 K left over moves only the voltages, by 0.15 x cTP.
  Measure(FixtureCurve("wbw_0027_201903011620.csv"), 1000, 25, 20);
  ShowEverything();
  state.Berechne(true);
  const MessDatenTyp02& m = state.MessDaten02;
  ASSERT_TRUE(state.TheoMoeglich);
  ASSERT_TRUE(state.Theo0Moeglich);
  // At 1000 W/m2 the currents come back exactly; only the 0.15 K moves voltages, within 0.1 %.
  EXPECT_EQ(state.Isc0, state.Max_I);
  EXPECT_EQ(state.IPMax0, Value(m.Im));
  EXPECT_NEAR(state.UPmax0, Value(m.Um), 1e-3 * Value(m.Um));
  EXPECT_NEAR(state.Uoc0, state.Max_U, 1e-3 * state.Max_U);
  EXPECT_NEAR(state.Ppk, state.Pm, 1e-3 * state.Pm);
  EXPECT_NEAR(state.Rs0, state.Rs, 0.01 * state.Rs);
  EXPECT_TRUE(state.Show_Theo && state.Show_STCGraph && state.Show_NOCT);
  // At full light there is no balloon.
  EXPECT_TRUE(services.balloons.isEmpty());
  EXPECT_EQ(services.set_display_calls, 1);
}

TEST_F(EvaluationTest, MissingModuleTemperatureGivesNoTranslations) {
  // -99.9 marks a probe that was not connected: no STC, NOCT or nominal values from it.
  Measure(FixtureCurve("wbw_0027_201903011620.csv"), 1000, kNoTemperature, 20);
  state.MessDaten02.ModSens.Modul.mName.Assign("Module 250");
  state.MessDaten02.ModSens.Modul.mUm0 = 30;
  state.MessDaten02.ModSens.Modul.mIm0 = 8;
  state.MessDaten02.ModSens.Modul.mUoc0 = 37;
  state.MessDaten02.ModSens.Modul.mIsc0 = 8.6f;
  // A stale Ppk must be reset to 0 when no translation is possible.
  state.Ppk = 123;  // from an earlier evaluation
  ShowEverything();
  state.Berechne(true);
  // The model curve is fitted from the measured curve without the module temperature; only the
  // translations need it.
  EXPECT_TRUE(state.TheoMoeglich);
  EXPECT_GT(state.Rs, 0);
  EXPECT_FALSE(state.Theo0Moeglich);
  EXPECT_FALSE(state.NOCTMoeglich);
  EXPECT_FALSE(state.NennMoeglich);
  EXPECT_EQ(state.Ppk, 0);
  EXPECT_FALSE(state.Show_STCGraph || state.Show_NOCT || state.Show_Nenn);
  EXPECT_TRUE(state.Show_Theo);
}

TEST_F(EvaluationTest, ModelCurveFollowsTheMeasuredCurve) {
  const std::vector<Point> curve = FixtureCurve("wbw_0016_201903011430.csv");
  Measure(curve, 666.85f, 17.188f, 10);
  state.Berechne(false);
  ASSERT_TRUE(state.TheoMoeglich);
  const MessDatenTyp02& m = state.MessDaten02;
  // TheoKurve runs from index 0 at Uoc with I = 0 through the MPP current at 25 to 0 V with Isc at
  // 50.
  const TheoKurveArray& k = state.TheoKurve;
  EXPECT_NEAR(k[0].U, state.Max_U, 1e-3 * state.Max_U);  // Uoc
  EXPECT_EQ(k[0].I, 0);
  EXPECT_NEAR(k[25].I, Value(m.Im), 1e-5);
  EXPECT_NEAR(k[25].U, Value(m.Um), 0.02 * Value(m.Um));
  EXPECT_EQ(k[50].U, 0);
  EXPECT_NEAR(k[50].I, state.Max_I, 1e-5);  // Isc
  // Voltage never rises and current never falls along the 51 entries.
  for (int j = 1; j <= 50; ++j) {
    EXPECT_LE(k[j].U, k[j - 1].U) << j;
    EXPECT_GE(k[j].I, k[j - 1].I) << j;
  }
  EXPECT_GT(state.Rs, 0);
  EXPECT_LT(state.Rs, 2);
  EXPECT_GT(state.Rp, 20);
}

TEST_F(EvaluationTest, FastAndWalkingSearchGiveTheSameCurves) {
  Measure(FixtureCurve("mitsu_2147.csv"), 997.03f, 53.29f, 30);
  SetModule("PV-UE125MF5N", 17.3f, 7.23f, 21.8f, 7.9f);
  state.Berechne(false);
  // A full copy of the state after the default CurveSearch, compared after switching to StepWalk.
  const MeasurementState fast = state;
  state.CurveSearch = IfromUSearch::StepWalk;
  state.Berechne(false);
  ASSERT_TRUE(fast.TheoMoeglich && fast.Theo0Moeglich && fast.NOCTMoeglich && fast.NennMoeglich);
  // memcmp demands bit-identical floats from both searches, not merely close ones.
  EXPECT_EQ(std::memcmp(&fast.TheoKurve, &state.TheoKurve, sizeof state.TheoKurve), 0);
  EXPECT_EQ(std::memcmp(&fast.TheoKurve0, &state.TheoKurve0, sizeof state.TheoKurve0), 0);
  EXPECT_EQ(std::memcmp(&fast.NOCTKurve, &state.NOCTKurve, sizeof state.NOCTKurve), 0);
  EXPECT_EQ(std::memcmp(&fast.NennKurve, &state.NennKurve, sizeof state.NennKurve), 0);
}

TEST_F(EvaluationTest, EvaluatingTwiceGivesTheSameResults) {
  Measure(FixtureCurve("mitsu_0203.csv"), 1052.62f, 53.5f, 28);
  SetModule("PV-UE125MF5N", 17.3f, 7.23f, 21.8f, 7.9f);
  state.Berechne(false);
  const MeasurementState first = state;
  state.Berechne(false);
  // Berechne writes results back into MessDaten02, so a second run must leave the whole record
  // byte for byte the same.
  EXPECT_EQ(std::memcmp(&first.MessDaten02, &state.MessDaten02, sizeof state.MessDaten02), 0);
  EXPECT_EQ(first.Pm, state.Pm);
  EXPECT_EQ(first.Rs, state.Rs);
  EXPECT_EQ(first.Rp0, state.Rp0);
  EXPECT_EQ(first.NOCT_Ppk, state.NOCT_Ppk);
  EXPECT_EQ(std::memcmp(&first.TheoKurve0, &state.TheoKurve0, sizeof state.TheoKurve0), 0);
}

TEST_F(EvaluationTest, CurveWithoutModelShowsCalculationNotPossible) {
  // A soft curve: the current at the best point is below half the largest current.
  std::vector<Point> curve;
  // U = 30x and I = 8(1 − x)^2 over 101 points; P = 240x(1 − x)^2 peaks at x = 1/3, where I =
  // 8·4/9 ≈ 3.56 A, below half of 8 A.
  for (int k = 0; k <= 100; ++k) {
    const float x = k / 100.0f;
    curve.push_back({30 * x, 8 * (1 - x) * (1 - x)});
  }
  Measure(curve);
  ShowEverything();
  // Rs seeded with 3 proves the failed fit resets it to 0.
  state.Rs = 3;
  state.Berechne(true);
  EXPECT_FALSE(state.TheoMoeglich || state.Theo0Moeglich || state.NOCTMoeglich);
  EXPECT_FALSE(state.Show_Theo || state.Show_STCGraph || state.Show_NOCT);
  EXPECT_EQ(state.Rs, 0);
  EXPECT_EQ(state.Rp, kNoParallelResistance);
  // Exactly one balloon, with the untranslated text key.
  EXPECT_EQ(services.balloons, QStringList{QStringLiteral("CalculationNotPossible")});
  EXPECT_EQ(services.set_display_calls, 1);
}

// ---- The irradiance rule -------------------------------------------------------------------

TEST_F(EvaluationTest, Below500WattNoModelUnlessSwitchedOff) {
  // The two message keys joined by CR LF.
  const QString irradiance_balloon =
      QStringLiteral("ErrorStrNoIrradiation\r\nCalculationCancelled");
  // 499 W/m2, one below the limit.
  Measure(ModuleCurve(), 499, 45, 25);
  SetModule("KV-260", 31, 8.4f, 38.2f, 9);
  ShowEverything();
  state.Berechne(true);
  EXPECT_FALSE(state.TheoMoeglich || state.Theo0Moeglich || state.NOCTMoeglich);
  EXPECT_FALSE(state.Show_Theo || state.Show_STCGraph || state.Show_NOCT);
  EXPECT_EQ(state.Ppk, 0);
  EXPECT_EQ(state.Isc0, 0);
  EXPECT_EQ(state.Rp, kNoParallelResistance);
  // NOCT is still computed as (module − ambient)·800 / E + 20 = 20·800 / 499 + 20 ≈ 52.06.
  EXPECT_DOUBLE_EQ(state.NOCT, 20.0 * 800 / 499 + 20);
  EXPECT_TRUE(state.NennMoeglich);  // the data sheet still gives its curve
  EXPECT_TRUE(state.Show_Nenn);
  EXPECT_EQ(services.balloons, QStringList{irradiance_balloon});
  // The cancelled evaluation makes no display update.
  EXPECT_EQ(services.set_display_calls, 0);

  services.balloons.clear();
  // With the argument false, the same cancelled evaluation adds no balloon.
  state.Berechne(false);
  EXPECT_TRUE(services.balloons.isEmpty());

  // Exactly 500 W/m2 passes, so the limit is inclusive.
  state.MessDaten02.Strahlung = 500;
  state.Berechne(true);
  EXPECT_TRUE(state.TheoMoeglich && state.Theo0Moeglich && state.NOCTMoeglich);
  EXPECT_TRUE(services.balloons.isEmpty());
}

TEST_F(EvaluationTest, BelowOneWattWithTheSwitchOffOnlyTheModelCurve) {
  // Switches the 500 W/m2 rule off; TearDown switches it back.
  NOCHECK500 = true;
  Measure(FixtureCurve("wbw_1563_201903222320.csv"), 0.5f, 0.9f, 1);
  ShowEverything();
  state.Berechne(true);
  EXPECT_TRUE(state.TheoMoeglich);
  EXPECT_TRUE(state.Show_Theo);
  // With the rule off at 0.5 W/m2 the model curve and Rp are computed, but Rs stays 0, and Ppk,
  // the translations and NOCT are not.
  EXPECT_NE(state.Rp, kNoParallelResistance);
  EXPECT_EQ(state.Rs, 0);
  EXPECT_EQ(state.Ppk, 0);
  EXPECT_FALSE(state.Theo0Moeglich || state.NOCTMoeglich);
  EXPECT_FALSE(state.Show_STCGraph || state.Show_NOCT);
  EXPECT_EQ(state.NOCT, kNoNOCT);
  EXPECT_EQ(services.balloons,
            QStringList{QStringLiteral("ErrorStrNoIrradiation\r\nCalculationCancelled")});
  // Unlike the 499 W/m2 case, the display is still updated once while the balloon is shown.
  EXPECT_EQ(services.set_display_calls, 1);
}

TEST_F(EvaluationTest, SwitchOffEvaluatesRealLowLightCurves) {
  const struct {
    const char* file;
    float E, T;
    bool plausible_stc;
  } cases[] = {
      {"wbw_2734_201904071550.csv", 480.02f, 28.783f, true},
      // At an eighth of full light this curve gives a negative model Rs, and the translation
      // goes far off: the reason for the 500 W/m2 minimum.
      {"mitsu_2850.csv", 124.86f, 31.8446f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each fixture runs twice: with the rule on no model and Ppk 0, with it off a model.
    NOCHECK500 = false;
    Measure(FixtureCurve(c.file), c.E, c.T, 20);
    state.Berechne(false);
    EXPECT_FALSE(state.TheoMoeglich);
    EXPECT_EQ(state.Ppk, 0);
    NOCHECK500 = true;
    state.Berechne(false);
    EXPECT_TRUE(state.TheoMoeglich);
    ExpectNothingShownIsNaN(state);
    if (c.plausible_stc) {
      EXPECT_TRUE(state.Theo0Moeglich && state.NOCTMoeglich);
      // Pm·1000 / E divided by 1 + (T + 273.15 − 298)·Default_cTP; for the first fixture T +
      // 273.15 − 298 = 3.933 K.
      const double expected = state.Pm * 1000 / c.E / (1 + (c.T + 273.15 - 298) * Default_cTP);
      EXPECT_NEAR(state.Ppk, expected, 0.05 * expected);
    }
  }
}

// ---- NOCT and the nominal curve ------------------------------------------------------------

TEST_F(EvaluationTest, CalcNOCTNeedsBothTemperaturesAndLight) {
  const struct {
    float E, module, ambient;
    double noct;
  } cases[] = {
      {800, 45, 25, 40},          {400, 45, 25, 60},        {800, 45, -99.9f, kNoNOCT},
      {800, -99.9f, 25, kNoNOCT}, {10, 45, 25, kNoNOCT},    {800, 80, 25, kNoNOCT},
      {800, 45, 70, kNoNOCT},     {800, 45, kNaN, kNoNOCT}, {kInf, 45, 25, kNoNOCT},
  };
  // (module − ambient)·800 / E + 20 gives 20·800/800 + 20 = 40 and 20·800/400 + 20 = 60; a −99.9
  // temperature, E 10, module 80, ambient 70, NaN ambient and infinite E each give kNoNOCT.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.E << " " << c.module << " " << c.ambient);
    Measure(ModuleCurve(), c.E, c.module, c.ambient);
    state.CalcNOCT();
    EXPECT_DOUBLE_EQ(state.NOCT, c.noct);
  }
}

TEST_F(EvaluationTest, NominalCurveOfTheDataSheetAtTheMeasuredConditions) {
  Measure(ModuleCurve(), 800, 45);
  // These four names count as no data sheet: no nominal curve and the switch cleared.
  for (const char* none : {"-", "Default", "Standard", ""}) {
    SCOPED_TRACE(none);
    SetModule(none, 31, 8.4f, 38.2f, 9);
    ShowEverything();
    state.Berechne(false);
    EXPECT_FALSE(state.NennMoeglich);
    EXPECT_FALSE(state.Show_Nenn);
  }

  SetModule("KV-260", 31, 8.4f, 38.2f, 9);
  // With the check box off the curve is still computed but not shown.
  state.NominalCurveChecked = false;
  state.Berechne(false);
  ASSERT_TRUE(state.NennMoeglich);
  EXPECT_FALSE(state.Show_Nenn);  // the check box decides
  const TheoKurveArray one = state.NennKurve;
  // The data sheet from 1000 W/m2 and 298.15 K to the measurement's 45 + 273.15 K and 800 W/m2.
  const TranslatedPoints at_measurement =
      ConvertToEandT(31, 8.4f, 38.2f, 9, 1000, 298.15, -0.0043f, -0.0032f, 45 + 273.15, 800);
  // Index 25 holds the translated MPP current.
  EXPECT_NEAR(one[25].I, at_measurement.Ipmax, 1e-5);
  // Index 26 lies one twenty-fifth of Upmax below the MPP, consistent with equal voltage steps
  // down to 0 V at index 50.
  EXPECT_NEAR(one[26].U, 24.0 / 25 * at_measurement.Upmax, 1e-4);
  EXPECT_FLOAT_EQ(Value(state.MessDaten02.ModSens.Modul.mRp), CalcRp(31, 8.4f, 38.2f, 9));
  EXPECT_FLOAT_EQ(Value(state.MessDaten02.ModSens.Modul.mRs), CalcRs(31, 8.4f, 38.2f, 9));

  // Two modules in series: twice the voltages, the same currents.
  state.MessDaten02.ModsSer = 2;
  state.NominalCurveChecked = true;
  state.Berechne(false);
  ASSERT_TRUE(state.NennMoeglich);
  EXPECT_TRUE(state.Show_Nenn);
  for (int j = 0; j <= 50; ++j) {
    EXPECT_NEAR(state.NennKurve[j].U, 2 * one[j].U, 1e-4 * (1 + one[j].U)) << j;
    EXPECT_NEAR(state.NennKurve[j].I, one[j].I, 1e-5) << j;
  }
  // With ModsSer 2 the resistances come from doubled voltages: 2·31 = 62 and 2·38.2 = 76.4.
  EXPECT_FLOAT_EQ(Value(state.MessDaten02.ModSens.Modul.mRp), CalcRp(62, 8.4f, 76.4f, 9));

  // A data sheet that gives no model.
  SetModule("KV-260", 0, 8.4f, 38.2f, 9);
  // Upmax 0 is rejected by the fit, so the record gets the fallbacks 0 and 99999.9.
  state.Berechne(false);
  EXPECT_FALSE(state.NennMoeglich);
  EXPECT_EQ(Value(state.MessDaten02.ModSens.Modul.mRs), 0);
  EXPECT_EQ(Value(state.MessDaten02.ModSens.Modul.mRp), 99999.9f);
}

TEST_F(EvaluationTest, DataSheetResistancesDoNotNeedTheModuleTemperature) {
  // No nominal curve without a module temperature, but the sheet's own Rs and Rp (shown
  // beside the measured ones) do not depend on the conditions.
  Measure(ModuleCurve(), 800, kNoTemperature);
  SetModule("KV-260", 31, 8.4f, 38.2f, 9);
  // Values left in the record must be replaced by ones computed from the sheet.
  state.MessDaten02.ModSens.Modul.mRs = 7;  // stale values from the file
  state.MessDaten02.ModSens.Modul.mRp = 5;
  ShowEverything();
  state.Berechne(false);
  EXPECT_FALSE(state.NennMoeglich);
  EXPECT_FALSE(state.Show_Nenn);
  EXPECT_FLOAT_EQ(Value(state.MessDaten02.ModSens.Modul.mRp), CalcRp(31, 8.4f, 38.2f, 9));
  EXPECT_FLOAT_EQ(Value(state.MessDaten02.ModSens.Modul.mRs), CalcRs(31, 8.4f, 38.2f, 9));

  SetModule("KV-260", 0, 8.4f, 38.2f, 9);  // a sheet that gives no model
  state.Berechne(false);
  EXPECT_EQ(Value(state.MessDaten02.ModSens.Modul.mRs), 0);
  EXPECT_EQ(Value(state.MessDaten02.ModSens.Modul.mRp), 99999.9f);
}

// ---- Real curves ---------------------------------------------------------------------------

TEST_F(EvaluationTest, RealCurvesFromTwoDataSets) {
  const struct {
    const char* file;
    float E, T;
    double pmp;       // the best measured point of the data set's own evaluation
    bool translated;  // STC and NOCT curves
  } cases[] = {
      {"wbw_0027_201903011620.csv", 1000.89f, 28.459f, 263.5177, true},
      {"wbw_0016_201903011430.csv", 666.85f, 17.188f, 177.3889, true},
      {"mitsu_2147.csv", 997.03f, 53.2904f, 101.5438, true},
      {"mitsu_0203.csv", 1052.62f, 53.5036f, 106.4629, true},
      // A stepped curve (MPP at a third of Voc): a model fits its four points, but translated
      // to more light the model's MPP voltage turns negative.
      {"wbw_0366_201903061450.csv", 566.52f, 0.304f, 49.0883, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Measure(FixtureCurve(c.file), c.E, c.T, 20);
    ShowEverything();
    state.Berechne(false);
    // Within 1 % of the data set's best measured point and at least 0.9999 of it: the parabola may
    // only add power.
    EXPECT_NEAR(state.Pm, c.pmp, 0.01 * c.pmp);
    EXPECT_GE(state.Pm, c.pmp * 0.9999);
    EXPECT_TRUE(state.TheoMoeglich);
    EXPECT_EQ(state.Theo0Moeglich, c.translated);
    EXPECT_EQ(state.NOCTMoeglich, c.translated);
    EXPECT_EQ(state.Show_STCGraph, c.translated);
    if (c.translated) {
      // Power scaled by the irradiance and by the power coefficient over the temperature.
      const double expected = state.Pm * 1000 / c.E / (1 + (c.T + 273.15 - 298) * Default_cTP);
      EXPECT_NEAR(state.Ppk, expected, 0.03 * expected);
      // The NOCT power must come out below the STC power.
      EXPECT_LT(state.NOCT_Ppk, state.Ppk);
    }
  }
}

// ---- Damaged measurements ------------------------------------------------------------------

TEST_F(EvaluationTest, DamagedMeasurementsAreEvaluatedWithoutNaN) {
  using Damage = void (*)(MessDatenTyp02&);
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"all points NaN",
       [](MessDatenTyp02& m) {
         for (int k = 0; k <= 250; ++k)
           m.Wert_U[k] = m.Wert_I[k] = kNaN;
       }},
      {"every tenth point NaN",
       [](MessDatenTyp02& m) {
         // Voltage at k and current at k + 1, so both columns are damaged at different indices.
         for (int k = 0; k < 250; k += 10)
           m.Wert_U[k] = m.Wert_I[k + 1] = kNaN;
       }},
      {"infinite point near the MPP",
       [](MessDatenTyp02& m) { m.Wert_U[200] = m.Wert_I[201] = kInf; }},
      {"infinite Isc", [](MessDatenTyp02& m) { m.Wert_I[0] = -kInf; }},
      {"last voltages NaN", [](MessDatenTyp02& m) { m.Wert_U[250] = m.Wert_U[249] = kNaN; }},
      {"all points 0",
       [](MessDatenTyp02& m) {
         for (int k = 0; k <= 250; ++k)
           m.Wert_U[k] = m.Wert_I[k] = 0;
       }},
      {"negative curve",
       [](MessDatenTyp02& m) {
         for (int k = 0; k <= 250; ++k) {
           const float u = m.Wert_U[k], i = m.Wert_I[k];
           m.Wert_U[k] = -u;
           m.Wert_I[k] = -i;
         }
       }},
      {"largest Singles",
       [](MessDatenTyp02& m) {
         // 3.4e38 is close to the largest float, so products of two such values overflow.
         for (int k = 0; k <= 250; k += 3)
           m.Wert_U[k] = m.Wert_I[k] = 3.4e38f;
       }},
      {"smallest Singles",
       [](MessDatenTyp02& m) {
         for (int k = 0; k <= 250; ++k) {
           const float u = m.Wert_U[k], i = m.Wert_I[k];
           // Scaling by 1e-44 pushes the values into the subnormal float range.
           m.Wert_U[k] = u * 1e-44f;
           m.Wert_I[k] = i * 1e-44f;
         }
       }},
      {"point count beyond the record", [](MessDatenTyp02& m) { m.AnzDaten = 65535; }},
      {"irradiance NaN", [](MessDatenTyp02& m) { m.Strahlung = kNaN; }},
      {"irradiance infinite", [](MessDatenTyp02& m) { m.Strahlung = kInf; }},
      {"irradiance negative", [](MessDatenTyp02& m) { m.Strahlung = -800; }},
      {"temperatures NaN", [](MessDatenTyp02& m) { m.ModTemperatur = m.UmgebTemperatur = kNaN; }},
      {"module temperature infinite", [](MessDatenTyp02& m) { m.ModTemperatur = kInf; }},
      {"coefficients NaN",
       [](MessDatenTyp02& m) { m.ModSens.Modul.mctP = m.ModSens.Modul.mctU = kNaN; }},
      {"power coefficient 0", [](MessDatenTyp02& m) { m.ModSens.Modul.mctP = 0; }},
      {"data sheet NaN",
       [](MessDatenTyp02& m) { m.ModSens.Modul.mUm0 = m.ModSens.Modul.mIsc0 = kNaN; }},
      {"data sheet infinite", [](MessDatenTyp02& m) { m.ModSens.Modul.mUoc0 = kInf; }},
      {"no modules in series", [](MessDatenTyp02& m) { m.ModsSer = 0; }},
  };
  // Every case runs with the 500 W/m2 rule on and off.
  for (const bool switched_off : {false, true}) {
    NOCHECK500 = switched_off;
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << (switched_off ? ", NOCHECK500" : ""));
      Measure(ModuleCurve());
      SetModule("KV-260", 31, 8.4f, 38.2f, 9);
      // Damage comes after SetModule, so the data-sheet cases overwrite the module values.
      c.damage(state.MessDaten02);
      state.ClearCalcData();  // takes the module's coefficients, as the reader does
      ShowEverything();
      state.Berechne(true);
      ExpectNothingShownIsNaN(state);
    }
  }
}

TEST_F(EvaluationTest, RandomlyDamagedCurvesAreEvaluatedWithoutNaN) {
  const float awful[] = {kNaN, -kInf, kInf, 0, -5, 3.4e38f, -3.4e38f, 1e-45f, 1e30f};
  // A fixed seed makes the 300 rounds repeatable; SCOPED_TRACE names the failing round.
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> point(0, kMaxPointIndex);
  // std::size(awful) − 1 = 8, so indices 0 to 8.
  std::uniform_int_distribution<int> pick(0, std::size(awful) - 1);
  std::uniform_int_distribution<int> how_many(1, 40);
  const std::vector<Point> real = FixtureCurve("wbw_0027_201903011620.csv");
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    NOCHECK500 = round % 2 == 1;
    Measure(round % 3 == 0 ? real : ModuleCurve(), 900, 40);
    SetModule("KV-260", 31, 8.4f, 38.2f, 9);
    MessDatenTyp02& m = state.MessDaten02;
    // One to 40 hits per round, each replacing the voltage or the current at a random index with
    // an awful value.
    for (int n = how_many(rng); n > 0; --n) {
      const int k = point(rng);
      if (rng() % 2) {
        m.Wert_U[k] = awful[pick(rng)];
      } else {
        m.Wert_I[k] = awful[pick(rng)];
      }
    }
    ShowEverything();
    state.Berechne(false);
    ExpectNothingShownIsNaN(state);
  }
}

}  // namespace
}  // namespace dravik
