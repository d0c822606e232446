// The file list window's retrieval (fetch, evaluate and save every marked measurement) of
// stored measurements of 251 points from kyvo-sim on a pseudo-terminal, the simulator pacing
// its replies at 19200 baud: the time the retrieval takes against the time the bytes of the
// replies need on the line. Evaluating and saving must hide behind the line: the ratio should
// stay at or below 1.10. 50 measurements; a brief run (--benchmark_min_time below 0.1, as
// ./test runs it) takes 5.
//
//   bench_file_retrieval [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstring>

#include "app/instrument/file_list_logic.h"
#include "paced_sim_link.h"

namespace dravik {
namespace {

int g_files = 50;

void BM_RetrievalAt19200Baud(benchmark::State& bench) {
  PacedSimLink sim;
  if (!sim.Start(bench, g_files)) return;
  LineTimeTally tally;
  for (auto _ : bench) {
    QTemporaryDir target;
    FileListLogic logic(sim.main, sim.link, sim.comm);
    logic.SetList(sim.dates, sim.names);
    logic.MarkAll(true);
    sim.line_bytes = 0;
    const std::int64_t t0 = sim.clock.NowMs();
    logic.RetrieveFiles(target.path(), false);
    const double seconds = static_cast<double>(sim.clock.NowMs() - t0) / 1000;
    if (logic.SavedFiles.size() != g_files) {
      bench.SkipWithError("not every measurement was saved");
      return;
    }
    tally.Add(bench, seconds, sim.line_bytes);
  }
  bench.counters["files"] = g_files;
  tally.Report(bench);
}
BENCHMARK(BM_RetrievalAt19200Baud)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dravik

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  for (int k = 1; k < argc; ++k) {
    constexpr const char* kMinTime = "--benchmark_min_time=";
    if (std::strncmp(argv[k], kMinTime, std::strlen(kMinTime)) == 0 &&
        std::atof(argv[k] + std::strlen(kMinTime)) < 0.1) {
      dravik::g_files = 5;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
