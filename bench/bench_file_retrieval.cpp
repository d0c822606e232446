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
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "app/instrument/file_list_logic.h"
#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/serial/qt_serial_transport.h"

namespace dravik {
namespace {

int g_files = 50;
constexpr double kSecondsPerByte = 10.0 / 19200;  // 8 data bits, start and stop bit

void BM_RetrievalAt19200Baud(benchmark::State& bench) {
  const QString program = QStringLiteral(DRAVIK_BINARY_DIR "/tools/kyvo-sim/kyvo-sim");
  if (!QFileInfo(program).isExecutable()) {
    bench.SkipWithError("kyvo-sim is not built");
    return;
  }
  QTemporaryDir dir;
  const QString link_path = dir.filePath(QStringLiteral("kyvo"));
  QProcess sim;
  sim.start(program, {QStringLiteral("--link"), link_path, QStringLiteral("--pace"),
                      QStringLiteral("--quiet"), QStringLiteral("--points"), QStringLiteral("251"),
                      QStringLiteral("--files"), QString::number(g_files)});
  if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
    bench.SkipWithError("kyvo-sim did not start");
    return;
  }

  SystemClock clock;
  TCommPortDriver comm(std::make_unique<QtSerialTransport>(), clock);
  comm.SetPortName(link_path);
  SilentServices services;
  MeasurementState main(&services);
  TTransForm link(main);
  if (!comm.Connect() ||
      link.HolGeraeteDaten(main.GeraeteDaten, comm, main.KYVOTyp) != TransferResult::Done) {
    bench.SkipWithError("no instrument on the pseudo-terminal");
    return;
  }
  QStringList dates;
  QStringList names;
  if (link.HolDateiliste(dates, names, comm) != TransferResult::Done || names.size() != g_files) {
    bench.SkipWithError("the file list did not come");
    return;
  }

  std::size_t line_bytes = 0;
  comm.SetTrafficObserver([&line_bytes](bool sent, std::string_view bytes, std::int64_t) {
    if (!sent) line_bytes += bytes.size();
  });
  double measured = 0;
  double on_line = 0;
  for (auto _ : bench) {
    QTemporaryDir target;
    FileListLogic logic(main, link, comm);
    logic.SetList(dates, names);
    logic.MarkAll(true);
    line_bytes = 0;
    const std::int64_t t0 = clock.NowMs();
    logic.RetrieveFiles(target.path(), false);
    const double seconds = static_cast<double>(clock.NowMs() - t0) / 1000;
    if (logic.SavedFiles.size() != g_files) {
      bench.SkipWithError("not every measurement was saved");
      return;
    }
    bench.SetIterationTime(seconds);
    measured += seconds;
    on_line += static_cast<double>(line_bytes) * kSecondsPerByte;
  }
  bench.counters["files"] = g_files;
  bench.counters["line_s"] = benchmark::Counter(on_line, benchmark::Counter::kAvgIterations);
  bench.counters["taken_s"] = benchmark::Counter(measured, benchmark::Counter::kAvgIterations);
  bench.counters["ratio"] = measured / on_line;
  comm.Disconnect();
  sim.terminate();
  sim.waitForFinished(3000);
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
