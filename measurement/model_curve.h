#pragma once

#include "measurement/defines.h"
#include "measurement/diode_model.h"

namespace dravik {

// Samples a model curve into 51 points: points 0..25 at currents j x Ipmax / 25 with their
// voltages, points 26..50 at voltages (50 - j) x Upmax / 25 down to 0 with their currents.
// Returns whether the curve is valid: every voltage of the first part was computed and every
// value fits the Single of a curve point (a value that does not is stored as 0).
bool SampleModelCurve(const DiodeParams& params, double Ipmax, double Upmax, TheoKurveArray& curve,
                      IfromUSearch search = IfromUSearch::Fast);

}  // namespace dravik
