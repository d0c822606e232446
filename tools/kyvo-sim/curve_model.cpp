/*
 * Computes a sampled current-voltage curve of a photovoltaic array from the one-diode model. It
 * first scales short-circuit current and open-circuit voltage to the irradiance and temperature.
 * It then fits the photo and saturation currents to those two end points. Finally it solves the
 * implicit diode equation by Newton iteration at evenly spaced voltages and multiplies the result
 * by the series and parallel counts.
 */
#include "tools/kyvo-sim/curve_model.h"

#include <algorithm>
#include <cmath>

namespace kyvo_sim {

std::vector<Point> SweepCurve(const PvArray& a, double irradiance, double cell_temperature,
                              int points) {
  // At least one point is returned even when `points` is zero or negative. The early dark return
  // leaves every point at 0.
  std::vector<Point> curve(static_cast<std::size_t>(std::max(points, 1)));
  const double g = irradiance / 1000.0;
  if (g <= 0.001) return curve;

  const double dt = cell_temperature - 25.0;
  // This is the thermal voltage kT/q. At 25 °C it is about 0.0257 V, so the default 60-cell module
  // with ideality 1.25 gets an n_vt near 1.93 V.
  const double vt = 1.380649e-23 * (cell_temperature + 273.15) / 1.602176634e-19;
  const double n_vt = a.ideality * a.cells * vt;
  const double isc = a.isc * g * (1 + a.alpha * dt);
  // Voc falls logarithmically with irradiance. At 500 W/m2 it drops by n_vt·ln 0.5, about 1.34 V.
  // The floor of 0.1 V keeps the divisions below finite.
  const double voc = std::max(a.voc * (1 + a.beta * dt) + n_vt * std::log(g), 0.1);

  // Photo current and saturation current so that I(0) = isc and I(voc) = 0.
  const double i0 = (isc * (1 + a.rs / a.rsh) - voc / a.rsh) /
                    (std::exp(voc / n_vt) - std::exp(isc * a.rs / n_vt));
  const double iph = i0 * (std::exp(voc / n_vt) - 1) + voc / a.rsh;

  // Newton starts from the previous point's current, which lies close by on the smooth curve.
  double current = isc;
  for (std::size_t k = 0; k < curve.size(); ++k) {
    const double v = curve.size() > 1 ? voc * static_cast<double>(k) / (curve.size() - 1) : 0;
    for (int step = 0; step < 60; ++step) {  // Newton on the implicit diode equation
      const double e = std::exp((v + current * a.rs) / n_vt);
      const double f = iph - i0 * (e - 1) - (v + current * a.rs) / a.rsh - current;
      const double df = -i0 * a.rs / n_vt * e - a.rs / a.rsh - 1;
      const double next = current - f / df;
      const bool done = std::fabs(next - current) < 1e-9;
      current = next;
      if (done) break;
    }
    curve[k].u = static_cast<float>(v * a.series);
    // Currents slightly below zero near open circuit are clamped to 0 before scaling by the
    // parallel strings.
    curve[k].i = static_cast<float>(std::max(current, 0.0) * a.parallel);
  }
  return curve;
}

}  // namespace kyvo_sim
