#pragma once

// The set-up the link benchmarks share: kyvo-sim on a pseudo-terminal, pacing its replies at
// 19200 baud, connected, its settings record read and its file list fetched; and the tally of
// the time taken against the time the replies' bytes need on the line.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string_view>

#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"
#include "platform/clock.h"
#include "platform/comm_port_driver.h"
#include "platform/main_window_services.h"
#include "platform/serial/qt_serial_transport.h"

namespace dravik {

inline constexpr double kSecondsPerByte = 10.0 / 19200;  // 8 data bits, start and stop bit

class PacedSimLink {
 public:
  PacedSimLink() : comm(std::make_unique<QtSerialTransport>(), clock), main(&services), link(main) {
    comm.SetTrafficObserver([this](bool sent, std::string_view bytes, std::int64_t) {
      if (!sent) line_bytes += bytes.size();
    });
  }
  ~PacedSimLink() {
    comm.Disconnect();
    sim_.terminate();
    sim_.waitForFinished(3000);
  }
  PacedSimLink(const PacedSimLink&) = delete;
  PacedSimLink& operator=(const PacedSimLink&) = delete;

  // Starts the simulator with `files` stored measurements of 251 points and fetches their
  // list; false (the benchmark skipped with the reason) when anything of that fails.
  bool Start(benchmark::State& bench, int files) {
    const QString program = QStringLiteral(DRAVIK_BINARY_DIR "/tools/kyvo-sim/kyvo-sim");
    if (!QFileInfo(program).isExecutable()) {
      bench.SkipWithError("kyvo-sim is not built");
      return false;
    }
    const QString link_path = dir_.filePath(QStringLiteral("kyvo"));
    sim_.start(program, {QStringLiteral("--link"), link_path, QStringLiteral("--pace"),
                         QStringLiteral("--quiet"), QStringLiteral("--points"),
                         QStringLiteral("251"), QStringLiteral("--files"), QString::number(files)});
    if (!sim_.waitForStarted(5000) || !sim_.waitForReadyRead(5000)) {
      bench.SkipWithError("kyvo-sim did not start");
      return false;
    }
    comm.SetPortName(link_path);
    if (!comm.Connect() ||
        link.HolGeraeteDaten(main.GeraeteDaten, comm, main.KYVOTyp) != TransferResult::Done) {
      bench.SkipWithError("no instrument on the pseudo-terminal");
      return false;
    }
    if (link.HolDateiliste(dates, names, comm) != TransferResult::Done || names.size() != files) {
      bench.SkipWithError("the file list did not come");
      return false;
    }
    line_bytes = 0;
    return true;
  }

  SystemClock clock;
  TCommPortDriver comm;
  SilentServices services;
  MeasurementState main;
  TTransForm link;
  QStringList dates;
  QStringList names;
  std::size_t line_bytes = 0;  // of the replies (only they are paced)

 private:
  QTemporaryDir dir_;
  QProcess sim_;
};

// The seconds the iterations took against the seconds their replies need on the line.
class LineTimeTally {
 public:
  void Add(benchmark::State& bench, double seconds, std::size_t reply_bytes) {
    bench.SetIterationTime(seconds);
    taken_ += seconds;
    on_line_ += static_cast<double>(reply_bytes) * kSecondsPerByte;
  }
  void Report(benchmark::State& bench) const {
    bench.counters["line_s"] = benchmark::Counter(on_line_, benchmark::Counter::kAvgIterations);
    bench.counters["taken_s"] = benchmark::Counter(taken_, benchmark::Counter::kAvgIterations);
    bench.counters["ratio"] = taken_ / on_line_;
  }

 private:
  double taken_ = 0;
  double on_line_ = 0;
};

}  // namespace dravik
