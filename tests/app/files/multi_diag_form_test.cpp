/*
 * Tests the multi-curve diagram: TMultiDiagLogic loads several SUI files into curves on a given
 * plot and sets the axes. There are also free helpers for series colours and the legend box, and
 * the form that offers print and clipboard output. Curves are numbered from 1, up to 30. Output
 * into a larger diagram moves the curves to another plot and then back, so tests check that each
 * curve ends up on the window's plot again. The print tests install their dialog through the
 * global MFPrintDlg pointer and reset it to null once the form is gone.
 */
#include "app/files/multi_diag_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QTimer>
#include <set>

#include "files_fixture.h"
#include "platform/text_catalog.h"
#include "plot/plot_printer.h"
#include "plot/print_dialog.h"
#include "support/fake_services.h"
#include "support/pdf_tools.h"

namespace dravik {
namespace {

using testing::FakeServices;
using testing::WriteFile;
using testing::WriteSui;

class MultiDiagTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  QDir folder_{dir_.path()};
  FakeServices ui_;
  Tsp_XYPlot plot_;
  // The logic draws onto plot_, so the tests read axis bounds straight from the fixture's plot.
  TMultiDiagLogic logic_{ui_, plot_};
};

// The largest Voc and Isc among all loaded files set the maxima: 41 V gives 45 and 9.1 A gives 10.
// 5.0 V stays at 5, 5.1 V jumps to 10, and a current of 0 still gives 1.
TEST_F(MultiDiagTest, AxesReachTheLargestRoundBounds) {
  const struct {
    std::vector<std::pair<float, float>> files;  // Voc, Isc
    double volts, amperes;
  } cases[] = {
      {{{3.4f, 0.4f}, {41.0f, 9.1f}}, 45, 10},
      {{{4.2f, 1.5f}}, 5, 2},
      {{{5.0f, 2.0f}}, 5, 2},
      {{{5.1f, 0.2f}}, 10, 1},
      {{{0.3f, 0.0f}}, 1, 1},
  };
  for (const auto& c : cases) {
    QStringList files;
    for (const auto& [voc, isc] : c.files) {
      files << WriteSui(folder_, QStringLiteral("v%1.SUI").arg(files.size()),
                        {.voc = voc, .isc = isc});
    }
    // Each case loads its own list on the same logic. The expected bounds show that the earlier
    // files no longer count.
    logic_.Load(files);
    EXPECT_DOUBLE_EQ(plot_.BottomAxis()->Max(), c.volts) << c.files[0].first;
    EXPECT_DOUBLE_EQ(plot_.LeftAxis()->Max(), c.amperes) << c.files[0].first;
    EXPECT_DOUBLE_EQ(plot_.BottomAxis()->Min(), 0);
  }
}

TEST_F(MultiDiagTest, AFileWithoutPointsOrUnreadableOnlyWidensTheAxes) {
  const QString empty = WriteSui(folder_, "empty.SUI", {.voc = 0.5f, .isc = 0.2f, .points = 0});
  const QString text = WriteFile(folder_, "text.SUI", "no measurement");
  logic_.Load({empty, text});
  // Neither the pointless file nor the text file yields an active curve. Still, the 0.5 V and 0.2
  // A of the empty file set both axes to 1.
  EXPECT_FALSE(logic_.Kurve(1).Active());
  EXPECT_FALSE(logic_.Kurve(2).Active());
  EXPECT_FALSE(logic_.AnyCurveShown());
  EXPECT_DOUBLE_EQ(plot_.BottomAxis()->Max(), 1);
  EXPECT_DOUBLE_EQ(plot_.LeftAxis()->Max(), 1);
  ASSERT_EQ(ui_.messages.size(), 1u);  // the reader names the file that is none
  EXPECT_THAT(ui_.messages[0].text.toStdString(), ::testing::HasSubstr("NoKYVOfile"));
}

TEST_F(MultiDiagTest, ThirtyCurvesAtMostEachLabelledWithItsFile) {
  QStringList files;
  for (int i = 0; i < 31; ++i)
    files << WriteSui(folder_, QStringLiteral("f%1.SUI").arg(i));
  logic_.Load(files);
  // Of 31 files, only 30 become curves. The 30th is still active.
  EXPECT_EQ(logic_.AnzKurven(), 30);
  EXPECT_TRUE(logic_.Kurve(30).Active());
  // The legend ends with the file name, and even the longest legend stays within 25 characters.
  EXPECT_EQ(logic_.Kurve(1).Legend().right(6), "f0.SUI");
  EXPECT_LE(logic_.Kurve(30).Legend().size(), 25);
}

TEST(MultiDiagColor, ThirtyDistinctVisibleColours) {
  std::set<QRgb> seen;
  for (int i = 1; i <= 30; ++i) {
    const QColor c = MultiDiagColor(i);
    // The set catches the first repeated colour, and the stream names which series repeated it.
    EXPECT_TRUE(seen.insert(c.rgb()).second) << "series " << i;
    EXPECT_LT(c.lightness(), 200) << "series " << i;  // nothing white or pale on white
  }
  // The colours users know from older diagrams stay.
  EXPECT_EQ(MultiDiagColor(1), QColor(0, 0, 0));
  EXPECT_EQ(MultiDiagColor(14), QColor(255, 0, 0));
  EXPECT_EQ(MultiDiagColor(19), QColor(0, 255, 255));
}

// The field spans 500 by 300 points. With a row height of 14, 20 rows fit and 21 do not; a widest
// entry of 467 fits and 468 does not. No rows means no box at all.
TEST(MultiDiagLegendBox, FitsIntoTheFieldOrIsLeftOut) {
  const PlotRect field{40, 10, 540, 310};
  const struct {
    int rows, widest, h;
    bool fits;
  } cases[] = {
      {0, 100, 14, false},  {3, 100, 14, true},  {20, 100, 14, true},
      {21, 100, 14, false}, {3, 468, 14, false}, {3, 467, 14, true},
  };
  for (const auto& c : cases) {
    const auto box = MultiDiagLegendBox(field, c.rows, c.widest, c.h);
    EXPECT_EQ(box.has_value(), c.fits) << c.rows << " rows, " << c.widest;
    if (box) {
      // A box that fits sits 6 points in from the field's right edge and 6 points down from its
      // top.
      EXPECT_EQ(box->right() + 1, field.Right - 6);
      EXPECT_EQ(box->top(), field.Top + 6);
    }
  }
}

TEST_F(MultiDiagTest, TheClipboardTakesTheLargeDiagram) {
  logic_.Load({WriteSui(folder_, "a.SUI")});
  logic_.Show_Legend = true;
  logic_.CopyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage() || data->hasFormat("image/png"));
  // The confirmation is checked by its catalogue key.
  EXPECT_EQ(ui_.messages.back().text, "TMultiDiagForm.GrafikInClipboard");
  // The copy is drawn on a larger diagram; afterwards the curve must be back on the window's plot.
  EXPECT_EQ(logic_.Kurve(1).Plot(), &plot_);  // back on the window's plot
}

TEST(MultiDiagForm, PrintIsOfferedWhileACurveIsShown) {
  QTemporaryDir dir;
  FakeServices ui;
  TextCatalog texts;
  texts.LoadResources();
  TMFPrintDlg print_dialog(&ui);
  // The forms read the print dialog through this global, so it is set before they are built. It is
  // cleared only after the inner block has destroyed them.
  MFPrintDlg = &print_dialog;
  {
    TMultiDiagForm empty(ui, texts, {});
    // With no files there is nothing to print, so the print button stays disabled.
    EXPECT_FALSE(empty.DruckenBtn->isEnabled());
    TMultiDiagForm one(ui, texts, {testing::WriteSui(QDir(dir.path()), "a.SUI")});
    EXPECT_TRUE(one.DruckenBtn->isEnabled());
    // Toggling points makes the markers of the first curve visible.
    one.Logic().TogglePoints();
    EXPECT_TRUE(one.Logic().Kurve(1).PointAttr()->Visible());
  }
  MFPrintDlg = nullptr;
}

TEST(MultiDiagForm, PrintsTheLargeDiagramWithItsLegend) {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  FakeServices ui;
  TextCatalog texts;
  texts.LoadResources();
  const QString pdf = folder.filePath("print.pdf");
  auto printer = std::make_unique<testing::PdfPagePrinter>(pdf);
  // The setup hook returns false.
  printer->on_setup = [](QPrinter&) { return false; };
  TMFPrintDlg print_dialog(&ui, std::move(printer));
  MFPrintDlg = &print_dialog;
  {
    TMultiDiagForm form(ui, texts,
                        {WriteSui(folder, "Ost.SUI"), WriteSui(folder, "West.SUI", {.voc = 41})});
    form.Logic().Show_Legend = true;
    // The queued accept closes the modal print dialog as soon as Print opens it.
    QTimer::singleShot(0, &print_dialog, &QDialog::accept);
    form.Print();
    // After printing, the curves are back on the form's own plot.
    EXPECT_EQ(form.Logic().Kurve(2).Plot(), &form.Logic().Plot());
  }
  MFPrintDlg = nullptr;
  // The PDF text must name both files in the legend. The 41 V of West.SUI must also raise the
  // voltage axis to 45.
  const QString text = testing::RunPdfTool("pdftotext", {pdf, "-"});
  EXPECT_TRUE(text.contains("Ost.SUI")) << text.toStdString();
  EXPECT_TRUE(text.contains("West.SUI")) << text.toStdString();
  EXPECT_TRUE(text.contains("45")) << text.toStdString();  // the voltage axis reaches 45 V
}

}  // namespace
}  // namespace dravik
