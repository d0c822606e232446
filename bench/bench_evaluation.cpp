// Cost of one curve evaluation (model, STC, NOCT and nominal curves on a 251-point curve),
// with the fast current search and with the step walk it replaces, in the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "measurement/diode_model.h"
#include "measurement/measurement_state.h"

namespace dravik {
namespace {

// One generator and its data sheet: a one-diode curve with series and shunt resistance.
struct Generator {
  const char* name;
  int cells;    // in series
  int strings;  // in parallel
  double isc_per_string;
  double rs_per_cell;
  double rsh_per_cell;
  double ideality;
  float E;  // W/m2
  float T;  // degC
};

const Generator kGenerators[] = {
    {"60-cell module", 60, 1, 9.2, 0.005, 5, 1.1, 850, 45},
    {"72-cell module", 72, 1, 9.8, 0.006, 4, 1.15, 950, 55},
    {"36-cell module", 36, 1, 7.9, 0.008, 3, 1.2, 640, 38},
    {"string of 20 modules", 1200, 1, 9.0, 0.005, 5, 1.1, 780, 48},
    {"3 strings of 12", 720, 3, 9.1, 0.006, 4, 1.1, 1010, 52},
    {"thin film", 100, 1, 1.6, 0.05, 1.5, 1.6, 700, 40},
};

// 251 points from 0 V to Voc, the current from the implicit one-diode equation by Newton.
void FillCurve(const Generator& g, MessDatenTyp02& m) {
  const double vt = 0.02569 * (g.T + 273.15) / 298.15;
  const double a = g.cells * g.ideality * vt;
  const double rs = g.cells * g.rs_per_cell / g.strings;
  const double rsh = g.cells * g.rsh_per_cell * 100 / g.strings;
  const double iph = g.isc_per_string * g.strings * g.E / 1000;
  const double i0 = iph / (std::exp(0.62 * g.cells / a) - 1);
  const auto current = [&](double U, double I) {
    for (int n = 0; n < 60; ++n) {
      const double e = std::exp((U + I * rs) / a);
      const double f = iph - i0 * (e - 1) - (U + I * rs) / rsh - I;
      const double df = -i0 * e * rs / a - rs / rsh - 1;
      I -= f / df;
    }
    return I;
  };
  // Voc by bisection on I(U) = 0.
  double lo = 0, hi = 0.8 * g.cells;
  for (int n = 0; n < 100; ++n)
    ((current((lo + hi) / 2, 0) > 0) ? lo : hi) = (lo + hi) / 2;
  const double voc = lo;
  double I = iph;
  for (int k = 0; k <= kMaxPointIndex; ++k) {
    const double U = voc * k / kMaxPointIndex;
    I = current(U, I);
    // A little measurement noise, the same on every run.
    const double noise = 1 + 2e-4 * std::sin(k * 12.9898);
    m.Wert_U[k] = static_cast<float>(U);
    m.Wert_I[k] = static_cast<float>(k == kMaxPointIndex ? 0 : I * noise);
  }
  m.AnzDaten = kMaxPointIndex;
  m.Strahlung = g.E;
  m.ModTemperatur = g.T;
  m.SensTemperatur = g.T;
  m.UmgebTemperatur = 22;

  // The data sheet of one module of the array.
  const int modules_in_series = g.cells >= 720 ? g.cells / 60 : 1;
  ModulRecTyp& mod = m.ModSens.Modul;
  mod.mName.Assign("Bench module");
  const double cells_per_module = static_cast<double>(g.cells) / modules_in_series;
  mod.mUoc0 = static_cast<float>(0.62 * cells_per_module);
  mod.mIsc0 = static_cast<float>(g.isc_per_string);
  mod.mUm0 = static_cast<float>(0.50 * cells_per_module);
  mod.mIm0 = static_cast<float>(0.93 * g.isc_per_string);
  mod.mctP = -0.0041f;
  mod.mctU = -0.0031f;
  m.ModsSer = static_cast<std::uint8_t>(modules_in_series);
  m.ModsPar = static_cast<std::uint8_t>(g.strings);
}

std::vector<std::unique_ptr<MeasurementState>> Measurements(IfromUSearch search) {
  std::vector<std::unique_ptr<MeasurementState>> states;
  for (const Generator& g : kGenerators) {
    auto state = std::make_unique<MeasurementState>();
    state->ClearData();
    FillCurve(g, state->MessDaten02);
    state->ClearCalcData();
    state->NominalCurveChecked = true;
    state->CurveSearch = search;
    states.push_back(std::move(state));
  }
  return states;
}

// One evaluation per iteration, taking the curves in turn.
void BM_Berechne(benchmark::State& bench, IfromUSearch search) {
  const auto states = Measurements(search);
  for (const auto& s : states) {
    s->Berechne(false);
    if (!(s->TheoMoeglich && s->Theo0Moeglich && s->NOCTMoeglich && s->NennMoeglich)) {
      bench.SkipWithError("a benchmark curve does not give all four model curves");
      return;
    }
  }
  std::size_t next = 0;
  for (auto _ : bench) {
    MeasurementState& s = *states[next];
    s.Berechne(false);
    benchmark::DoNotOptimize(s.NennKurve);
    next = next + 1 == states.size() ? 0 : next + 1;
  }
}
BENCHMARK_CAPTURE(BM_Berechne, fast_search, IfromUSearch::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Berechne, step_walk, IfromUSearch::StepWalk)->Unit(benchmark::kMicrosecond);

// The 25 currents of one sampled curve.
void BM_CalcIfromU(benchmark::State& bench, IfromUSearch search) {
  DiodeParams p;
  CalcDiodeParams(30.5, 8.63, 37.5, 9.18, p);
  for (auto _ : bench) {
    for (int j = 26; j <= 50; ++j)
      benchmark::DoNotOptimize(CalcIfromU(p, (50 - j) * 30.5 / 25, search));
  }
}
BENCHMARK_CAPTURE(BM_CalcIfromU, fast_search, IfromUSearch::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalcIfromU, step_walk, IfromUSearch::StepWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dravik

BENCHMARK_MAIN();
