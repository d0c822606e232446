// Fetching stored measurements as whole records (HolDatei_4) from kyvo-sim on a
// pseudo-terminal, the simulator pacing its replies at 19200 baud: the time 20 fetches take,
// against the time their bytes need on the line. Only the replies are paced (the commands
// reach the simulator at once), so only their bytes count. The fetch prescribes no pauses:
// the ratio says how much the link's own waiting adds; it should stay at or below 1.1.
//
//   bench_record_fetch [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/serial/qt_serial_transport.h"

namespace dravik {
namespace {

constexpr int kFiles = 20;
constexpr double kSecondsPerByte = 10.0 / 19200;  // 8 data bits, start and stop bit

void BM_RecordFetchAt19200Baud(benchmark::State& bench) {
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
                      QStringLiteral("--files"), QString::number(kFiles)});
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
  if (link.HolDateiliste(dates, names, comm) != TransferResult::Done || names.size() != kFiles) {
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
    line_bytes = 0;
    const std::int64_t t0 = clock.NowMs();
    for (const QString& name : names) {
      if (link.HolDatei_4(name, main.MessDaten02, comm) != TransferResult::Done) {
        bench.SkipWithError("a fetch failed");
        return;
      }
    }
    const double seconds = static_cast<double>(clock.NowMs() - t0) / 1000;
    bench.SetIterationTime(seconds);
    measured += seconds;
    on_line += static_cast<double>(line_bytes) * kSecondsPerByte;
  }
  bench.counters["line_s"] = benchmark::Counter(on_line, benchmark::Counter::kAvgIterations);
  bench.counters["taken_s"] = benchmark::Counter(measured, benchmark::Counter::kAvgIterations);
  bench.counters["ratio"] = measured / on_line;
  comm.Disconnect();
  sim.terminate();
  sim.waitForFinished(3000);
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
