// The browser's listing of a folder of 10 000 measurement files into its table model, against
// only reading the same files' bytes: the goal is at most twice the bytes' time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/files/list_files_model.h"
#include "measurement/measurement_state.h"
#include "measurement/sui_file.h"

namespace {

// Ten thousand files, so the listing cost clearly outweighs fixed overheads.
constexpr int kFiles = 10000;

// Writes one measurement's bytes (119 as AnzDaten and a fixed date) to m0.SUI to m9999.SUI; a
// failed or short write stops the benchmark at once.
struct Folder {
  Folder() {
    dravik::MeasurementState state;
    state.ClearData();
    state.MessDaten02.AnzDaten = 119;
    state.MessDaten02.DatumDerMessung.SetText(u"24.03.2010 11:30:12");
    const QByteArray bytes = dravik::SuiFileBytes(state.MessDaten02);
    for (int i = 0; i < kFiles; ++i) {
      QFile file(QDir(dir.path()).filePath(QStringLiteral("m%1.SUI").arg(i)));
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the benchmark's files");
      }
    }
  }
  QTemporaryDir dir;
};

// The static local builds the folder on the first call only, before any timed loop, and both
// benchmarks share it.
Folder& Files() {
  static Folder folder;
  return folder;
}

void BM_ReadBytes(benchmark::State& run) {
  const QString path = Files().dir.path();
  for (auto _ : run) {
    qint64 total = 0;
    // The baseline lists the same SUI files and reads all their bytes; keeping the total stops the
    // reads from being optimised away.
    for (const QString& name : dravik::SuiFilesOf(path)) {
      QFile file(QDir(path).filePath(name));
      if (file.open(QIODevice::ReadOnly)) total += file.readAll().size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_ListIntoModel(benchmark::State& run) {
  const QString path = Files().dir.path();
  dravik::MeasurementState state;
  // The state and model are made once, so each iteration measures only the listing and the
  // replacement of the model's rows.
  dravik::ListFilesModel model;
  for (auto _ : run) {
    model.SetRows(dravik::ListSuiFolder(path, state));
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_ListIntoModel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
