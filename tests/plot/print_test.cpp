/*
 * Tests the print path in three layers. The first is the pure geometry helpers that size and place
 * the picture on paper. The second is the mover that drags and resizes the picture inside the page
 * preview, and the third is the print dialog driven against a PDF printer writing into a temporary
 * directory. The fixture's printer answers every page setup as cancelled unless a test replaces
 * on_setup, and messages go to fake services so they can be read back. Finished prints are checked
 * by running external PDF tools on the written file and parsing their text output.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "plot/mover.h"
#include "plot/plot_printer.h"
#include "plot/print_dialog.h"
#include "plot/print_layout.h"
#include "plot/xy_line.h"
#include "plot/xy_plot.h"
#include "support/fake_services.h"
#include "support/pdf_tools.h"

namespace dravik {
namespace {

using testing::PdfPagePrinter;
using testing::RunPdfTool;

TEST(PrintLayout, SmallPlotsAreEnlarged) {
  int w = 80, h = 60;
  // Both small plots end at least 101 wide and 76 high, while 400 x 300 is already large enough
  // and keeps its width.
  EnlargeToMinimum(w, h);
  EXPECT_EQ(w, 101);
  EXPECT_EQ(h, 76);
  w = 200, h = 50;
  EnlargeToMinimum(w, h);
  EXPECT_EQ(w, 301);
  EXPECT_EQ(h, 76);
  w = 400, h = 300;
  EnlargeToMinimum(w, h);
  EXPECT_EQ(w, 400);
  // A zero size has no ratio to keep, yet the result still reaches the minimum width.
  w = 0, h = 0;  // no division by zero
  EnlargeToMinimum(w, h);
  EXPECT_EQ(w, 101);
}

TEST(PrintLayout, FitMatchAndPlace) {
  // FitRect centres the largest rectangle of the given proportions in the box: 2:1 in a 100 x 100
  // square is 100 x 50, leaving 25 above and below.
  EXPECT_EQ(FitRect(2, 1, {0, 0, 100, 100}), (PlotRect{0, 25, 100, 75}));
  EXPECT_EQ(FitRect(1, 2, {10, 0, 110, 100}), (PlotRect{35, 0, 85, 100}));
  int w = 300, h = 100;
  // The width stays and the height becomes width / ratio, 300 / 2.0 = 150.
  MatchAspect(w, h, 2.0);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 150);
  // The printable area is inset by 5 % of each dimension, 10 of 200 and 5 of 100, and by at least
  // 1 pixel for a 10 x 10 box.
  EXPECT_EQ(PrintableArea({0, 0, 200, 100}), (PlotRect{10, 5, 190, 95}));
  EXPECT_EQ(PrintableArea({0, 0, 10, 10}), (PlotRect{1, 1, 9, 9}));
  // A picture in the left half of the miniature page lands in the left half of the paper.
  EXPECT_EQ(PrinterTarget({10, 10, 110, 60}, {20, 20, 60, 40}, 1000, 500),
            (PlotRect{100, 100, 500, 300}));
}

TEST(Mover, KeepsThePictureOnThePage) {
  const PlotRect page{0, 0, 200, 100};
  PlotRect r{150, 50, 190, 80};
  // A move by (30, 40) would reach (180, 90)-(220, 120); it is pushed back so the right and bottom
  // meet the page, and MoveBy still returns true because the rectangle moved.
  EXPECT_TRUE(TMover::MoveBy(r, 30, 40, page));
  EXPECT_EQ(r, (PlotRect{160, 70, 200, 100}));
  // A move that ends where it started reports false.
  EXPECT_FALSE(TMover::MoveBy(r, 5, 5, page));  // already at the corner
}

TEST(Mover, ResizingKeepsTheProportionsAndTheLimits) {
  const PlotRect page{0, 0, 200, 100};
  PlotRect r{10, 10, 50, 30};  // 2 : 1
  // With true the 20 pixels go to the width, and 2:1 is kept, so 40 x 20 becomes 60 x 30.
  EXPECT_TRUE(TMover::ResizeBy(r, 20, true, 2.0, page));
  EXPECT_EQ(r, (PlotRect{10, 10, 70, 40}));
  // Adding 500 would overrun the page; the height stops at 90, bottom 100, and the width follows
  // at 2 x 90 = 180.
  EXPECT_TRUE(TMover::ResizeBy(r, 500, true, 2.0, page));
  EXPECT_EQ(r, (PlotRect{10, 10, 190, 100}));  // stopped by the bottom, width follows
  // Down to 14 pixels high would be below the least height of 15: refused.
  EXPECT_FALSE(TMover::ResizeBy(r, -1000, false, 2.0, page));
  EXPECT_EQ(r, (PlotRect{10, 10, 190, 100}));
  // Taking 70 from the height gives 90 - 70 = 20, and at 2:1 the width is 40.
  EXPECT_TRUE(TMover::ResizeBy(r, -70, false, 2.0, page));
  EXPECT_EQ(r, (PlotRect{10, 10, 50, 30}));
}

TEST(Mover, RefusesPicturesBelowTheMinimum) {
  const PlotRect page{0, 0, 200, 100};
  PlotRect r{10, 10, 50, 30};
  // Shrinking 40 x 20 by 30 in width would give 10 x 5, below the minimum, so the call fails and
  // leaves the rectangle as it was.
  EXPECT_FALSE(TMover::ResizeBy(r, -30, true, 2.0, page));
  EXPECT_EQ(r, (PlotRect{10, 10, 50, 30}));
  PlotRect flat{10, 10, 40, 25};  // 2 : 1 at 30 x 15
  // At 30 x 15 the picture is already at the least height, so even one pixel less is refused.
  EXPECT_FALSE(TMover::ResizeBy(flat, -1, false, 2.0, page));
}

class PrintDialogTest : public ::testing::Test {
 protected:
  PrintDialogTest() {
    auto printer = std::make_unique<PdfPagePrinter>(dir.filePath("plot.pdf"));
    printer->on_setup = [](QPrinter&) { return false; };  // cancelled unless a test says
    // This raw pointer stays usable because the printer is moved into the dialog, which the
    // fixture keeps alive.
    pdf = printer.get();
    dialog = std::make_unique<TMFPrintDlg>(&services, std::move(printer));
    plot.SetSize(600, 300);
    plot.SetBorderStyle(bs_Gutter);
    plot.BottomAxis()->SetCaption("Spannung in V");
    plot.BottomAxis()->SetMargin(20);
    line.SetPlot(&plot);
    line.AddXY(0, 0);
    line.AddXY(10, 10);
  }

  // Members are destroyed in reverse order, so the line and plot go first and the temporary
  // directory, with its PDF, last.
  QTemporaryDir dir;
  testing::FakeServices services;
  PdfPagePrinter* pdf = nullptr;
  std::unique_ptr<TMFPrintDlg> dialog;
  Tsp_XYPlot plot;
  Tsp_XYLine line;
};

TEST_F(PrintDialogTest, NoPrinterRefusesWithAMessage) {
  pdf->available = false;
  // Without a printer the print is refused with exactly one error message, and the dialog remains
  // just created; a null dialog is refused as well.
  EXPECT_FALSE(PrintXYPlot(&plot, dialog.get()));
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "TMFPrintDlg.NoPrinter");
  EXPECT_EQ(services.messages[0].type, MsgDlgType::Error);
  EXPECT_TRUE(dialog->JustCreated());
  EXPECT_FALSE(PrintXYPlot(&plot, nullptr));
}

TEST_F(PrintDialogTest, TheFirstPrintChoosesTheOrientation) {
  // The first Prepare turns the printer to landscape for the wide 600 x 300 plot; a later Prepare
  // leaves it so, even for a tall 200 x 400 plot.
  dialog->Prepare(&plot);
  EXPECT_EQ(pdf->Printer().pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_FALSE(dialog->JustCreated());
  EXPECT_GT(dialog->PageShapeRect().Width(), dialog->PageShapeRect().Height());
  EXPECT_EQ(dialog->windowTitle(), "PDF");
  plot.SetSize(200, 400);
  dialog->Prepare(&plot);
  EXPECT_EQ(pdf->Printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PrintDialogTest, OriginalKeepsTheUsersPlacementForSmallChanges) {
  dialog->Prepare(&plot);
  const PlotRect dar = dialog->PrintableRect();
  EXPECT_EQ(dialog->PlotImageRect(), FitRect(600, 300, dar));
  const PlotRect moved{dar.Left, dar.Top, dar.Left + 100, dar.Top + 50};
  dialog->SetPlotImageRect(moved);
  // 606 is within 1 % of 600, so the user's placement survives; 625 is about 3 % more than 606, so
  // the picture is fitted anew.
  plot.SetSize(606, 300);  // 1 %
  dialog->Prepare(&plot);
  EXPECT_EQ(dialog->PlotImageRect(), moved);
  plot.SetSize(625, 300);  // 3 % against the last print
  dialog->Prepare(&plot);
  EXPECT_EQ(dialog->PlotImageRect(), FitRect(625, 300, dar));
}

TEST_F(PrintDialogTest, PageSizeFillsThePrintableArea) {
  dialog->Prepare(&plot);
  // Fit to page fills the whole printable area and renders a picture of that area's proportions.
  dialog->SetFitToPage(true);
  EXPECT_TRUE(dialog->FitToPage());
  const PlotRect dar = dialog->PrintableRect();
  EXPECT_EQ(dialog->PlotImageRect(), dar);
  const QSize meta = dialog->MetafileSize();
  EXPECT_NEAR(static_cast<double>(meta.width()) / meta.height(),
              static_cast<double>(dar.Width()) / dar.Height(), 0.01);
  EXPECT_EQ(dialog->PlotWidth(), 600);  // the plot's own proportions stay for "Original"
  dialog->SetFitToPage(false);
  EXPECT_EQ(dialog->PlotImageRect(), FitRect(600, 300, dar));
  // The border style is expected back at bs_Gutter once fit to page is switched off.
  EXPECT_EQ(plot.BorderStyle(), bs_Gutter);  // rendered without it, given back
}

TEST_F(PrintDialogTest, ANewPaperKeepsThePictureOnThePage) {
  pdf->Printer().setPageOrientation(QPageLayout::Portrait);
  plot.SetSize(300, 600);
  dialog->Prepare(&plot);
  const PlotRect page = dialog->PageShapeRect();
  // A 30 x 60 picture is put in the bottom-left corner, where a shorter sheet would leave it off
  // the page unless the dialog moves it.
  dialog->SetPlotImageRect({page.Left, page.Bottom - 60, page.Left + 30, page.Bottom});
  pdf->on_setup = [](QPrinter& printer) {  // same width, much shorter paper
    return printer.setPageSize(QPageSize(QSizeF(210, 120), QPageSize::Millimeter));
  };
  // The setup hook returns what setPageSize returns; the dialog then takes the new page shape and
  // pulls the picture back inside it.
  dialog->btSetPrinterClick();
  const PlotRect shorter = dialog->PageShapeRect();
  const PlotRect image = dialog->PlotImageRect();
  EXPECT_LT(shorter.Height(), page.Height());
  EXPECT_GE(image.Top, shorter.Top);
  EXPECT_LE(image.Bottom, shorter.Bottom);
  EXPECT_LE(image.Right, shorter.Right);
}

TEST_F(PrintDialogTest, ACancelledSetupChangesNothing) {
  dialog->Prepare(&plot);
  const PlotRect page = dialog->PageShapeRect();
  dialog->btSetPrinterClick();  // the script answers "cancel"
  EXPECT_EQ(dialog->PageShapeRect(), page);
}

TEST_F(PrintDialogTest, TheMoverDragsOnlyWithTheLeftButton) {
  dialog->Prepare(&plot);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  QWidget* image = dialog->PlotImage();
  const PlotRect before = dialog->PlotImageRect();
  // A drag with the right button must leave the picture where it is.
  QTest::mousePress(image, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  QTest::mouseMove(image, QPoint(40, 30));
  QTest::mouseRelease(image, Qt::RightButton, Qt::NoModifier, QPoint(40, 30));
  EXPECT_EQ(dialog->PlotImageRect(), before);

  // Far beyond the page: pushed back to its edge.
  TMover& mover = *dialog->Mover();
  // The mover is driven directly with MStart, MMove and MStop; a move 2020 pixels to the left is
  // clamped at the page's left edge, and Top stays because y did not change.
  mover.MStart(Qt::LeftButton, ssLeft, 20, 20);
  mover.MMove(ssLeft, -2000, 20);
  mover.MStop();
  EXPECT_EQ(dialog->PlotImageRect().Left, dialog->PageShapeRect().Left);
  EXPECT_EQ(dialog->PlotImageRect().Top, before.Top);
}

TEST_F(PrintDialogTest, HoveringAnEdgeOffersResizing) {
  dialog->Prepare(&plot);
  QWidget* image = dialog->PlotImage();
  TMover& mover = *dialog->Mover();
  const int w = image->width();
  const int h = image->height();
  // With no shift state held, hovering 6 pixels inside the right edge shows the horizontal resize
  // cursor, 4 above the bottom the vertical one, and the middle the arrow.
  mover.MMove(0, w - 6, h / 2);
  EXPECT_EQ(image->cursor().shape(), Qt::SizeHorCursor);
  mover.MMove(0, w / 2, h - 4);
  EXPECT_EQ(image->cursor().shape(), Qt::SizeVerCursor);
  mover.MMove(0, w / 2, h / 2);
  EXPECT_EQ(image->cursor().shape(), Qt::ArrowCursor);

  mover.MMove(0, w - 2, h / 2);
  // Starting on the right edge is expected to leave the mover in state 2; dragging 40 to the left
  // narrows the picture by 40, and the height follows the aspect ratio.
  mover.MStart(Qt::LeftButton, ssLeft, w - 2, h / 2);
  EXPECT_EQ(mover.State(), 2);
  mover.MMove(ssLeft, w - 2 - 40, h / 2);
  mover.MStop();
  const PlotRect r = dialog->PlotImageRect();
  EXPECT_EQ(r.Width(), w - 40);
  EXPECT_NEAR(static_cast<double>(r.Width()) / r.Height(), static_cast<double>(w) / h, 0.05);
}

TEST_F(PrintDialogTest, TheMouseOverThePictureOffersResizingWithoutAButtonHeld) {
  dialog->Prepare(&plot);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  QWidget* image = dialog->PlotImage();
  // Real mouse events sent to the widget must reach the mover in the same way, with no button
  // pressed.
  QTest::mouseMove(image, QPoint(image->width() - 6, image->height() / 2));
  EXPECT_EQ(image->cursor().shape(), Qt::SizeHorCursor);
  QTest::mouseMove(image, QPoint(image->width() / 2, image->height() - 4));
  EXPECT_EQ(image->cursor().shape(), Qt::SizeVerCursor);

  // From the right edge a drag makes the picture narrower.
  const int w = image->width();
  const QPoint edge(w - 2, image->height() / 2);
  QTest::mouseMove(image, edge);
  QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, edge);
  QTest::mouseMove(image, edge - QPoint(40, 0));
  QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, edge - QPoint(40, 0));
  EXPECT_EQ(dialog->PlotImageRect().Width(), w - 40);
}

TEST_F(PrintDialogTest, PrintsThePlotWhereItLiesOnThePage) {
  dialog->Prepare(&plot);
  const PlotRect page = dialog->PageShapeRect();
  const PlotRect dar = dialog->PrintableRect();
  // The left half of the page, at the plot's proportions.
  dialog->SetPlotImageRect({dar.Left, dar.Top, page.Left + page.Width() / 2 - 2,
                            dar.Top + (page.Width() / 2 - 2 - dar.Left) / 2});
  // The accept is queued on the event loop, so it runs once Execute has opened the dialog modally
  // and then lets it print.
  QTimer::singleShot(0, dialog.get(), &QDialog::accept);
  ASSERT_TRUE(dialog->Execute(&plot));

  const QString file = dir.filePath("plot.pdf");
  ASSERT_TRUE(QFile::exists(file));
  // pdfinfo reports the document title and the page size in points.
  const QString info = RunPdfTool("pdfinfo", {file});
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+TMFPrintDlg.PrnGraphTitle")))
      << info.toStdString();
  const QRegularExpressionMatch size =
      QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  const double page_w = size.captured(1).toDouble();
  // Landscape because Prepare inside Execute chose it for the wide plot.
  EXPECT_GT(page_w, size.captured(2).toDouble());  // landscape

  const QString text = RunPdfTool("pdftotext", {file, "-"});
  EXPECT_TRUE(text.contains("Spannung in V")) << text.toStdString();
  EXPECT_TRUE(text.contains("10"));

  // Every word lies in the left half of the paper.
  const QString boxes = RunPdfTool("pdftotext", {"-bbox", file, "-"});
  // pdftotext -bbox writes one word element per word with its box; only xMin and xMax are
  // captured.
  const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"");
  int words = 0;
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const auto m = it.next();
    // Each word's right end must lie left of the paper's middle, since the picture was placed in
    // the left half.
    EXPECT_LT(m.captured(2).toDouble(), page_w / 2);
    ++words;
  }
  // More than five words shows the labels and caption were actually found.
  EXPECT_GT(words, 5);
}

TEST_F(PrintDialogTest, CancelPrintsNothing) {
  // Rejecting the dialog makes Execute return false, and no PDF file is written.
  QTimer::singleShot(0, dialog.get(), &QDialog::reject);
  EXPECT_FALSE(dialog->Execute(&plot));
  EXPECT_FALSE(QFile::exists(dir.filePath("plot.pdf")));
}

}  // namespace
}  // namespace dravik
