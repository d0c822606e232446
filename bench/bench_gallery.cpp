// The gallery's scan of 1000 measurement files, each read and drawn into its picture; the goal
// is under 100 ms per 100 files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/files/list_sui_logic.h"
#include "measurement/sui_file.h"

namespace {

constexpr int kFiles = 1000;

struct Folder {
  Folder() {
    dravik::MeasurementState state;
    state.ClearData();
    dravik::MessDatenTyp02& m = state.MessDaten02;
    m.AnzDaten = 119;
    // Builds 120 points, U rising linearly to 40 and I = 9(1 - t^4): i = 0 gives 0 V and 9 A, i =
    // 119 gives 40 V and 0 A.
    for (int i = 0; i <= 119; ++i) {
      const float t = static_cast<float>(i) / 119.f;
      m.Wert_U[i] = 40.f * t;
      m.Wert_I[i] = 9.f * (1 - t * t * t * t);
    }
    const QByteArray bytes = dravik::SuiFileBytes(m);
    for (int i = 0; i < kFiles; ++i) {
      // Names are zero-padded to four digits, m0000.SUI to m0999.SUI, so they sort in the order
      // written.
      QFile file(QDir(dir.path()).filePath(QStringLiteral("m%1.SUI").arg(i, 4, 10, QChar('0'))));
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the benchmark's files");
      }
    }
  }
  QTemporaryDir dir;
};

void BM_GalleryScan(benchmark::State& run) {
  // Built on the first run only, outside the timed loop.
  static Folder folder;
  dravik::SilentServices services(dravik::mrYes);  // the 100-file question: yes
  dravik::TListSUILogic gallery(services);
  for (auto _ : run) {
    const auto scan = gallery.ScanFolder(folder.dir.path());
    benchmark::DoNotOptimize(scan.items.size());
  }
  // With an iteration-invariant rate the counter shows files scanned per second, 1000 times the
  // iterations over the elapsed time.
  run.counters["files"] = benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GalleryScan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is set only when none is chosen, and before QApplication is built, so
  // the drawing runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
