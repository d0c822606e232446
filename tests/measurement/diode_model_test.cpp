/*
 * Tests the diode-model routines: CalcDiodeParams fills a DiodeParams from four curve points,
 * CalcUfromI and CalcIfromU read the resulting curve in each direction, CalcRp and CalcRs work on
 * the same four points, and the ConvertTo functions translate the points to other irradiance and
 * temperature. Expected values come from the curve formula itself (ModelU), from bisection on it,
 * or from further calls of these routines, so no check depends on the search inside CalcIfromU.
 * Rejected or failing inputs must give fixed fallbacks: zeros, the flag `failed`, 99999.99. A
 * closing test runs every combination of twelve awkward values through every routine and requires
 * finite results.
 */
#include "measurement/diode_model.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace dravik {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 60-cell module near standard conditions (the SunsVoc curve of 1000 W/m2).
struct FourPoints {
  double Upmax, Ipmax, Uoc, Isc;
};
// Ordered Upmax, Ipmax, Uoc, Isc; its current ratio 8.634 / 9.178 ≈ 0.94 lies inside the accepted
// band that the rejection cases bound (0.5 accepted, 0.49 and 0.995 rejected).
constexpr FourPoints kModule{30.52, 8.634, 37.53, 9.178};

// EXPECT_TRUE, not ASSERT, so a failed fit is reported while the calling test goes on with
// whatever p then holds.
DiodeParams ModelOf(const FourPoints& f) {
  DiodeParams p;
  EXPECT_TRUE(CalcDiodeParams(f.Upmax, f.Ipmax, f.Uoc, f.Isc, p));
  return p;
}

// The model voltage straight from its formula, for checks independent of the search.
long double ModelU(const DiodeParams& p, long double I) {
  return p.Ut * std::log((p.IscM - I + p.I0) / p.I0) - p.Rs * I;
}

// Exact zeros, because a rejection is expected to overwrite every field, not merely leave small
// values.
bool IsZero(const DiodeParams& p) {
  return p.Rs == 0 && p.Ut == 0 && p.I0 == 0 && p.IscM == 0;
}

TEST(CalcDiodeParams, ModuleGivesAModelThroughItsOpenCircuitVoltage) {
  const DiodeParams p = ModelOf(kModule);
  EXPECT_GT(p.Ut, 0);
  EXPECT_GT(p.I0, 0);
  // I0 must stay below 1e-6, because the CalcRp test raises it to exactly 1e-6 and asserts this
  // bound first.
  EXPECT_LT(p.I0, 1e-6);
  // IscM is copied unchanged from Isc, so the model current at 0 V is the measured Isc exactly.
  EXPECT_EQ(p.IscM, kModule.Isc);
  // failed starts true, so the next check proves a successful CalcUfromI clears it.
  bool failed = true;
  const double uoc = CalcUfromI(p, 0, failed);
  EXPECT_FALSE(failed);
  // Bit-for-bit against the formula: at I = 0 CalcUfromI uses only the log term.
  EXPECT_DOUBLE_EQ(uoc, p.Ut * std::log((p.IscM + p.I0) / p.I0));
  // 1e-9 of 37.53 V is about 3.8e-8 V, so Uoc is reproduced essentially exactly, while the MPP
  // below is only held within 2 %, about 0.61 V.
  EXPECT_NEAR(uoc, kModule.Uoc, 1e-9 * kModule.Uoc);
  // The model passes through the maximum power point it was built from.
  EXPECT_NEAR(CalcUfromI(p, kModule.Ipmax, failed), kModule.Upmax, 0.02 * kModule.Upmax);
}

TEST(CalcDiodeParams, RejectsUnusableInputsWithAllParametersZero) {
  const struct {
    const char* what;
    FourPoints f;
  } cases[] = {
      {"Upmax 0", {0, 8.6, 37.5, 9.2}},
      {"Ipmax negative", {30.5, -8.6, 37.5, 9.2}},
      {"Uoc NaN", {30.5, 8.6, kNaN, 9.2}},
      {"Isc 0", {30.5, 8.6, 37.5, 0}},
      {"Isc infinite", {30.5, 8.6, 37.5, kInf}},
      {"Uoc infinite", {30.5, 8.6, kInf, 9.2}},
      {"Ipmax / Isc 0.995", {30, 9.95, 37.5, 10}},
      {"Ipmax / Isc 0.49", {30, 4.9, 37.5, 10}},
      {"slope M not negative", {37, 9.5, 37.5, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Seeding 1, 2, 3, 4 makes IsZero prove a rejection writes zeros to all four fields instead of
    // returning early.
    DiodeParams p{1, 2, 3, 4};
    EXPECT_FALSE(CalcDiodeParams(c.f.Upmax, c.f.Ipmax, c.f.Uoc, c.f.Isc, p));
    EXPECT_TRUE(IsZero(p));
  }
}

// Ipmax / Isc = 5 / 10 = 0.5, just above the rejected 0.49, so the lower bound of the ratio is
// inclusive.
TEST(CalcDiodeParams, CurrentRatioOfExactlyOneHalfIsAccepted) {
  DiodeParams p;
  EXPECT_TRUE(CalcDiodeParams(25, 5, 37, 10, p));
}

TEST(CalcDiodeParams, OverflowingSaturationCurrentFailsButKeepsRsAndUt) {
  // Upmax / Uoc just below the ratio where Ut changes sign: Ut is a tiny negative voltage and
  // exp(-Uoc / Ut) overflows.
  const double r = 0.9;
  // v is the voltage ratio the formula gives for r = 0.9, moved down by a factor 1 − 1e-4; with
  // Uoc 40 and Isc 10 the call passes Upmax 40·v and Ipmax 9.
  const double v = (4.422 - 3.417 * r) / (6.45 - 5.411 * r + 1 / r) * (1 - 1e-4);
  DiodeParams p;
  EXPECT_FALSE(CalcDiodeParams(v * 40, r * 10, 40, 10, p));
  // The fit fails after Rs and Ut are set, and those stay, while I0 and IscM are 0: callers must
  // check the return value rather than expect all-zero parameters.
  EXPECT_NE(p.Rs, 0);
  EXPECT_LT(p.Ut, 0);
  EXPECT_EQ(p.I0, 0);
  EXPECT_EQ(p.IscM, 0);
}

TEST(CalcUfromI, FlagsCurrentsAtAndAboveIscAndMathErrors) {
  const DiodeParams p = ModelOf(kModule);
  // failed starts false, so the first check proves CalcUfromI sets it; at I = IscM the call
  // returns 0, above IscM the fixed −0.6, and NaN gives 0.
  bool failed = false;
  EXPECT_EQ(CalcUfromI(p, p.IscM, failed), 0);
  EXPECT_TRUE(failed);
  EXPECT_EQ(CalcUfromI(p, p.IscM * 1.01, failed), -0.6);
  EXPECT_TRUE(failed);
  EXPECT_EQ(CalcUfromI(p, kNaN, failed), 0);
  EXPECT_TRUE(failed);

  bool failed_at_zero = true;
  const double at_zero = CalcUfromI(p, 0, failed_at_zero);
  // failed is still true from the calls above, so the EXPECT_FALSE that follows also shows a
  // successful call clears it; −3 A is clamped to 0.
  EXPECT_EQ(CalcUfromI(p, -3, failed), at_zero);  // a negative current counts as 0
  EXPECT_FALSE(failed);

  // With I0 = 0 the log divides by zero, and an all-zero DiodeParams{} does the same; both must
  // give 0 and set the flag.
  DiodeParams no_saturation = p;
  no_saturation.I0 = 0;  // ln(x / 0)
  EXPECT_EQ(CalcUfromI(no_saturation, 1, failed), 0);
  EXPECT_TRUE(failed);
  EXPECT_EQ(CalcUfromI(DiodeParams{}, 0, failed), 0);
  EXPECT_TRUE(failed);
}

TEST(CalcIfromU, EndsOfTheCurve) {
  const DiodeParams p = ModelOf(kModule);
  bool failed;
  // uoc is the model's own open-circuit voltage, the point from which CalcIfromU must return
  // exactly 0.
  const double uoc = CalcUfromI(p, 0, failed);
  // Both search modes must give identical results at every boundary, with no tolerance.
  for (const IfromUSearch search : {IfromUSearch::Fast, IfromUSearch::StepWalk}) {
    EXPECT_EQ(CalcIfromU(p, 0, search), p.IscM);
    EXPECT_EQ(CalcIfromU(p, -5, search), p.IscM);
    EXPECT_EQ(CalcIfromU(p, uoc, search), 0);
    EXPECT_EQ(CalcIfromU(p, uoc + 1, search), 0);
    // NaN gives 0 like a voltage beyond Uoc, while −inf gives IscM like any voltage at or below 0
    // V.
    EXPECT_EQ(CalcIfromU(p, kNaN, search), 0);
    EXPECT_EQ(CalcIfromU(p, kInf, search), 0);
    EXPECT_EQ(CalcIfromU(p, -kInf, search), p.IscM);
    // Without a model Uoc there is no current at all, even at 0 V.
    EXPECT_EQ(CalcIfromU(DiodeParams{}, 0, search), 0);
    EXPECT_EQ(CalcIfromU(DiodeParams{}, -1, search), 0);
  }
}

TEST(CalcIfromU, InterpolatesLinearlyBetweenTwoSteps) {
  const DiodeParams p = ModelOf(kModule);
  // The checks assume the curve is tabulated at current steps of IscM / 1000; for kModule that is
  // 9.178 mA.
  const double step = p.IscM / 1000;
  // For k = 999 the upper step is IscM, where CalcUfromI returns 0 V, so the last interval ends at
  // (IscM, 0 V), matching CalcIfromU(p, 0) = IscM.
  for (const int k : {1, 17, 500, 930, 999}) {
    SCOPED_TRACE(k);
    bool failed;
    const double u_k = CalcUfromI(p, k * step, failed);
    const double u_next = CalcUfromI(p, (k + 1) * step, failed);
    // A quarter of the way from u_k to u_next must map back to k + 0.25 steps if CalcIfromU
    // interpolates linearly between steps.
    const double quarter = u_k + 0.25 * (u_next - u_k);
    for (const IfromUSearch search : {IfromUSearch::Fast, IfromUSearch::StepWalk}) {
      EXPECT_NEAR(CalcIfromU(p, quarter, search), (k + 0.25) * step, 1e-9 * step);
      // A voltage met exactly at a step gives that step's current.
      EXPECT_NEAR(CalcIfromU(p, u_k, search), k * step, 1e-12 * step);
    }
  }
}

TEST(CalcIfromU, LiesWithinOneStepOfTheTrueCurve) {
  const DiodeParams p = ModelOf(kModule);
  bool failed;
  const double uoc = CalcUfromI(p, 0, failed);
  // 39 voltages at n/40 of uoc, leaving out the two ends checked in EndsOfTheCurve.
  for (int n = 1; n < 40; ++n) {
    const double U = uoc * n / 40;
    // The crossing of the continuous curve, by bisection on its formula.
    long double lo = 0, hi = p.IscM;
    // 200 halvings of [0, IscM] exhaust long double precision; a model voltage above U means the
    // crossing lies at a higher current, so lo moves up.
    for (int i = 0; i < 200; ++i) {
      const long double mid = (lo + hi) / 2;
      (ModelU(p, mid) > U ? lo : hi) = mid;
    }
    // One step, IscM / 1000, of tolerance, with the search argument left at its default.
    EXPECT_NEAR(CalcIfromU(p, U), static_cast<double>(lo), p.IscM / 1000) << "U = " << U;
  }
}

TEST(CalcRp, InverseSlopeAtShortCircuitWithSaturationCurrentRaisedTo1e6) {
  const DiodeParams p = ModelOf(kModule);
  ASSERT_LT(p.I0, 1e-6);
  DiodeParams raised = p;
  // CalcRp is expected to use the fitted model with I0 replaced by 1e-6, which the ASSERT above
  // keeps an increase.
  raised.I0 = 1e-6;
  const long double isc = kModule.Isc;
  // −ΔU / ΔI over the last percent of current, from 0.99·Isc to Isc, where ModelU gives −Rs·Isc
  // because the log is ln 1.
  const long double expected =
      (ModelU(raised, 0.99L * isc) - ModelU(raised, isc)) / (isc - 0.99L * isc);
  EXPECT_NEAR(CalcRp(kModule.Upmax, kModule.Ipmax, kModule.Uoc, kModule.Isc),
              static_cast<double>(expected), 1e-9 * static_cast<double>(expected));
  // A zero Upmax and the rejected ratio 0.995 give the fixed 99999.99 instead of a slope.
  EXPECT_EQ(CalcRp(0, 8, 37, 9), 99999.99);
  EXPECT_EQ(CalcRp(30, 9.95, 37.5, 10), 99999.99);
}

TEST(CalcRs, SecondCurveScaleFollowsTheFillFactor) {
  const struct {
    const char* what;
    FourPoints f;
    double k;
  } cases[] = {
      {"FF 0.75 uses k = FF", {32, 9.375, 40, 10}, 0.75},
      {"FF 0.6 uses k = 2.2e-9 exp(28 FF)", {30, 8, 40, 10}, 2.2e-9 * std::exp(16.8)},
  };
  // Fill factors: 32·9.375 / (40·10) = 0.75 uses k = FF itself; 30·8 / (40·10) = 0.6 uses
  // 2.2e-9·exp(28·0.6) = 2.2e-9·exp(16.8) ≈ 0.0435.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DiodeParams first = ModelOf(c.f);
    // second is the model of the same voltages with both currents scaled by k.
    const DiodeParams second = ModelOf({c.f.Upmax, c.k * c.f.Ipmax, c.f.Uoc, c.k * c.f.Isc});
    bool failed;
    // The scaled model's voltage at half its Isc minus the full model's voltage k·Isc/2 below Isc,
    // divided by the current gap Isc − k·Isc.
    const double expected = (CalcUfromI(second, c.k * c.f.Isc / 2, failed) -
                             CalcUfromI(first, c.f.Isc - c.k * c.f.Isc / 2, failed)) /
                            (c.f.Isc - c.k * c.f.Isc);
    EXPECT_NEAR(CalcRs(c.f.Upmax, c.f.Ipmax, c.f.Uoc, c.f.Isc), expected,
                1e-9 * std::fabs(expected));
  }
  // A rejected current ratio and a zero Uoc both give 0.
  EXPECT_EQ(CalcRs(30, 9.95, 37.5, 10), 0);
  EXPECT_EQ(CalcRs(30, 8, 0, 10), 0);
}

// Exact equality on all five fields, for pairs of calls that must take the same path or a failure
// that must give TranslatedPoints{} zeros.
void ExpectSameValues(const TranslatedPoints& a, const TranslatedPoints& b) {
  EXPECT_EQ(a.Isc, b.Isc);
  EXPECT_EQ(a.Uoc, b.Uoc);
  EXPECT_EQ(a.Ipmax, b.Ipmax);
  EXPECT_EQ(a.Upmax, b.Upmax);
  EXPECT_EQ(a.P, b.P);
}

TEST(Translation, AtItsOwnTargetConditionsReturnsTheInput) {
  const FourPoints f = kModule;
  // Source conditions equal to the target (1000 W/m2 and 298 K here, 800 and 293 K for NOCT) must
  // return currents and MPP voltage unchanged and Uoc within 1e-12.
  const TranslatedPoints stc =
      ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 1000, 298, -0.0044, -0.0034);
  EXPECT_EQ(stc.Isc, f.Isc);
  EXPECT_EQ(stc.Ipmax, f.Ipmax);
  EXPECT_EQ(stc.Upmax, f.Upmax);
  EXPECT_NEAR(stc.Uoc, f.Uoc, 1e-12 * f.Uoc);
  EXPECT_DOUBLE_EQ(stc.P, f.Ipmax * f.Upmax);

  const TranslatedPoints noct =
      ConvertToNOCT(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 800, 293, -0.0044, -0.0034);
  EXPECT_EQ(noct.Isc, f.Isc);
  EXPECT_EQ(noct.Upmax, f.Upmax);
  EXPECT_NEAR(noct.Uoc, f.Uoc, 1e-12 * f.Uoc);
}

TEST(Translation, ToStcScalesCurrentsAndRaisesVoltageOfAHotModule) {
  const FourPoints f = kModule;
  // From 800 to 1000 W/m2 the currents scale by exactly 1000 / 800 = 1.25; at 318 K, 20 K above
  // 298, with negative coefficients the voltages rise, Uoc by under 15 %.
  const TranslatedPoints stc =
      ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 800, 318, -0.0044, -0.0034);
  EXPECT_DOUBLE_EQ(stc.Isc, f.Isc * 1.25);
  EXPECT_DOUBLE_EQ(stc.Ipmax, f.Ipmax * 1.25);
  EXPECT_GT(stc.Upmax, f.Upmax);
  EXPECT_GT(stc.Uoc, f.Uoc);
  EXPECT_LT(stc.Uoc, f.Uoc * 1.15);
  EXPECT_DOUBLE_EQ(stc.P, stc.Ipmax * stc.Upmax);
}

TEST(Translation, TargetTemperatureBelow150IsCelsiusAndIrradianceAtLeastATenth) {
  const FourPoints f = kModule;
  // Translates kModule from 1000 W/m2 and 298.15 K to target temperature Tt and irradiance Et.
  const auto at = [&](double Tt, double Et) {
    return ConvertToEandT(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 1000, 298.15, -0.0044, -0.0034, Tt, Et);
  };
  // 50 and 323, like 47 and 320, differ by exactly 273, so a target below 150 is read as Celsius
  // plus 273.
  ExpectSameValues(at(50, 700), at(323, 700));
  ExpectSameValues(at(47, 700), at(320, 700));
  // Irradiance 0 and −40 both act like 0.1, so even a dark target keeps a positive, finite Isc.
  ExpectSameValues(at(25, 0), at(25, 0.1));
  ExpectSameValues(at(25, -40), at(25, 0.1));
  EXPECT_GT(at(25, 0).Isc, 0);
}

TEST(Translation, ZeroPowerCoefficientKeepsTheTranslationFinite) {
  const FourPoints f = kModule;
  for (const double E : {100.0, 800.0, 1000.0, 1200.0}) {
    for (const double T : {263.0, 298.0, 338.0}) {
      SCOPED_TRACE(testing::Message() << E << " W/m2, " << T << " K");
      // Negative, zero and positive voltage coefficients, each with the power coefficient 0.
      for (const double cTU : {-0.0034, 0.0, 0.01}) {
        const TranslatedPoints t = ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, E, T, 0, cTU);
        EXPECT_GT(t.Uoc, 0);
        EXPECT_GT(t.Upmax, 0);
        EXPECT_DOUBLE_EQ(t.P, t.Ipmax * t.Upmax);
      }
    }
  }
  // Without a power coefficient the temperature alone changes nothing.
  const TranslatedPoints same = ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 1000, 330, 0, -0.0034);
  EXPECT_EQ(same.Upmax, f.Upmax);
  EXPECT_NEAR(same.Uoc, f.Uoc, 1e-12 * f.Uoc);
}

// In the last case T = 314 K and cTP = −0.0625 give 1 + (314 − 298)·(−0.0625) = 1 − 1 = 0.
TEST(Translation, ArithmeticThatFailsGivesFiveZeros) {
  const FourPoints f = kModule;
  const TranslatedPoints zeros{};
  ExpectSameValues(ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 0, 298, -0.0044, -0.0034), zeros);
  ExpectSameValues(ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 800, 298, kNaN, -0.0034), zeros);
  ExpectSameValues(ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 800, 298, -0.0044, kNaN), zeros);
  ExpectSameValues(ConvertToSTC(kNaN, f.Ipmax, f.Uoc, f.Isc, 800, 298, -0.0044, -0.0034), zeros);
  ExpectSameValues(ConvertToNOCT(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 800, kNaN, -0.0044, -0.0034),
                   zeros);
  // A power coefficient that makes the voltage divisor 0.
  ExpectSameValues(ConvertToSTC(f.Upmax, f.Ipmax, f.Uoc, f.Isc, 800, 314, -0.0625, -0.0034), zeros);
}

// Every routine on every combination of awkward inputs returns finite numbers.
TEST(DiodeModel, NoMathErrorEscapes) {
  // Twelve values, 12^4 = 20736 combinations, including the subnormal 4.9e-324 and DBL_MAX.
  const std::vector<double> values = {kNaN,     kInf,  -kInf,   0,   -1, 1e-300,
                                      4.9e-324, 1e300, DBL_MAX, 0.6, 8,  30};
  const auto finite = [](const TranslatedPoints& t) {
    return std::isfinite(t.Isc) && std::isfinite(t.Uoc) && std::isfinite(t.Ipmax) &&
           std::isfinite(t.Upmax) && std::isfinite(t.P);
  };
  for (const double a : values) {
    for (const double b : values) {
      for (const double c : values) {
        for (const double d : values) {
          SCOPED_TRACE(testing::Message() << a << " " << b << " " << c << " " << d);
          DiodeParams p;
          // The return value is ignored: whether accepted or rejected, only finiteness counts.
          CalcDiodeParams(a, b, c, d, p);
          // ASSERT ends the test at the first non-finite result instead of reporting thousands of
          // them.
          ASSERT_TRUE(std::isfinite(p.Rs) && std::isfinite(p.Ut) && std::isfinite(p.I0) &&
                      std::isfinite(p.IscM));
          ASSERT_TRUE(std::isfinite(CalcRp(a, b, c, d)));
          ASSERT_TRUE(std::isfinite(CalcRs(a, b, c, d)));
          ASSERT_TRUE(finite(ConvertToSTC(a, b, c, d, 800, 318, -0.0044, -0.0034)));
          // The four values here are the source conditions for a valid module, translated to 25
          // degC and 800 W/m2.
          ASSERT_TRUE(finite(ConvertToEandT(30, 8, 37, 9, a, b, c, d, 25, 800)));
          // Raw parameters as a damaged caller might pass them.
          const DiodeParams raw{a, b, c, d};
          bool failed;
          ASSERT_TRUE(std::isfinite(CalcUfromI(raw, 0.5, failed)));
          ASSERT_TRUE(std::isfinite(CalcIfromU(raw, 10)));
          // The fitted or zeroed p, read at the awkward value as a voltage.
          ASSERT_TRUE(std::isfinite(CalcIfromU(p, a)));
        }
      }
    }
  }
}

}  // namespace
}  // namespace dravik
