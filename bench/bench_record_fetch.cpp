// Fetching stored measurements as whole records (HolDatei_4) from kyvo-sim on a
// pseudo-terminal, the simulator pacing its replies at 19200 baud: the time 20 fetches take,
// against the time their bytes need on the line. Only the replies are paced (the commands
// reach the simulator at once), so only their bytes count. The fetch prescribes no pauses:
// the ratio says how much the link's own waiting adds; it should stay at or below 1.1.
//
//   bench_record_fetch [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "paced_sim_link.h"

namespace dravik {
namespace {

constexpr int kFiles = 20;

void BM_RecordFetchAt19200Baud(benchmark::State& bench) {
  PacedSimLink sim;
  if (!sim.Start(bench, kFiles)) return;
  LineTimeTally tally;
  for (auto _ : bench) {
    sim.line_bytes = 0;
    const std::int64_t t0 = sim.clock.NowMs();
    for (const QString& name : sim.names) {
      if (sim.link.HolDatei_4(name, sim.main.MessDaten02, sim.comm) != TransferResult::Done) {
        bench.SkipWithError("a fetch failed");
        return;
      }
    }
    const double seconds = static_cast<double>(sim.clock.NowMs() - t0) / 1000;
    tally.Add(bench, seconds, sim.line_bytes);
  }
  tally.Report(bench);
}
BENCHMARK(BM_RecordFetchAt19200Baud)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dravik

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
