#include "measurement/diode_model.h"

#include <cfloat>
#include <cmath>

#include "measurement/defines.h"

namespace dravik {

namespace {

using Real = long double;

// A result a double can hold; anything else is a math error of the model.
bool FitsDouble(Real x) {
  return std::isfinite(x) && std::fabs(x) <= Real(DBL_MAX);
}

// Slope of the curve at open circuit from the empirical fill-factor relation.
Real SlopeM(Real Upmax, Real Ipmax, Real Uoc, Real Isc) {
  return (Uoc / Isc) * (-5.411L * Ipmax * Upmax / (Isc * Uoc) + 6.45L * Upmax / Uoc +
                        3.417L * Ipmax / Isc - 4.422L);
}

struct Model {
  Real Rs, Ut, I0, IscM;
  explicit Model(const DiodeParams& p) : Rs(p.Rs), Ut(p.Ut), I0(p.I0), IscM(p.IscM) {}
};

Real UfromI(const Model& m, Real I, bool& failed) {
  failed = true;
  if (I > m.IscM) return -0.6L;
  if (I == m.IscM) return 0;
  if (I < 0) I = 0;
  // A zero I0, a non-positive logarithm or an overflow all end up not finite here.
  const Real u = m.Ut * std::log((m.IscM - I + m.I0) / m.I0) - m.Rs * I;
  if (!FitsDouble(u)) return 0;
  failed = false;
  return u;
}

// The walk works on what CalcUfromI returns: doubles for the step currents and voltages.
double UfromIDouble(const Model& m, double I, bool& failed) {
  return static_cast<double>(UfromI(m, I, failed));
}

// The current of step k of the walk; both searches must form it the same way.
double StepCurrent(int k, double step) {
  return k * step;
}

// The walk stops at the first step whose voltage is at or below U, or at the step that
// reaches IscM (there the voltage is 0 or -0.6, below any U > 0). Step 1001 is always past
// IscM, unless IscM / 1000 is too small for a double: the walk ends there too.
constexpr int kLastStep = 1001;
bool StopsAt(int k, double u_k, double I_k, double U, const Model& m) {
  return u_k <= U || I_k >= m.IscM || k >= kLastStep;
}

Real Interpolate(double U, double I_prev, double u_prev, double I_k, double u_k) {
  return I_k + (Real(U) - u_k) * (Real(I_prev) - I_k) / (Real(u_prev) - u_k);
}

Real IfromUWalk(const Model& m, double uoc, double U) {
  const double step = static_cast<double>(m.IscM) / 1000;
  double I_prev = 0;
  double u_prev = uoc;
  for (int k = 1;; ++k) {
    const double I_k = StepCurrent(k, step);
    bool failed;
    const double u_k = UfromIDouble(m, I_k, failed);
    if (StopsAt(k, u_k, I_k, U, m)) return Interpolate(U, I_prev, u_prev, I_k, u_k);
    I_prev = I_k;
    u_prev = u_k;
  }
}

// U(I) falls strictly with I when Rs >= 0, Ut > 0 and I0 > 0, and every rounding step of
// CalcUfromI keeps that order, so "stops at step k" is false before the walk's step and true
// from there on. Any bracket of that step then leads to the very step the walk stops at.
bool WalkIsMonotonic(const Model& m) {
  return std::isfinite(m.Rs) && std::isfinite(m.Ut) && std::isfinite(m.I0) &&
         std::isfinite(m.IscM) && m.Rs >= 0 && m.Ut > 0 && m.I0 > 0 && m.IscM > 0;
}

// Where the walk will probably stop: a few Newton steps on the continuous curve, from the
// solution without Rs, which lies at or beyond the crossing (the curve is concave, so Newton
// approaches the crossing from that side without overshooting). Only a guess: it is checked.
int GuessStopStep(const Model& m, double U, double step, int last) {
  const double ut = static_cast<double>(m.Ut);
  const double rs = static_cast<double>(m.Rs);
  const double i0 = static_cast<double>(m.I0);
  const double c = static_cast<double>(m.IscM) + i0;
  double I = c - i0 * std::exp(U / ut);
  for (int n = 0; n < 3 && I > 0; ++n) {
    const double f = ut * std::log((c - I) / i0) - rs * I - U;
    I -= f / (-ut / (c - I) - rs);
  }
  if (!(I > step)) return 1;
  const double k = std::ceil(I / step);
  return k < last ? static_cast<int>(k) : last;
}

// The walk's stop step found from a guess: the guessed step and its neighbour usually bracket
// it (two evaluations); otherwise the bracket widens by doubling and is then halved.
Real IfromUFromGuess(const Model& m, double uoc, double U) {
  const double step = static_cast<double>(m.IscM) / 1000;
  // The walk ends at step 1000 or 1001 at the latest: step is IscM / 1000 rounded.
  const int last = StepCurrent(1000, step) >= m.IscM ? 1000 : kLastStep;
  const auto stops = [&](int k, double& u_k) {
    const double I_k = StepCurrent(k, step);
    bool failed;
    u_k = UfromIDouble(m, I_k, failed);
    return StopsAt(k, u_k, I_k, U, m);
  };

  int lo = 0;  // a step the walk passes: the start, where U(0) is above U
  double u_lo = uoc;
  int hi = last;  // a step the walk stops at or before
  double u_hi = 0;
  bool u_hi_known = false;

  const int guess = GuessStopStep(m, U, step, last);
  double u;
  if (stops(guess, u)) {
    hi = guess;
    u_hi = u;
    u_hi_known = true;
    for (int width = 1; hi - width > lo; width *= 2) {
      if (!stops(hi - width, u)) {
        lo = hi - width;
        u_lo = u;
        break;
      }
      hi -= width;
      u_hi = u;
    }
  } else {
    lo = guess;
    u_lo = u;
    for (int width = 1; lo + width < hi; width *= 2) {
      if (stops(lo + width, u)) {
        hi = lo + width;
        u_hi = u;
        u_hi_known = true;
        break;
      }
      lo += width;
      u_lo = u;
    }
  }
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (stops(mid, u)) {
      hi = mid;
      u_hi = u;
      u_hi_known = true;
    } else {
      lo = mid;
      u_lo = u;
    }
  }
  if (!u_hi_known) stops(hi, u_hi);
  return Interpolate(U, StepCurrent(lo, step), u_lo, StepCurrent(hi, step), u_hi);
}

TranslatedPoints Translate(Real Upmax, Real Ipmax, Real Uoc, Real Isc, Real Eref, Real Tref,
                           Real cTP, Real cTU, Real Tt, Real Et) {
  DiodeParams p;
  CalcDiodeParams(static_cast<double>(Upmax), static_cast<double>(Ipmax), static_cast<double>(Uoc),
                  static_cast<double>(Isc), p);
  const Real Rs = p.Rs;
  const Real Ut = p.Ut;
  const Real M = SlopeM(Upmax, Ipmax, Uoc, Isc);
  const Real r = Et / Eref;
  const Real Ipmax1 = Ipmax * r;
  const Real Isc1 = Isc * r;
  // The maximum-power voltage follows the power coefficient.
  const Real Upmax1 =
      Ut * (Tt / Tref) * std::log(r) + Upmax / ((Tref - Tt) * cTP + 1) - Rs * Ipmax * (r - 1);
  // The open-circuit voltage that keeps the slope M of the input curve...
  const Real UocM = (M * Isc1 + 5.411L * Ipmax1 * Upmax1 / Isc1 - 6.45L * Upmax1) /
                    (3.417L * Ipmax1 / Isc1 - 4.422L);
  // ...with the temperature part rescaled from the power to the voltage coefficient. Without a
  // power coefficient there is no temperature part to rescale.
  const Real coefficient_ratio = cTP == 0 ? 1 : cTU / cTP;
  const Real Uoc1 = UocM / (UocM / Uoc + coefficient_ratio * (1 - UocM / Uoc));
  const Real P1 = Ipmax1 * Upmax1;

  if (!FitsDouble(Isc1) || !FitsDouble(Uoc1) || !FitsDouble(Ipmax1) || !FitsDouble(Upmax1) ||
      !FitsDouble(P1)) {
    return {};
  }
  return {static_cast<double>(Isc1), static_cast<double>(Uoc1), static_cast<double>(Ipmax1),
          static_cast<double>(Upmax1), static_cast<double>(P1)};
}

}  // namespace

bool CalcDiodeParams(double Upmax, double Ipmax, double Uoc, double Isc, DiodeParams& params) {
  params = {};
  if (!(Upmax > 0) || !(Ipmax > 0) || !(Uoc > 0) || !(Isc > 0)) return false;

  const Real M = SlopeM(Upmax, Ipmax, Uoc, Isc);
  const Real ratio = Real(Ipmax) / Isc;
  if (!(M < 0) || !(ratio >= 0.5L) || !(ratio <= 0.99L)) return false;

  const Real Rs = -M * Isc / Ipmax + (Real(Upmax) / Ipmax) * (1 - Isc / Real(Ipmax));
  if (!FitsDouble(Rs)) return false;
  const double rs = static_cast<double>(Rs);
  const Real Ut = -(rs + M) * Isc;
  if (!FitsDouble(Ut)) return false;
  params.Rs = rs;
  params.Ut = static_cast<double>(Ut);

  if (params.Ut == 0) return false;
  const Real I0 = Isc * std::exp(-Uoc / Real(params.Ut));
  if (!FitsDouble(I0)) return false;
  params.I0 = static_cast<double>(I0);
  params.IscM = Isc;
  return true;
}

double CalcUfromI(const DiodeParams& params, double I, bool& failed) {
  return static_cast<double>(UfromI(Model(params), I, failed));
}

double CalcIfromU(const DiodeParams& params, double U, IfromUSearch search) {
  bool failed;
  const double uoc = CalcUfromI(params, 0, failed);
  if (failed) return 0;
  if (U <= 0) return params.IscM;
  if (!(U < uoc)) return 0;

  const Model m(params);
  const Real I = search == IfromUSearch::Fast && WalkIsMonotonic(m) ? IfromUFromGuess(m, uoc, U)
                                                                    : IfromUWalk(m, uoc, U);
  return FitsDouble(I) ? static_cast<double>(I) : 0;
}

double CalcRp(double Upmax, double Ipmax, double Uoc, double Isc) {
  DiodeParams p;
  if (!CalcDiodeParams(Upmax, Ipmax, Uoc, Isc, p)) return kNoParallelResistance;
  Real I0 = p.I0;
  if (std::fabs(I0) < 1e-6L) I0 = 1e-6L;
  // Straight from the formula: at I = Isc UfromI would refuse.
  const auto U = [&](Real I) {
    return Real(p.Ut) * std::log((Real(p.IscM) - I + I0) / I0) - Real(p.Rs) * I;
  };
  const Real isc = Isc;
  const Real rp = (U(0.99L * isc) - U(isc)) / (isc - 0.99L * isc);
  return FitsDouble(rp) ? static_cast<double>(rp) : kNoParallelResistance;
}

double CalcRs(double Upmax, double Ipmax, double Uoc, double Isc) {
  const Real FF = Real(Upmax) * Ipmax / (Real(Uoc) * Isc);
  if (!std::isfinite(FF)) return 0;
  const Real k = FF < 0.7L ? 2.2e-9L * std::exp(28 * FF) : FF;
  const Real kIsc = k * Isc;

  DiodeParams first;
  DiodeParams second;
  if (!CalcDiodeParams(Upmax, Ipmax, Uoc, Isc, first)) return 0;
  if (!CalcDiodeParams(Upmax, static_cast<double>(k * Ipmax), Uoc, static_cast<double>(kIsc),
                       second)) {
    return 0;
  }
  // Voltage difference of the two curves at the middles of their current ranges.
  bool failed;
  const Real u2 = UfromI(Model(second), kIsc / 2, failed);
  const Real u1 = UfromI(Model(first), Isc - kIsc / 2, failed);
  const Real rs = (u2 - u1) / (Isc - kIsc);
  return FitsDouble(rs) ? static_cast<double>(rs) : 0;
}

TranslatedPoints ConvertToSTC(double Upmax, double Ipmax, double Uoc, double Isc, double E,
                              double T, double cTP, double cTU) {
  return Translate(Upmax, Ipmax, Uoc, Isc, E, T, cTP, cTU, 298, 1000);
}

TranslatedPoints ConvertToNOCT(double Upmax, double Ipmax, double Uoc, double Isc, double E,
                               double T, double cTP, double cTU) {
  return Translate(Upmax, Ipmax, Uoc, Isc, E, T, cTP, cTU, 293, 800);
}

TranslatedPoints ConvertToEandT(double Upmax, double Ipmax, double Uoc, double Isc, double Eref,
                                double Tref, double cTP, double cTU, double Tt, double Et) {
  if (Tt < 150) Tt += 273;
  if (Et < 0.1) Et = 0.1;
  return Translate(Upmax, Ipmax, Uoc, Isc, Eref, Tref, cTP, cTU, Tt, Et);
}

}  // namespace dravik
