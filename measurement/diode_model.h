#pragma once

// The effective-curve model: a one-diode model of a module's IV curve built from its four
// characteristic points (Upmax, Ipmax, Uoc, Isc), and the translation of those points to other
// irradiance and temperature conditions. Plain functions without state; they compute in
// long double (80-bit on x86) and return doubles. No result is ever NaN or infinite: where the
// arithmetic fails, a routine gives its documented failure value instead.

namespace dravik {

// Parameters of one model curve U(I) = Ut x ln((I0 + IscM - I) / I0) - Rs x I, 0 <= I < IscM.
struct DiodeParams {
  double Rs = 0;    // series resistance (ohm)
  double Ut = 0;    // slope voltage of the exponential (V)
  double I0 = 0;    // saturation current (A)
  double IscM = 0;  // short-circuit current of the model (A), the given Isc
};

// Builds the model. False for non-positive (or non-numeric) inputs, a slope M >= 0, a current
// ratio Ipmax / Isc outside 0.5..0.99, or a failure of the arithmetic; the parameters are all 0
// then, except that a failure in the saturation current keeps the Rs and Ut already found.
bool CalcDiodeParams(double Upmax, double Ipmax, double Uoc, double Isc, DiodeParams& params);

// Voltage of the model at current I. `failed` is set for I >= IscM (result 0 at IscM, -0.6
// above) and for a math error (result 0); a negative I counts as 0.
double CalcUfromI(const DiodeParams& params, double I, bool& failed);

// How CalcIfromU finds the step where the model curve crosses the given voltage. The fast
// search gives the same result as the walk, bit for bit; the walk is the reference it is
// tested and measured against.
enum class IfromUSearch {
  Fast,      // from a Newton guess, checked and narrowed where U(I) is known to fall;
             // otherwise the walk
  StepWalk,  // every step from I = 0, as the model is defined
};

// Current of the model at voltage U: 0 when the model's Uoc cannot be computed or U is at or
// above it (or not a number), IscM for U <= 0; otherwise the curve is followed in steps of
// IscM / 1000 from I = 0 to the first step whose voltage is at or below U and interpolated
// linearly between that step and the one before.
double CalcIfromU(const DiodeParams& params, double U, IfromUSearch search = IfromUSearch::Fast);

// Inverse slope of the model curve at short circuit; 99999.99 when no model can be built.
double CalcRp(double Upmax, double Ipmax, double Uoc, double Isc);

// Series resistance from two model curves of different irradiance; 0 when no model can be
// built.
double CalcRs(double Upmax, double Ipmax, double Uoc, double Isc);

// The four characteristic points at other conditions, with the power at the new MPP.
struct TranslatedPoints {
  double Isc = 0;
  double Uoc = 0;
  double Ipmax = 0;
  double Upmax = 0;
  double P = 0;
};

// Translations from irradiance E (W/m2) and temperature T (K) with the power and voltage
// temperature coefficients cTP and cTU (1/K). They never fail on their own: a model that cannot
// be built contributes Rs = Ut = 0. With cTP = 0 the power carries no temperature part, so the
// open-circuit voltage is not rescaled to cTU. When the arithmetic does not give five finite
// numbers (an irradiance of 0 to translate from, a damaged coefficient), all five are 0.
//
// To standard test conditions: 1000 W/m2, 298 K.
TranslatedPoints ConvertToSTC(double Upmax, double Ipmax, double Uoc, double Isc, double E,
                              double T, double cTP, double cTU);
// To NOCT conditions: 800 W/m2, 293 K.
TranslatedPoints ConvertToNOCT(double Upmax, double Ipmax, double Uoc, double Isc, double E,
                               double T, double cTP, double cTU);
// From Eref, Tref to Et, Tt. A target temperature below 150 is degrees Celsius (273 is added);
// a target irradiance below 0.1 W/m2 is raised to 0.1.
TranslatedPoints ConvertToEandT(double Upmax, double Ipmax, double Uoc, double Isc, double Eref,
                                double Tref, double cTP, double cTU, double Tt, double Et);

}  // namespace dravik
