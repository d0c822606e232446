/*
 * Tests ReportDocument, which lays a ReportLayout read from XML out onto A4 pages of ReportPage
 * items, with positions in millimetres from the page's top left. Append fills the bands in order
 * from ReportCallbacks that answer placeholders, pictures and tables, breaks pages with a footer
 * on each and numbers the pages of each appended report from 1. Find and PageText query the
 * result, and WriteReportPdf and PrintReport render it.
 */
#include "platform/report/report_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/report/report_layout.h"
#include "platform/report/report_output.h"
#include "support/pdf_tools.h"

namespace dravik {
namespace {

using testing::PdfText;
using testing::RunPdfTool;

// The margins leave a body 178 wide (210 − 22 − 10) and 287 high (297 − 5 − 5); the bands are
// title, master, a splittable growing child and a footer, and each bracketed name is sent to
// callbacks_.value.
const QByteArray kLayout =
    R"(<report title="Probe" margin-left="22" margin-right="10" margin-top="5" margin-bottom="5">
<band kind="title" height="30">
  <picture name="Logo" x="133" y="0" width="45" height="22.5" align="right"/>
  <text x="0" y="24" width="178" height="6" size="14" bold="true" align="center">[Titel]</text>
</band>
<band kind="master" height="12">
  <rule x="0" y="0" width="178"/>
  <text x="0" y="1" width="178" height="5">[Kunde]: [KUNDENAME]</text>
  <text x="0" y="6" width="60" height="5" align="right">[Wert]</text>
</band>
<band kind="child" height="6" split="true">
  <text x="0" y="0" width="178" height="5" grow="true">[Beschreib]: [Bemerkung]</text>
</band>
<band kind="footer" height="8">
  <rule x="0" y="0" width="178"/>
  <text x="0" y="1" width="80" height="5">[DatumStr]: [DATE]</text>
  <text x="98" y="1" width="80" height="5" align="right">[SeiteStr] [PAGE#]</text>
</band>
</report>
)";

class ReportDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(ReadReportLayout(kLayout, QStringLiteral("probe.xml"), layout_, error))
        << error.toStdString();
    values_ = {
        {"Titel", "Messbericht"}, {"Kunde", "Kunde"},         {"KUNDENAME", "Sonnenhof Müller"},
        {"Wert", "1710,1 Wp"},    {"Beschreib", "Bemerkung"}, {"Bemerkung", "a <b> & c"},
        {"DatumStr", "Datum"},    {"SeiteStr", "Seite"}};
    // Any name not in values_ comes back as ?, so an unanswered placeholder shows in the text.
    callbacks_.value = [this](const QString& name) -> ReportValue {
      return values_.value(name, QStringLiteral("?"));
    };
  }

  ReportDocument Make() {
    ReportDocument document;
    // The fixed date lets the footer date be predicted.
    document.Append(layout_, callbacks_, QDate(2026, 3, 4));
    return document;
  }

  ReportLayout layout_;
  QHash<QString, QString> values_;
  ReportCallbacks callbacks_;
};

TEST_F(ReportDocumentTest, PlaceholdersAreAnsweredAsPlainText) {
  values_["Bemerkung"] = QStringLiteral("a <b> & c [Titel]\r\nzweite Zeile");
  const ReportDocument document = Make();
  ASSERT_EQ(document.PageCount(), 1);
  EXPECT_EQ(document.Title(), "Probe");
  // PageText gives one line per text line, so the value's own CRLF gives two lines.
  const QStringList lines = document.PageText(0).split(u'\n');
  EXPECT_TRUE(lines.contains("Messbericht"));
  EXPECT_TRUE(lines.contains("Kunde: Sonnenhof Müller"));
  // A value is never read as markup nor looked up again; its line breaks stay.
  EXPECT_TRUE(lines.contains("Bemerkung: a <b> & c [Titel]"));
  EXPECT_TRUE(lines.contains("zweite Zeile"));
  EXPECT_TRUE(lines.contains("Seite 1"));
  // The date is expected in the default locale's short format.
  EXPECT_TRUE(lines.contains(QStringLiteral("Datum: ") +
                             QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat)));
}

TEST_F(ReportDocumentTest, TextsAreAlignedInTheirBoxes) {
  const ReportDocument document = Make();
  const auto find = [&](const QString& text) {
    const auto found = document.Find(0, text);
    // A text that is not found gives an empty rect, which fails the checks below instead of being
    // dereferenced.
    return found.empty() ? QRectF() : found.front()->rect;
  };
  // The band's left edge is the left margin.
  EXPECT_NEAR(find("Sonnenhof").left(), 22, 1e-9);
  // Right-aligned in its box 60 wide at x 0, so it ends at 22 + 60; the page number ends at the
  // right margin, 210 − 10 = 200.
  EXPECT_NEAR(find("1710,1").right(), 22 + 60, 1e-6);
  EXPECT_NEAR(find("Seite 1").right(), 200, 1e-6);
  const QRectF title = find("Messbericht");
  // Centred in the box 178 wide: 22 + 178 / 2.
  EXPECT_NEAR(title.center().x(), 22 + 89, 1e-6);
  // The footer sits at the bottom of the body: top margin + 287 - 8.
  EXPECT_NEAR(find("Seite 1").top(), 5 + 287 - 8 + 1, 1e-9);
}

TEST_F(ReportDocumentTest, AGrowingTextSplitsAcrossPagesWithAFooterOnEach) {
  QStringList remark;
  for (int i = 1; i <= 120; ++i)
    remark.append(QStringLiteral("Zeile %1").arg(i));
  values_["Bemerkung"] = remark.join(u'\n');
  const ReportDocument document = Make();
  // At the default size the 120 lines need a second page, and the child band may split because
  // split is true.
  ASSERT_EQ(document.PageCount(), 2);
  EXPECT_FALSE(document.Find(0, "Seite 1").empty());
  EXPECT_FALSE(document.Find(1, "Seite 2").empty());
  EXPECT_TRUE(document.Find(1, "Messbericht").empty());  // the title band only once
  // Every line once, none hidden under the footer.
  int seen = 0;
  for (int page = 0; page < 2; ++page) {
    for (const PageItem* item : document.Find(page, "Zeile ")) {
      ++seen;
      // The footer's top is 5 + 287 − 8 = 284, the lowest point a continued line may reach.
      EXPECT_LE(item->rect.bottom(), 5 + 287 - 8 + 1e-6) << item->text.toStdString();
    }
  }
  EXPECT_EQ(seen, 120);
  EXPECT_FALSE(document.Find(1, "Zeile 120").empty());
  // On page 2 the continued text still starts at the left margin.
  EXPECT_NEAR(document.Find(1, "Zeile 120").front()->rect.left(), 22, 1e-9);
}

TEST_F(ReportDocumentTest, ABandThatMayNotSplitStartsANewPage) {
  QStringList remark;
  for (int i = 1; i <= 40; ++i)
    remark.append(QStringLiteral("Zeile %1").arg(i));
  values_["Bemerkung"] = remark.join(u'\n');
  // bands[2] is the child band; with split off and a master 240 high filling most of page 1, all
  // 40 lines must move on together.
  layout_.bands[2].split = false;
  layout_.bands[1].height = 240;
  const ReportDocument document = Make();
  ASSERT_EQ(document.PageCount(), 2);
  // Nothing of the child stays on page 1, and on page 2 it starts at the top margin, since the
  // title band is not repeated.
  EXPECT_TRUE(document.Find(0, "Zeile").empty());
  EXPECT_FALSE(document.Find(1, "Zeile 1").empty());
  EXPECT_NEAR(document.Find(1, "Bemerkung").front()->rect.top(), 5, 1e-9);
}

TEST_F(ReportDocumentTest, WhatLiesBelowAGrownTextMovesDownByAsMuch) {
  const QByteArray xml = R"(<report margin-left="20" margin-top="10">
<band kind="master" height="20">
  <text x="0" y="0" width="40" height="5" grow="true">[Links]</text>
  <text x="50" y="0" width="40" height="5" grow="true">[Rechts]</text>
  <rule x="0" y="5" width="90"/>
  <text x="0" y="5.5" width="40" height="5">[Unten]</text>
  <text x="100" y="2" width="40" height="5">[Daneben]</text>
</band>
<band kind="child" height="5"><text x="0" y="0" width="40" height="5">[Danach]</text></band>
</report>)";
  QString error;
  ASSERT_TRUE(ReadReportLayout(xml, QStringLiteral("probe.xml"), layout_, error))
      << error.toStdString();
  const QString long_text = QStringLiteral("ein Wert, der in vierzig Millimetern nicht Platz hat");
  struct Case {
    const char* what;
    QString left, right;
  };
  for (const Case& c : {Case{"short", "kurz", "kurz"}, Case{"left grows", long_text, "kurz"},
                        Case{"right grows", "kurz", long_text + u' ' + long_text}}) {
    values_ = {{"Links", c.left},
               {"Rechts", c.right},
               {"Unten", "unten"},
               {"Daneben", "neben"},
               {"Danach", "danach"}};
    const ReportDocument document = Make();
    ASSERT_EQ(document.PageCount(), 1) << c.what;
    double lowest = 0;  // of the two growing texts
    for (const PageItem& item : document.Pages().front().items) {
      if (item.kind == PageItem::Kind::Text && item.text != u"unten" && item.text != u"neben" &&
          item.text != u"danach") {
        lowest = std::max(lowest, item.rect.bottom());
      }
    }
    // Growth is the lower bottom of the two growing texts minus their nominal bottom, top margin
    // 10 + height 5; short texts give 0.
    const double grown = std::max(0.0, lowest - (10 + 5));
    ASSERT_EQ(document.Find(0, "unten").size(), 1u) << c.what;
    // Unten starts below the growing texts and moves down by the growth; Daneben starts at y 2,
    // above their nominal bottom, and stays; the next band, from 10 + 20, moves too.
    EXPECT_NEAR(document.Find(0, "unten").front()->rect.top(), 10 + 5.5 + grown, 1e-9) << c.what;
    EXPECT_NEAR(document.Find(0, "neben").front()->rect.top(), 10 + 2, 1e-9) << c.what;
    EXPECT_NEAR(document.Find(0, "danach").front()->rect.top(), 10 + 20 + grown, 1e-9) << c.what;
    for (const PageItem& item : document.Pages().front().items) {
      if (item.kind == PageItem::Kind::Line) {
        // The rule at y 5 lies below the growing texts and moves with them.
        EXPECT_NEAR(item.rect.top(), 10 + 5 + grown, 1e-9) << c.what;
      }
    }
    if (c.left != u"kurz" || c.right != u"kurz") {
      EXPECT_GT(grown, 2) << c.what;
    }
  }
}

TEST_F(ReportDocumentTest, TextsWithASmallestSizeAreSetSmallerToStayOnThePage) {
  QStringList remark;
  for (int i = 1; i <= 70; ++i)
    remark.append(QStringLiteral("Zeile %1").arg(i));
  values_["Bemerkung"] = remark.join(u'\n');
  // 70 lines of 9 points do not fit below the title; of 6 points they do.
  ASSERT_EQ(Make().PageCount(), 2);
  // elements[0] of the child band is the growing remark text; a smallest size lets it shrink
  // instead of breaking the page.
  layout_.bands[2].elements[0].min_size_pt = 6;
  ReportDocument document = Make();
  ASSERT_EQ(document.PageCount(), 1);
  const std::vector<const PageItem*> lines = document.Find(0, "Zeile ");
  EXPECT_EQ(lines.size(), 70u);
  for (const PageItem* item : lines) {
    // Smaller than its style, but not under 6 points: 6 × 25.4 / 72 times 100 rounds to 212, and
    // one less allows for rounding.
    EXPECT_LT(item->font.pixelSize(), ReportFont(layout_.bands[2].elements[0].style).pixelSize());
    EXPECT_GE(item->font.pixelSize(), std::lround(6 * 25.4 / 72 * 100) - 1);
    EXPECT_LE(item->rect.bottom(), 5 + 287 - 8 + 1e-6);
  }
  const PageItem* master = document.Find(0, "Sonnenhof").front();
  // Only the text with a smallest size shrinks; the master's text keeps its style's size.
  EXPECT_EQ(master->font.pixelSize(), ReportFont(layout_.bands[1].elements[1].style).pixelSize());

  // What does not fit even at the smallest size goes on as it was, on the next page.
  for (int i = 71; i <= 120; ++i)
    remark.append(QStringLiteral("Zeile %1").arg(i));
  values_["Bemerkung"] = remark.join(u'\n');
  document = Make();
  ASSERT_EQ(document.PageCount(), 2);
  // When even 6 points cannot hold all 120 lines, the text keeps its normal size and splits, as it
  // does without a smallest size.
  EXPECT_EQ(document.Find(0, "Zeile 1").front()->font.pixelSize(),
            ReportFont(layout_.bands[2].elements[0].style).pixelSize());
}

TEST_F(ReportDocumentTest, AppendedReportsNumberTheirOwnPages) {
  ReportDocument document;
  for (int i = 0; i < 3; ++i)
    document.Append(layout_, callbacks_);
  ASSERT_EQ(document.PageCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(document.Find(i, "Seite 1").empty());
}

TEST_F(ReportDocumentTest, PicturesKeepTheirProportionsAndMayBePlacedByTheReport) {
  struct Case {
    QSize image;
    std::optional<QRectF> rect;
    QRectF expected;
  };
  // The frame is 45 by 22.5 at x 133: a 4:1 image fits the width and is 11.25 high, a square one
  // fits the height and, right-aligned, starts at 133 + 45 − 22.5 = 155.5; a rect from the
  // callback is used as given, shifted by the margins.
  const Case cases[] = {
      {{400, 100}, std::nullopt, {22 + 133, 5, 45, 11.25}},  // right-aligned in its frame
      {{100, 100}, std::nullopt, {22 + 155.5, 5, 22.5, 22.5}},
      {{400, 100}, QRectF(88, 0, 90, 22.5), {22 + 88, 5, 90, 22.5}},
  };
  for (const Case& c : cases) {
    callbacks_.picture = [&c](const QString& name,
                              const QRectF& frame) -> std::optional<ReportPicture> {
      EXPECT_EQ(name, "Logo");
      // The callback gets the frame in band coordinates, without the margins.
      EXPECT_EQ(frame, QRectF(133, 0, 45, 22.5));
      ReportPicture picture;
      // Only the image's proportions count here, so its pixels are plain red.
      picture.image = QImage(c.image, QImage::Format_RGB32);
      picture.image.fill(Qt::red);
      picture.rect = c.rect;
      return picture;
    };
    const ReportDocument document = Make();
    const ReportPage& page = document.Pages().front();
    const auto it = std::find_if(page.items.begin(), page.items.end(), [](const PageItem& i) {
      return i.kind == PageItem::Kind::Picture;
    });
    ASSERT_NE(it, page.items.end());
    EXPECT_NEAR(it->rect.left(), c.expected.left(), 1e-9);
    EXPECT_NEAR(it->rect.top(), c.expected.top(), 1e-9);
    EXPECT_NEAR(it->rect.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(it->rect.height(), c.expected.height(), 1e-9);
  }
}

TEST(ReportTable, CellsAreFramedAndRowsGrowWithTheirText) {
  ReportLayout layout;
  QString error;
  ASSERT_TRUE(ReadReportLayout(R"(<report><band kind="master" height="1">
    <table name="Cross1" x="0" y="2" columns="20 30" align="right"/></band></report>)",
                               QStringLiteral("t.xml"), layout, error))
      << error.toStdString();
  ReportCallbacks callbacks;
  callbacks.table = [](const QString& name) {
    EXPECT_EQ(name, "Cross1");
    // Three rows of two columns; the third row has only one cell.
    return std::vector<QStringList>{{"", "Sollwerte"}, {"Eeff", "812 W/m2"}, {"x"}};
  };
  ReportDocument document;
  document.Append(layout, callbacks);
  std::vector<QRectF> frames;
  for (const PageItem& item : document.Pages().front().items) {
    if (item.kind == PageItem::Kind::Frame) frames.push_back(item.rect);
  }
  ASSERT_EQ(frames.size(), 6u);  // a short row gets empty framed cells
  // No margins are given, and the expected corner shows 10 on the left and top; y 2 in the band
  // gives 12, and the second column starts at 10 + 20.
  EXPECT_EQ(frames[0].topLeft(), QPointF(10, 12));
  EXPECT_EQ(frames[1].left(), 30);
  // Rows stack without gaps: the second row starts where the first ends.
  EXPECT_EQ(frames[2].top(), frames[0].bottom());
  const PageItem* value = document.Find(0, "812 W/m2").front();
  EXPECT_NEAR(value->rect.right(), 10 + 50 - 1, 1e-6);  // right-aligned inside the padding
}

TEST_F(ReportDocumentTest, ThePdfIsA4PdfA1bWithEmbeddedFontsAndReadableText) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  ReportDocument document;
  for (int i = 0; i < 3; ++i)
    document.Append(layout_, callbacks_);
  QString error;
  ASSERT_TRUE(WriteReportPdf(document, path, error)) << error.toStdString();

  const QString info = RunPdfTool("pdfinfo", {path});
  // A4 is 595 by 842 points; 841 is accepted for rounding.
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(
      QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Dravik"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Probe"))) << info.toStdString();
  const QString meta = RunPdfTool("pdfinfo", {"-meta", path});
  // pdfaid:part 1 and conformance B in the XMP metadata mark the file as PDF/A-1b.
  EXPECT_TRUE(meta.contains("pdfaid:part") && meta.contains("1")) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QRegularExpression("pdfaid:conformance[^B]*B"))) << meta.toStdString();

  const QStringList fonts = RunPdfTool("pdffonts", {path}).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_GT(fonts.size(), 2);
  // The first two lines of pdffonts output are headers; in each font line the first yes after the
  // name columns is the emb column.
  for (const QString& line : fonts.mid(2)) {
    EXPECT_TRUE(
        line.contains(QRegularExpression("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
        << "not embedded: " << line.toStdString();
  }
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains("Messbericht"));
  EXPECT_TRUE(text.contains("Sonnenhof Müller"));
  EXPECT_TRUE(text.contains("a <b> & c"));
  // One footer per appended report, each numbered 1.
  EXPECT_EQ(text.count("Seite 1"), 3);
}

TEST_F(ReportDocumentTest, AFailedPdfWriteNamesTheReasonAndLeavesNoFile) {
  QTemporaryDir dir;
  ReportDocument document = Make();
  QString error;
  // The missing folder is not created and no file appears.
  EXPECT_FALSE(WriteReportPdf(document, dir.filePath("missing/report.pdf"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/report.pdf")));

  // A folder in the way: the folder stays as it was.
  const QString folder = dir.filePath("report.pdf");
  // A folder with content at the target path must make the write fail without the folder being
  // removed.
  ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
  error.clear();
  EXPECT_FALSE(WriteReportPdf(document, folder, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());

  // A document without pages cannot be written.
  EXPECT_FALSE(WriteReportPdf(ReportDocument(), dir.filePath("empty.pdf"), error));
}

TEST_F(ReportDocumentTest, PrintingWritesEveryPageToThePrinter) {
  QTemporaryDir dir;
  testing::PdfPagePrinter printer(dir.filePath("printed.pdf"));
  ReportDocument document;
  document.Append(layout_, callbacks_);
  document.Append(layout_, callbacks_);
  // PdfPagePrinter puts the printed pages into a PDF file so pdfinfo can count them: one page per
  // appended report.
  ASSERT_TRUE(PrintReport(document, printer));
  const QString info = RunPdfTool("pdfinfo", {dir.filePath("printed.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  EXPECT_TRUE(PdfText(dir.filePath("printed.pdf")).contains("Sonnenhof Müller"));
}

}  // namespace
}  // namespace dravik
