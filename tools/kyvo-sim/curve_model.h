#pragma once

#include <vector>

namespace kyvo_sim {

// One point of a curve as the instrument sends it: voltage, then current.
struct Point {
  float u = 0;  // V
  float i = 0;  // A
};

// A module, or a string of equal modules, after the one-diode model.
struct PvArray {
  int cells = 60;     // cells in series in one module
  double isc = 9.6;   // A at STC
  double voc = 39.8;  // V at STC
  double rs = 0.30;   // ohm, one module
  double rsh = 350;   // ohm, one module
  double ideality = 1.25;
  double alpha = 0.0005;  // relative change of Isc per K
  double beta = -0.0030;  // relative change of Voc per K
  int series = 1;         // modules in series
  int parallel = 1;       // strings in parallel
};

// The curve at an irradiance (W/m2) and cell temperature (degC): `points` points from short
// circuit to open circuit, voltages rising evenly. In the dark every point is 0.
std::vector<Point> SweepCurve(const PvArray& array, double irradiance, double cell_temperature,
                              int points);

}  // namespace kyvo_sim
