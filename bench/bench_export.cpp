// Cost of exporting 1000 measurement files in each of the six formats and into one results
// workbook, against reading and evaluating the same files alone (the floor of every export).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "masterdata/exports/export_data_file_dlg.h"
#include "masterdata/exports/export_run.h"
#include "measurement/measurement_state.h"
#include "platform/prompt_service.h"
#include "platform/text_catalog.h"

namespace dravik {
namespace {

constexpr int kFiles = 1000;

// The all-in-one workbook's save dialog answers one name.
class SaveAs final : public PromptService {
 public:
  explicit SaveAs(QString file) : file_(std::move(file)) {}
  int ShowMessage(const MessagePrompt& prompt) override { return prompt.default_result; }
  std::optional<QString> AskText(const InputPrompt&) override { return std::nullopt; }
  QStringList AskFiles(const FilePrompt&) override { return {file_}; }

 private:
  QString file_;
};

// 1000 copies of the sample measurement in one folder, made once.
struct Folder {
  Folder() {
    const QString sample = QStringLiteral(":/samples/Beispiel.SUI");
    for (int k = 0; k < kFiles; ++k) {
      const QString file = dir.filePath(QStringLiteral("m%1.SUI").arg(k, 4, 10, QLatin1Char('0')));
      QFile::copy(sample, file);
      files.append(file);
    }
  }
  QTemporaryDir dir;
  QStringList files;
};

Folder& Files() {
  static Folder folder;
  return folder;
}

void BM_LoadAndEvaluate(benchmark::State& st) {
  SilentServices silent;
  MeasurementState state(&silent);
  for (auto _ : st) {
    for (const QString& file : Files().files)
      benchmark::DoNotOptimize(state.LoadFromFile(file, true, true));
  }
  st.SetItemsProcessed(st.iterations() * kFiles);
}
BENCHMARK(BM_LoadAndEvaluate)->Unit(benchmark::kMillisecond);

// Every iteration exports all files in a fresh run that `choose` has set up; `save_as` answers
// the question for one workbook's name.
void ExportAllFiles(benchmark::State& st, const QString& save_as,
                    const std::function<void(ExportRun&)>& choose) {
  SilentServices services(mrYesToAll);  // overwrites every earlier export without asking
  SaveAs prompts(save_as);
  TextCatalog texts;
  SilentServices silent;
  MeasurementState settings(&silent);
  TExportDataFileDlg holder(services);
  for (auto _ : st) {
    ExportRun run(holder, services, prompts, texts, settings);
    for (const QString& file : Files().files)
      run.rows.push_back({file, 0});
    choose(run);
    if (run.OKBtnClick().exported != kFiles) st.SkipWithError("not every file was exported");
  }
  st.SetItemsProcessed(st.iterations() * kFiles);
}

void BM_ExportMeasuredData(benchmark::State& st) {
  const auto format = static_cast<ExportFileTypes>(st.range(0));
  st.SetLabel(ExportFileExt[st.range(0)]);
  ExportAllFiles(st, QString{}, [format](ExportRun& run) {
    run.ComboBox1Change(format);
    run.RadioClick(false);
  });
}
BENCHMARK(BM_ExportMeasuredData)
    ->DenseRange(0, kExportFormatCount - 1)
    ->Unit(benchmark::kMillisecond);

void BM_ExportResultsIntoOneWorkbook(benchmark::State& st) {
  ExportAllFiles(st, Files().dir.filePath(QStringLiteral("all.XLS")),
                 [](ExportRun& run) { run.AllInOneClick(true); });
}
BENCHMARK(BM_ExportResultsIntoOneWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravik

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();  // returns how many ran, not a status
  benchmark::Shutdown();
  return 0;
}
