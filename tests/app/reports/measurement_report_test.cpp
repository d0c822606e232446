/*
 * Tests MeasurementReport, which lays out a report page for the loaded sample measurement, either
 * into a ReportDocument through AppendTo or into a preview through ListeDrucken. The fixture fills
 * the window diagram and builds a ReportContext whose lambdas read the remark_ and logo_ members
 * at each call, so a test can change them after the report is built. It also replaces the preview
 * with a counter that records the zoom factor. Results are checked either by writing the document
 * with WriteReportPdf and reading it back with pdfinfo, pdffonts and pdftotext, or by reading the
 * page items' rectangles in millimetres.
 */
#include "app/reports/measurement_report.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/main_window/main_diagram.h"
#include "measurement/defines.h"
#include "measurement/measurement_state.h"
#include "measurement/util.h"
#include "platform/report/report_output.h"
#include "platform/report/report_preview.h"
#include "report_test_support.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");

class MeasurementReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(state_.LoadFromFile(kSample, true, true));
    state_.CurrentFileName = kSample;
    state_.Show_MPP = state_.Show_Nenn = state_.Show_Legend = true;
    plot_.SetSize(640, 420);
    diagram_.CorrectSwitches();
    diagram_.Fill();
    data_ = dir_.filePath("data/");
    // The data folder must exist, because tests put the default logo and the user's Protokoll.xml
    // layout into it.
    ASSERT_TRUE(QDir().mkpath(data_));
    context_.state = &state_;
    context_.diagram = &diagram_;
    context_.services = &texts_;
    context_.prompts = &prompts_;
    // The lambdas capture this, so the report always uses the current remark_ and logo_, not their
    // values when the context was filled.
    context_.remark = [this] { return remark_; };
    context_.report_logo = [this] { return logo_; };
    context_.report_firma = [] { return QStringLiteral("Solar Prüf GmbH"); };
    context_.data_folder = data_;
    // Stands in for showing the preview window: it only counts the calls and records the zoom
    // factor the preview was opened at.
    context_.show_preview = [this](ReportPreview& preview) {
      ++previews_;
      zoom_ = preview.ZoomFactor();
    };
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Writes a solid dark blue BMP of the given pixel size into the temporary folder and returns its
  // path, for use as a logo.
  QString WriteImage(const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
  }
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The logo's place on the page of a report, if it has one.
  std::optional<QRectF> LogoOnPage(MeasurementReport& report) {
    ReportDocument document;
    EXPECT_TRUE(report.AppendTo(document));
    // Only picture items with a non-null image count, so the diagram picture, which the
    // proportions test finds by its draw member, is skipped and the first raster picture is taken
    // as the logo.
    for (const PageItem& item : document.Pages().front().items) {
      if (item.kind == PageItem::Kind::Picture && !item.picture->image.isNull()) return item.rect;
    }
    return std::nullopt;
  }

  QTemporaryDir dir_;
  QString data_;
  testing::CatalogServices texts_;
  testing::ScriptedPrompts prompts_;
  MeasurementState state_{&texts_};
  Tsp_XYPlot plot_;
  MainDiagram diagram_{plot_, state_, texts_};
  ReportContext context_;
  QString remark_ = QStringLiteral("a <b> & c\nzweite Zeile");
  QString logo_;
  int previews_ = 0;
  double zoom_ = 0;
};

TEST_F(MeasurementReportTest, ThePdfHoldsOnePageWithTheValuesAndTextsAsTyped) {
  MeasurementReport report(context_);
  ReportDocument document;
  // Each AppendTo adds one more page to the same document, so three calls must give a three-page
  // PDF.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(report.AppendTo(document));
  const QString pdf = dir_.filePath("report.pdf");
  QString error;
  ASSERT_TRUE(WriteReportPdf(document, pdf, error)) << error.toStdString();

  const QString info = testing::RunPdfTool("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
  // The XMP metadata must carry a pdfaid:part entry, which marks the file as PDF/A.
  EXPECT_TRUE(testing::RunPdfTool("pdfinfo", {"-meta", pdf}).contains("pdfaid:part"));
  const QStringList fonts = testing::RunPdfTool("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_GT(fonts.size(), 2);
  // The first two lines of pdffonts output are its header. On every font line the emb column must
  // read yes, followed by the sub and uni columns, the object number and the generation.
  for (const QString& line : fonts.mid(2)) {
    EXPECT_TRUE(
        line.contains(QRegularExpression("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
        << line.toStdString();
  }
  const QString text = testing::PdfText(pdf);
  for (const char* expected :
       {"Protokoll KYVO-Leistungsmessung", "1710,1 Wp", "-5,0 %", "-71 W", "0,72",
        "Sonnenhof Müller", "a <b> & c", "zweite Zeile", "Solar Prüf GmbH", "Seite 1",
        "SimSolar SM-300 (SimSolar)", "Werte bei STC"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
  // Every appended report numbers its own page as page 1, so the text appears once per page.
  EXPECT_EQ(text.count("Seite 1"), 3);
  // The remark's angle brackets and ampersand must appear literally, not be taken as markup.
  EXPECT_FALSE(text.contains("?\n")) << "a variable without an answer";
}

// The whole text of a PDF without its blanks and line breaks: a value wrapped onto more lines
// is found as typed. Drawn in order, a box's lines follow each other.
QString PdfTextWithoutBlanks(const QString& pdf) {
  QString text = testing::RunPdfTool("pdftotext", {"-raw", pdf, "-"});
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return text;
}

// Strips the expected value the same way as the PDF text, so a value that wraps across lines still
// matches.
QString WithoutBlanks(QString text) {
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return text;
}

TEST_F(MeasurementReportTest, EveryTextAtItsCapacityPrintsWholeOnOnePage) {
  struct Case {
    const char* what;
    int language;
    QString customer, plant, part, module, maker, sensor, serial, remark;
  };
  const QString words = QStringLiteral(
      "Messung nach Reinigung der Module; Verschattung durch Schornstein am Nachmittag, "
      "Stecker MC4 an Strang 3 ersetzt, Einstrahlung schwankend wegen Wolken, Kabel geprüft "
      "und Isolationswiderstand gemessen, Wechselrichter aus, Sicherungen gezogen, Messung "
      "wiederholt, Ergebnis notiert. ");
  // Each field is filled to the longest text the record accepts, and the remark to 255 characters.
  // One case uses German words, one uses wide letters in English, and one uses a remark made of
  // short lines with line breaks.
  const Case cases[] = {
      {"German, words", kLanguageGerman,
       QStringLiteral("Wohnungsbaugenossenschaft Freiburg-Süd eG, Haus 12"),
       QStringLiteral("Photovoltaikanlage Gewerbepark Am Mühlbach Ost II"),
       QStringLiteral("Dachfläche Nord-West, Strang 12 bis 17, Reihe 4"),
       QStringLiteral("Monokristallines Hochleistungsmodul 400"),
       QStringLiteral("Sonnenstromwerke Bayern A"), QStringLiteral("Referenzzelle Süd 12"),
       QStringLiteral("KY4-2026-00815"), words.left(255)},
      {"English, wide letters", kLanguageEnglish, QString(50, u'W'), QString(50, u'M'),
       QString(50, u'W'), QString(40, u'W'), QString(25, u'M'), QString(20, u'W'),
       QString(14, u'W'), (QStringLiteral("WWWWWWW MMMMMMMM ").repeated(16)).left(255)},
      {"German, a remark of short lines", kLanguageGerman,
       QStringLiteral("Wohnungsbaugenossenschaft Freiburg-Süd eG, Haus 12"),
       QStringLiteral("Photovoltaikanlage Gewerbepark Am Mühlbach Ost II"),
       QStringLiteral("Dachfläche Nord-West, Strang 12 bis 17, Reihe 4"),
       QStringLiteral("Monokristallines Hochleistungsmodul 400"),
       QStringLiteral("Sonnenstromwerke Bayern A"), QStringLiteral("Referenzzelle Süd 12"),
       QStringLiteral("KY4-2026-00815"),
       QStringLiteral("Strang 4: Stecker geprüft, Kabel in Ordnung\n").repeated(7).left(255)},
  };
  int n = 0;
  for (const Case& c : cases) {
    texts_.catalog.SetLanguage(c.language);
    MessDatenTyp02& m = state_.MessDaten02;
    m.Kunde.SetText(c.customer);
    m.Anlage.SetText(c.plant);
    m.Teil.SetText(c.part);
    m.ModSens.Modul.mName.SetText(c.module);
    m.ModSens.Modul.mHerst.SetText(c.maker);
    m.ModSens.SensorName.SetText(c.sensor);
    m.Geraet.SerienNr.SetText(c.serial);
    // Reading the text back unchanged shows that the record stored it whole, so any loss later
    // would come from the layout.
    ASSERT_EQ(m.Kunde.Text(), c.customer) << c.what << ": not at the record's capacity";
    ASSERT_EQ(m.Anlage.Text(), c.plant) << c.what;
    ASSERT_EQ(m.Teil.Text(), c.part) << c.what;
    ASSERT_EQ(m.ModSens.Modul.mName.Text(), c.module) << c.what;
    ASSERT_EQ(m.ModSens.Modul.mHerst.Text(), c.maker) << c.what;
    ASSERT_EQ(m.ModSens.SensorName.Text(), c.sensor) << c.what;
    ASSERT_EQ(m.Geraet.SerienNr.Text(), c.serial) << c.what;
    ASSERT_EQ(c.remark.size(), 255) << c.what;
    remark_ = c.remark;
    // The folder is "/messdaten/" (11 characters) plus 20 characters of the plant name and a
    // slash, 32 in all. The name part is cut to 80 - 32 - 4 = 44 characters, and ".SUI" brings the
    // path to exactly 80. ShortenFileName(80, ...) is then expected to return all 80 characters.
    const QString folder = QStringLiteral("/messdaten/") + c.plant.left(20) + u'/';
    state_.CurrentFileName =
        folder + (c.customer + u' ' + c.part).left(80 - folder.size() - 4) + QStringLiteral(".SUI");
    const QString file = ShortenFileName(80, state_.CurrentFileName);
    ASSERT_EQ(file.size(), 80) << c.what;

    MeasurementReport report(context_);
    ReportDocument document;
    ASSERT_TRUE(report.AppendTo(document)) << c.what;
    const QString pdf = dir_.filePath(QStringLiteral("full-%1.pdf").arg(++n));
    QString error;
    ASSERT_TRUE(WriteReportPdf(document, pdf, error)) << error.toStdString();
    const QString info = testing::RunPdfTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << c.what;
    const QString text = PdfTextWithoutBlanks(pdf);
    for (const QString& value : {c.customer, c.plant, c.part, c.module + " (" + c.maker + ")",
                                 c.sensor, c.serial, file, c.remark}) {
      EXPECT_TRUE(text.contains(WithoutBlanks(value))) << c.what << ": " << value.toStdString();
    }
    EXPECT_TRUE(text.contains(QString::fromUtf8("SolarPrüfGmbH"))) << c.what << ": the footer";
    // No two lines of text overlap.
    std::vector<QRectF> lines;
    for (const PageItem& item : document.Pages().front().items) {
      if (item.kind == PageItem::Kind::Text) lines.push_back(item.rect);
    }
    // Every pair of text rectangles is compared. One rectangle of each pair is shrunk by 0.05 on
    // each side, so lines that only touch do not count as overlapping.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        EXPECT_FALSE(lines[i].adjusted(0.05, 0.05, -0.05, -0.05).intersects(lines[j]))
            << c.what << ": lines " << i << " and " << j << " overlap";
      }
    }
  }
}

TEST_F(MeasurementReportTest, TheCommandShowsThePreviewAt100PercentAndLeavesTheWindowAlone) {
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  state_.Show_Points = true;
  diagram_.Fill();
  diagram_.HighlightMeasuredCurve(true);
  plot_.BottomAxis()->SetMinMax(10, 100);  // zoomed in
  const Tsp_XYLine& measured = diagram_.Series(MainDiagram::kMeasured);
  const Tsp_XYLine& nominal = diagram_.Series(MainDiagram::kNominal);
  MeasurementReport report(context_);
  // Builds the report and passes the preview to show_preview, which the fixture counts; the checks
  // after it show the window diagram and clipboard untouched.
  report.ListeDrucken();
  EXPECT_EQ(previews_, 1);
  EXPECT_DOUBLE_EQ(zoom_, 1.0);
  // Making the report must not go through the clipboard: the text placed there beforehand is still
  // there.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  // The window's highlight, point sizes, line widths and the zoom to 10..100 on the bottom axis
  // all survive making the report.
  EXPECT_EQ(measured.LineAttr()->Width(), 5);
  EXPECT_EQ(measured.PointAttr()->HSize(), 5);
  EXPECT_EQ(nominal.PointAttr()->HSize(), 3);
  EXPECT_EQ(nominal.PointAttr()->VSize(), 3);
  EXPECT_EQ(nominal.LineAttr()->Width(), 2);
  EXPECT_EQ(plot_.BottomAxis()->Min(), 10);
  EXPECT_EQ(plot_.BottomAxis()->Max(), 100);
  ASSERT_EQ(plot_.SeriesCount(), MainDiagram::kSeriesCount);
  // Window series i is diagram series i + 1, the same offset the diagram was filled with, and the
  // large plot is left empty.
  for (int i = 0; i < MainDiagram::kSeriesCount; ++i)
    EXPECT_EQ(plot_.Series(i), &diagram_.Series(i + 1));
  EXPECT_EQ(diagram_.LargePlot().SeriesCount(), 0);
}

TEST_F(MeasurementReportTest, TheDiagramKeepsItsProportionsInItsFrame) {
  MeasurementReport report(context_);
  ReportDocument document;
  ASSERT_TRUE(report.AppendTo(document));
  std::vector<QRectF> vectors;
  for (const PageItem& item : document.Pages().front().items) {
    if (item.kind == PageItem::Kind::Picture && item.picture->draw) vectors.push_back(item.rect);
  }
  ASSERT_EQ(vectors.size(), 1u);
  // The diagram frame starts 10.6 mm right of the 22 mm margin and 30.2 mm below the 5 mm top:
  // 155.6 x 70.7 mm at (32.6, 35.2). The picture keeps the 2048 : 930 ratio, about 2.2022. At the
  // full width of 155.6 its height is about 70.66, which fits in 70.7, so it fills the width and
  // starts at the frame's left edge.
  const QRectF frame(22 + 10.6, 5 + 30.2, 155.6, 70.7);
  EXPECT_NEAR(vectors[0].width() / vectors[0].height(), 2048.0 / 930.0, 1e-9);
  EXPECT_TRUE(frame.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(vectors[0]));
  EXPECT_NEAR(vectors[0].left(), frame.left(), 1e-9);
}

TEST_F(MeasurementReportTest, PrintingFromThePreviewClosesIt) {
  testing::PdfPagePrinter printer(dir_.filePath("printed.pdf"));
  context_.printer = &printer;
  bool closed = false;
  // This preview is really shown and then printed to the PDF printer; printing must hide it, and
  // the printed file must hold the report's values.
  context_.show_preview = [&closed](ReportPreview& preview) {
    preview.show();
    EXPECT_TRUE(preview.PrintClick());
    closed = !preview.isVisible();
  };
  MeasurementReport report(context_);
  report.ListeDrucken();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(testing::PdfText(dir_.filePath("printed.pdf")).contains("1710,1 Wp"));
}

TEST_F(MeasurementReportTest, TheLogoIsPlacedFromTheLeftMargin) {
  MeasurementReport report(context_);
  struct Case {
    const char* what;
    QSize pixels;
    QRectF expected;  // on the page: the left margin is 22 mm
  };
  // The logo is right-aligned at 200 mm, no higher than 22.5 mm and no wider than 178 mm. A 4 : 1
  // image is 90 x 22.5 at 110, and a square is 22.5 x 22.5 at 177.5. A 20 : 1 image would be 450
  // wide at full height, so its width is capped at 178 and its height becomes 178 / 20 = 8.9.
  const Case cases[] = {
      {"4 x 1 cm", {400, 100}, {22 + 88, 5, 90, 22.5}},
      {"square", {100, 100}, {22 + 155.5, 5, 22.5, 22.5}},
      {"20 x 1 cm stays on the page", {2000, 100}, {22, 5, 178, 8.9}},
  };
  for (const Case& c : cases) {
    logo_ = WriteImage(QStringLiteral("logo.bmp"), c.pixels);
    const std::optional<QRectF> r = LogoOnPage(report);
    ASSERT_TRUE(r) << c.what;
    EXPECT_NEAR(r->left(), c.expected.left(), 1e-6) << c.what;
    EXPECT_NEAR(r->top(), c.expected.top(), 1e-6) << c.what;
    EXPECT_NEAR(r->width(), c.expected.width(), 1e-6) << c.what;
    EXPECT_NEAR(r->height(), c.expected.height(), 1e-6) << c.what;
    EXPECT_NEAR(r->right(), 200, 1e-6) << c.what;
  }
}

TEST_F(MeasurementReportTest, TheLogoFileInAnyLetterCaseOrNone) {
  MeasurementReport report(context_);
  // The default logo, named in another letter case: in the layout's frame.
  WriteImage(QStringLiteral("data/REPORT-LOGO.BMP"), {400, 100});
  logo_.clear();
  std::optional<QRectF> r = LogoOnPage(report);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->width(), 45, 1e-6);
  EXPECT_NEAR(r->right(), 22 + 178, 1e-6);
  // The configured name differs from the file on disk only in letter case, and it is still found,
  // both for the page and by CheckLogoExists.
  logo_ = data_ + QStringLiteral("Report-Logo.BMP");  // the settings' default
  ASSERT_TRUE(LogoOnPage(report));
  EXPECT_TRUE(report.CheckLogoExists());

  logo_ = dir_.filePath("missing.bmp");
  EXPECT_FALSE(LogoOnPage(report));
  // AppendTo with the built-in layout leaves out a missing logo silently. Only CheckLogoExists
  // adds the one warning.
  EXPECT_TRUE(texts_.messages.empty());  // the built-in layout warns of nothing
  EXPECT_FALSE(report.CheckLogoExists());
  ASSERT_EQ(texts_.messages.size(), 1u);
  EXPECT_EQ(texts_.messages[0].text, "Firmen-Logo für Bericht nicht gefunden!");

  // A file that exists but holds no image data gives no logo picture either.
  logo_ = dir_.filePath("garbage.bmp");
  WriteFile(logo_, "no picture at all");
  EXPECT_FALSE(LogoOnPage(report));
}

TEST_F(MeasurementReportTest, TheUsersLayoutIsUsedAndKeptForTheRun) {
  const QString path = data_ + "Protokoll.xml";
  WriteFile(path, R"(<report title="Eigener Bericht"><band kind="master" height="10">
    <text x="0" y="0" width="100" height="5">Eigen: [Ppk] [KUNDENAME]</text></band></report>)");
  logo_ = dir_.filePath("missing.bmp");
  MeasurementReport report(context_);
  // A Protokoll.xml in the data folder is picked up as the user's layout when the report is
  // constructed.
  EXPECT_EQ(report.UserLayoutPath(), path);
  ReportDocument first;
  ASSERT_TRUE(report.AppendTo(first));
  // The placeholders [Ppk] and [KUNDENAME] are replaced by the measurement's formatted power and
  // customer name.
  EXPECT_EQ(first.PageText(0), "Eigen: 1710,1 Wp Sonnenhof Müller");
  // A missing logo is told before a report from the user's layout, which is made all the same.
  ASSERT_EQ(texts_.messages.size(), 1u);
  EXPECT_EQ(texts_.messages[0].text, "Firmen-Logo für Bericht nicht gefunden!");

  // After the file is deleted, the second report still comes out of the user's layout, so the
  // layout read first is kept for the report object's life.
  ASSERT_TRUE(QFile::remove(path));
  ReportDocument second;
  ASSERT_TRUE(report.AppendTo(second));
  EXPECT_EQ(second.PageText(0), "Eigen: 1710,1 Wp Sonnenhof Müller");
  EXPECT_TRUE(report.UsesUserLayout());
}

TEST_F(MeasurementReportTest, ABrokenUserLayoutIsReportedAndShowsNoPreview) {
  const QString path = data_ + "Protokoll.xml";
  // The third line of this layout holds an element the reader does not accept.
  WriteFile(path, "<report>\n<band kind=\"child\" height=\"5\">\n<circle/>\n</band></report>");
  MeasurementReport report(context_);
  report.ListeDrucken();
  EXPECT_EQ(previews_, 0);
  ASSERT_EQ(texts_.messages.size(), 1u);
  const QString text = texts_.messages[0].text;
  EXPECT_TRUE(text.startsWith("Kann Protokoll nicht erzeugen!\n")) << text.toStdString();
  // The error names the layout file and the line of the offending element, in the form path:line:
  // message.
  EXPECT_TRUE(text.contains(path + ":3: unknown element <circle>")) << text.toStdString();
  EXPECT_EQ(texts_.messages[0].type, MsgDlgType::Error);
}

TEST(ReportPdfName, ProposesTheMeasurementsNameOrTheDataFolder) {
  // DataDir is global, so its value is saved here and restored at the end for other tests.
  const QString kept = DataDir;
  DataDir = QStringLiteral("/data/messungen");
  // With a measurement file, the proposal is the same path with its suffix replaced by pdf.
  EXPECT_EQ(ReportPdfName(QStringLiteral("/m/Dach Nord.SUI")), "/m/Dach Nord.pdf");
  // Without a file, the data folder is proposed with a trailing slash, or nothing when no data
  // folder is set.
  EXPECT_EQ(ReportPdfName(QString()), "/data/messungen/");
  DataDir.clear();
  EXPECT_EQ(ReportPdfName(QString()), QString());
  DataDir = kept;
}

}  // namespace
}  // namespace dravik
