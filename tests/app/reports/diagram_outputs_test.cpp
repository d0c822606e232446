/*
 * Tests the diagram outputs reached through ReportCommands: the enlarged plot that MainDiagram
 * prepares for outputs, the clipboard picture, the printout through TMFPrintDlg and the STC curve
 * text file. The fixture loads the sample measurement, fills a 640 x 420 window plot and builds
 * ReportCommands over them. WindowLook captures the window plot's series and axes so that each
 * test can check that an output left the window as it was. Messages go to CatalogServices and file
 * dialogs to ScriptedPrompts, and both record what was asked so the tests can inspect it.
 */
#include "app/reports/diagram_outputs.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "app/reports/report_commands.h"
#include "measurement/measurement_state.h"
#include "plot/plot_clipboard.h"
#include "plot/print_dialog.h"
#include "report_test_support.h"
#include "support/file_size_limit.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

// Counts the pixels that exactly equal color, visiting every pixel once; anti-aliased shades of
// the color are not counted.
int PixelsOf(const QImage& image, const QColor& color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      n += image.pixelColor(x, y) == color ? 1 : 0;
  }
  return n;
}

class DiagramOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default locale is process-wide. German makes the expected numbers use decimal commas,
    // and TearDown sets it back to C.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(state_.LoadFromFile(kSample, true, true));
    state_.Show_NOCT = state_.Show_Points = state_.Show_Nenn = state_.Show_MPP = true;
    // The NOCT curve is switched on above, but it can only be drawn if the sample allows it;
    // otherwise the clipboard test's magenta check would prove nothing.
    ASSERT_TRUE(state_.NOCTMoeglich);
    plot_.SetSize(640, 420);
    diagram_.CorrectSwitches();
    diagram_.Fill();
    // DataDir is global; the STC dialog is expected to propose this folder, and TearDown clears it
    // so later tests do not see it.
    DataDir = dir_.path();
    ReportContext c;
    c.state = &state_;
    c.diagram = &diagram_;
    c.services = &texts_;
    c.prompts = &prompts_;
    c.data_folder = dir_.filePath("data/");
    commands_ = std::make_unique<ReportCommands>(std::move(c));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    DataDir.clear();
  }

  // What the window's diagram shows, to compare before and after an output.
  QString WindowLook() const {
    QStringList parts;
    for (int i = 0; i < plot_.SeriesCount(); ++i) {
      const auto* line = static_cast<const Tsp_XYLine*>(plot_.Series(i));
      parts << QStringLiteral("%1:%2/%3x%4/%5/%6")
                   .arg(line->Legend())
                   .arg(line->LineAttr()->Width())
                   .arg(line->PointAttr()->HSize())
                   .arg(line->PointAttr()->VSize())
                   .arg(line->PointAttr()->BorderWidth())
                   .arg(line->Count());
    }
    for (const Tsp_Axis* a : {plot_.LeftAxis(), plot_.RightAxis(), plot_.BottomAxis()})
      parts << QStringLiteral("%1..%2 %3").arg(a->Min()).arg(a->Max()).arg(a->AutoMax());
    return parts.join(u' ');
  }

  QTemporaryDir dir_;
  testing::CatalogServices texts_;
  testing::ScriptedPrompts prompts_;
  MeasurementState state_{&texts_};
  Tsp_XYPlot plot_;
  MainDiagram diagram_{plot_, state_, texts_};
  std::unique_ptr<ReportCommands> commands_;
};

TEST_F(DiagramOutputsTest, TheLargePlotIsSetUpForOutputs) {
  plot_.TopAxis()->SetCaption(QStringLiteral("Titel der Bemerkung"));
  // The window's top axis got a title just above, yet the large plot is expected to have none,
  // while the left axis caption is copied.
  diagram_.PrepareLargePlot({});
  const Tsp_XYPlot& large = diagram_.LargePlot();
  EXPECT_EQ(large.Width(), 2048);
  EXPECT_EQ(large.Height(), 930);
  EXPECT_EQ(large.Color(), QColor(Qt::white));
  EXPECT_EQ(large.BorderStyle(), bs_Gutter);
  EXPECT_EQ(large.Font().pixelSize(), 32);
  for (const Tsp_Axis* axis : {large.LeftAxis(), large.RightAxis(), large.BottomAxis()}) {
    EXPECT_EQ(axis->Margin(), 60);
    EXPECT_EQ(axis->LineAttr()->Width(), 3);
    EXPECT_EQ(axis->GridAttr()->Width(), 3);
  }
  EXPECT_EQ(large.TopAxis()->Caption(), QString());  // no title
  EXPECT_EQ(large.LeftAxis()->Caption(), plot_.LeftAxis()->Caption());
  // The large plot holds the output series only while it is prepared; ReleaseLargePlot empties it
  // again, and the reference large still sees the same object.
  EXPECT_EQ(large.SeriesCount(), MainDiagram::kOutputSeries);
  diagram_.ReleaseLargePlot();
  EXPECT_EQ(large.SeriesCount(), 0);
}

TEST_F(DiagramOutputsTest, TheClipboardPictureIsLargeWithoutTheNoctCurve) {
  diagram_.HighlightMeasuredCurve(true);
  // The window is zoomed to 2..9 on the left axis, so WindowLook later shows whether the output
  // restored that range.
  plot_.LeftAxis()->SetMinMax(2, 9);  // zoomed in
  const QString before = WindowLook();
  // The window does show the NOCT curve.
  const QImage window = RenderPlotImage(plot_);
  // Magenta is the colour checked for the NOCT curve: more than 20 such pixels in the window, none
  // in the picture.
  ASSERT_GT(PixelsOf(window, QColor(255, 0, 255)), 20);

  commands_->InZwischenablage1Click();
  const QImage picture = QGuiApplication::clipboard()->image();
  // The picture has the large plot's 2048 x 930 size, not the window's 640 x 420, and more than
  // 1000 of its pixels are red.
  EXPECT_EQ(picture.size(), QSize(2048, 930));
  EXPECT_EQ(PixelsOf(picture, QColor(255, 0, 255)), 0);
  EXPECT_GT(PixelsOf(picture, QColor(255, 0, 0)), 1000);
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
  EXPECT_EQ(WindowLook(), before);
  ASSERT_EQ(texts_.messages.size(), 1u);
  EXPECT_EQ(texts_.messages[0].text, "Diagramm wurde in die Zwischenablage kopiert");
  EXPECT_EQ(texts_.messages[0].type, MsgDlgType::Information);
}

TEST_F(DiagramOutputsTest, ThePrintoutGoesThroughThePlotPrintPreview) {
  const QString pdf = dir_.filePath("diagram.pdf");
  auto printer = std::make_unique<testing::PdfPagePrinter>(pdf);
  TMFPrintDlg dialog(&texts_, std::move(printer));
  commands_->Context().print_dialog = &dialog;
  const QString before = WindowLook();
  int curves_on_large_plot = -1;
  // A zero-delay timer fires only once the dialog's event loop runs, so it samples the large plot
  // while the print dialog is open and then accepts the dialog to print.
  QTimer::singleShot(0, &dialog, [&] {
    curves_on_large_plot = diagram_.LargePlot().SeriesCount();
    dialog.accept();
  });
  commands_->Diagrammdrucken1Click();
  // During the print dialog the large plot held the output series; afterwards it is released and
  // the window is unchanged.
  EXPECT_EQ(curves_on_large_plot, MainDiagram::kOutputSeries);
  EXPECT_EQ(diagram_.LargePlot().SeriesCount(), 0);
  EXPECT_EQ(WindowLook(), before);
  const QString info = testing::RunPdfTool("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
}

TEST_F(DiagramOutputsTest, TheStcFileByteForByte) {
  // Each point is written as voltage with one decimal and then current with two, tab separated,
  // with CRLF line ends. Thus {9.714, 0.0} gives "0,0\t9,71", {9.7, 12.345} gives "12,3\t9,70" and
  // {0.0, 237.66} gives "237,7\t0,00". All 51 points, index 0 to 50, are written, including the
  // zeroed ones between.
  TheoKurveArray curve{};
  curve[0] = {9.714f, 0.0f};
  curve[1] = {9.7f, 12.345f};
  curve[50] = {0.0f, 237.66f};
  QByteArray expected = "   U@STC/V\t   I@STC/A\r\n0,0\t9,71\r\n12,3\t9,70\r\n";
  for (int i = 2; i < 50; ++i)
    expected += "0,0\t0,00\r\n";
  expected += "237,7\t0,00\r\n";
  EXPECT_EQ(StcCurveText(curve, u','), expected);
  // The separator argument only changes the decimal sign; the header stays the same.
  EXPECT_TRUE(StcCurveText(curve, u'.').startsWith("   U@STC/V\t   I@STC/A\r\n0.0\t9.71\r\n"));
}

TEST_F(DiagramOutputsTest, TheStcCommandProposesANameAndWritesTheFile) {
  // Without a current file the dialog proposes "Kennlinie"; without an STC curve all is zero.
  state_.TheoKurve0 = {};
  prompts_.AnswerFiles({dir_.filePath("Kennlinie.TXT")});
  commands_->STCKurveinDateischreiben1Click();
  ASSERT_EQ(prompts_.file_prompts.size(), 1u);
  const FilePrompt& first = prompts_.file_prompts[0];
  EXPECT_EQ(first.kind, FilePrompt::Kind::Save);
  EXPECT_EQ(first.file_name, "Kennlinie");
  EXPECT_EQ(first.default_suffix, "TXT");
  EXPECT_EQ(first.directory, dir_.path());
  EXPECT_EQ(first.caption, "STC-Daten speichern unter");
  QFile file(dir_.filePath("Kennlinie.TXT"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The zeroed curve gives 51 identical rows of 10 bytes after the 23-byte header, 533 bytes in
  // all.
  EXPECT_EQ(bytes.count("0,0\t0,00\r\n"), 51);
  EXPECT_EQ(bytes.size(), 23 + 51 * 10);

  // With a current file its name with ".TXT"; a cancelled dialog writes nothing.
  state_.CurrentFileName = QStringLiteral("/messungen/Beispiel.SUI");
  // An empty answer list acts as a cancelled dialog. The proposed name is taken from the current
  // file without its folder, with the suffix replaced by TXT.
  prompts_.AnswerFiles({});
  commands_->STCKurveinDateischreiben1Click();
  EXPECT_EQ(prompts_.file_prompts[1].file_name, "Beispiel.TXT");
  EXPECT_TRUE(texts_.messages.empty());
}

TEST_F(DiagramOutputsTest, TheStcFileOnAFullDiskKeepsItsOldBytes) {
  const QString path = dir_.filePath("Kennlinie.TXT");
  // The lambda runs one save through the command and reports success as "no message shown",
  // together with the shown messages joined by line breaks; its bool argument is ignored.
  testing::ExpectFullDiskKeepsTheOldFile(path, [&](bool) {
    texts_.messages.clear();
    prompts_.AnswerFiles({path});
    commands_->STCKurveinDateischreiben1Click();
    QStringList shown;
    for (const auto& m : texts_.messages)
      shown << m.text;
    return testing::WriteOutcome{texts_.messages.empty(), shown.join(u'\n')};
  });
}

TEST_F(DiagramOutputsTest, AFailedStcWriteNamesTheFile) {
  // The folder "missing" does not exist, so the write fails. One error message names the path, and
  // no file is left behind.
  const QString path = dir_.filePath("missing/Beispiel.TXT");
  prompts_.AnswerFiles({path});
  commands_->STCKurveinDateischreiben1Click();
  ASSERT_EQ(texts_.messages.size(), 1u);
  EXPECT_TRUE(texts_.messages[0].text.startsWith("Die Datei kann nicht geschrieben werden:\n"));
  EXPECT_TRUE(texts_.messages[0].text.contains(path));
  EXPECT_EQ(texts_.messages[0].type, MsgDlgType::Error);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace dravik
