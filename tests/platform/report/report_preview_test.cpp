/*
 * Tests the report preview dialog against a three-page document. It uses a fake printer that
 * writes a PDF, fake services that collect the messages shown to the user, and scripted prompts
 * that answer file dialogs. The tests cover printing, with the page count checked by pdfinfo; a
 * cancelled printer setup and a missing printer; PDF export with the proposed name and folder and
 * a failing target; text search across pages; and page-width zoom with page clamping.
 */
#include "platform/report/report_preview.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>

#include "platform/report/report_document.h"
#include "platform/report/report_layout.h"
#include "support/fake_services.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

class ReportPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReportLayout layout;
    QString error;
    // The layout has a single master band holding a [Name] field, and each Append below renders it
    // once. Because each value callback returns its page's own name for any field, the three pages
    // end up holding different texts.
    ASSERT_TRUE(ReadReportLayout(R"(<report title="Vorschau"><band kind="master" height="10">
      <text x="0" y="0" width="100" height="5">[Name]</text></band></report>)",
                                 "p.xml", layout, error));
    for (const char* name : {"erste Seite", "zweite Seite", "dritte Seite"}) {
      ReportCallbacks callbacks;
      // The callback ignores the field name. It captures a pointer to a string literal, and a
      // literal lives for the whole program.
      callbacks.value = [name](const QString&) { return ReportValue(name); };
      document_.Append(layout, callbacks);
    }
  }

  QTemporaryDir dir_;
  ReportDocument document_;
  testing::FakeServices services_;
  testing::ScriptedPrompts prompts_;
};

TEST_F(ReportPreviewTest, PrintingWritesThePagesAndClosesThePreview) {
  testing::PdfPagePrinter printer(dir_.filePath("printed.pdf"));
  ReportPreview preview(document_, services_, prompts_, printer);
  // With close-after-print set, a successful print must hide the dialog and leave it Accepted.
  preview.SetCloseAfterPrint(true);
  preview.show();
  ASSERT_TRUE(preview.PrintClick());
  EXPECT_EQ(printer.setups, 1);
  EXPECT_FALSE(preview.isVisible());
  EXPECT_EQ(preview.result(), QDialog::Accepted);
  // The PDF has three pages, one for each Append in SetUp.
  const QString info = testing::RunPdfTool("pdfinfo", {dir_.filePath("printed.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
}

TEST_F(ReportPreviewTest, ACancelledSetupOrNoPrinterPrintsNothingAndStaysOpen) {
  testing::PdfPagePrinter printer(dir_.filePath("printed.pdf"));
  ReportPreview preview(document_, services_, prompts_, printer);
  preview.SetCloseAfterPrint(true);
  preview.show();
  // The first click fails at setup and the second fails because no printer is available. Only one
  // message is expected, so the cancelled setup shows nothing to the user.
  printer.on_setup = [](QPrinter&) { return false; };
  EXPECT_FALSE(preview.PrintClick());
  printer.available = false;
  EXPECT_FALSE(preview.PrintClick());
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "TReportPreview.NoPrinter");
  EXPECT_TRUE(preview.isVisible());
  // Neither failure may create the output file.
  EXPECT_FALSE(QFile::exists(dir_.filePath("printed.pdf")));
}

TEST_F(ReportPreviewTest, PdfExportAsksForTheFileAndReportsAFailure) {
  testing::PdfPagePrinter printer(dir_.filePath("unused.pdf"));
  ReportPreview preview(document_, services_, prompts_, printer);
  // The export name supplies both the folder and the file name that the save prompt proposes.
  preview.SetExportName(dir_.filePath("Beispiel.pdf"));
  prompts_.AnswerFiles({dir_.filePath("out.pdf")});
  ASSERT_TRUE(preview.ExportPdfClick());
  ASSERT_EQ(prompts_.file_prompts.size(), 1u);
  EXPECT_EQ(prompts_.file_prompts[0].kind, FilePrompt::Kind::Save);
  EXPECT_EQ(prompts_.file_prompts[0].file_name, "Beispiel.pdf");
  EXPECT_EQ(prompts_.file_prompts[0].directory, dir_.path());
  EXPECT_TRUE(testing::PdfText(dir_.filePath("out.pdf")).contains("dritte Seite"));

  // An empty list of answers stands for a dialog the user cancelled.
  prompts_.AnswerFiles({});  // cancelled
  EXPECT_FALSE(preview.ExportPdfClick());
  // Nothing to propose: neither a name nor the working folder.
  preview.SetExportName(QString());
  prompts_.AnswerFiles({});
  EXPECT_FALSE(preview.ExportPdfClick());
  ASSERT_EQ(prompts_.file_prompts.size(), 3u);
  // The third prompt is the one made after the export name was cleared, so it proposes neither a
  // folder nor a name.
  EXPECT_TRUE(prompts_.file_prompts[2].directory.isEmpty());
  EXPECT_TRUE(prompts_.file_prompts[2].file_name.isEmpty());
  // A path inside a folder that does not exist makes the write fail, and the message must quote
  // that path.
  prompts_.AnswerFiles({dir_.filePath("missing/out.pdf")});
  EXPECT_FALSE(preview.ExportPdfClick());
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(services_.messages[0].text.contains(dir_.filePath("missing/out.pdf")));
}

TEST_F(ReportPreviewTest, FindGoesToThePagesHoldingTheText) {
  testing::PdfPagePrinter printer(dir_.filePath("unused.pdf"));
  ReportPreview preview(document_, services_, prompts_, printer);
  // The search ignores letter case: "ZWEITE" matches "zweite Seite". It lands on zero-based page
  // 1.
  EXPECT_TRUE(preview.FindClick("ZWEITE"));
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_TRUE(preview.FindClick("Seite"));  // a new text: from the page shown
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_TRUE(preview.FindClick("Seite"));  // the same text again: the next page
  EXPECT_EQ(preview.CurrentPage(), 2);
  EXPECT_TRUE(preview.FindClick("Seite"));
  // Searching again from the last page wraps around to page 0.
  EXPECT_EQ(preview.CurrentPage(), 0);
  EXPECT_FALSE(preview.FindClick("vierte"));
  EXPECT_EQ(preview.CurrentPage(), 0);
  // The single message comes from the failed search for "vierte"; the successful searches show
  // nothing.
  EXPECT_EQ(services_.messages.size(), 1u);
}

TEST_F(ReportPreviewTest, ZoomToPageWidthFillsTheView) {
  testing::PdfPagePrinter printer(dir_.filePath("unused.pdf"));
  ReportPreview preview(document_, services_, prompts_, printer);
  preview.resize(700, 600);
  preview.show();
  // Before any zoom mode is chosen, the zoom factor is 1.0.
  EXPECT_DOUBLE_EQ(preview.ZoomFactor(), 1.0);
  preview.SetZoom(ReportPreview::ZoomMode::PageWidth);
  const int viewport = preview.findChild<QScrollArea*>()->viewport()->width();
  // A 2-pixel tolerance absorbs rounding between the zoomed page and the viewport.
  EXPECT_NEAR(preview.PageView()->width(), viewport, 2);
  // A page number past the end is clamped to the last index, which is 2.
  preview.ShowPage(99);
  EXPECT_EQ(preview.CurrentPage(), 2);
}

}  // namespace
}  // namespace dravik
