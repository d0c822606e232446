/*
 * Samples the diode model into a 51-point curve and clears a validity flag when a voltage fails or
 * a value does not fit a float.
 */
#include "measurement/model_curve.h"

#include <cfloat>
#include <cmath>

namespace dravik {

namespace {

// Clears `valid` but never sets it back; a NaN also fails the range test and is stored as 0.
float ToSingle(double x, bool& valid) {
  if (std::fabs(x) <= FLT_MAX) return static_cast<float>(x);
  valid = false;
  return 0;
}

}  // namespace

bool SampleModelCurve(const DiodeParams& params, double Ipmax, double Upmax, TheoKurveArray& curve,
                      IfromUSearch search) {
  bool valid = true;
  for (int j = 0; j <= 25; ++j) {
    const double I = j * Ipmax / 25;
    bool failed;
    const double U = CalcUfromI(params, I, failed);
    if (failed) valid = false;
    curve[j].I = ToSingle(I, valid);
    curve[j].U = ToSingle(U, valid);
  }
  for (int j = 26; j <= 50; ++j) {
    const double U = (50 - j) * Upmax / 25;
    const double I = CalcIfromU(params, U, search);
    curve[j].I = ToSingle(I, valid);
    curve[j].U = ToSingle(U, valid);
  }
  return valid;
}

}  // namespace dravik
