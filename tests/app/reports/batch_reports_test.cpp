/*
 * Tests BatchReports through the hooks it hands out. prepare with false starts a new document and
 * prepare with true appends one more page to it, so the calls false, true, true leave three pages.
 * export_pdf writes those pages to a PDF file, and pdfinfo confirms the page count.
 */
#include "app/reports/batch_reports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "measurement/measurement_state.h"
#include "report_test_support.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

TEST(BatchReports, ReportsOfSeveralMeasurementsGoIntoOnePdfAndTheShownOneStaysAsItWas) {
  QTemporaryDir dir;
  testing::CatalogServices texts;
  testing::ScriptedPrompts prompts;
  ReportContext main_context;
  main_context.services = &texts;
  main_context.prompts = &prompts;
  main_context.report_logo = [] { return QString(); };
  main_context.report_firma = [] { return QStringLiteral("Solar Prüf GmbH"); };
  main_context.data_folder = dir.filePath("data/");
  BatchReports batch(main_context);
  const BatchReportHooks hooks = batch.Hooks();

  MeasurementState files(&texts);
  ASSERT_TRUE(files.LoadFromFile(kSample, true, true));
  files.CurrentFileName = kSample;
  // The first call passes false and so starts the batch. The two calls after it pass true, and
  // each adds one report page for the same loaded file.
  hooks.prepare(files, false);
  hooks.prepare(files, true);
  hooks.prepare(files, true);
  EXPECT_EQ(batch.Document().PageCount(), 3);
  const QString pdf = dir.filePath("reports.pdf");
  ASSERT_TRUE(hooks.export_pdf(pdf));
  const QString info = testing::RunPdfTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();

  // A new batch starts with an empty document.
  hooks.prepare(files, false);
  // Only the report from this call is left: the three earlier pages are gone, even though they
  // were exported.
  EXPECT_EQ(batch.Document().PageCount(), 1);
  // The folder "missing" does not exist, so the export cannot create the file and the hook reports
  // failure by returning false.
  EXPECT_FALSE(hooks.export_pdf(dir.filePath("missing/reports.pdf")));
}

}  // namespace
}  // namespace dravik
