/*
 * Tests the XML reader for report layouts. One test reads a full layout and checks the content
 * size, the bands, the element rectangles and how styles are taken from the report. Another feeds
 * a table of faulty documents and checks that each error names the file, line and reason and that
 * a failed read leaves the target layout untouched. A third checks that a missing file is reported
 * under its own path. Report() gives every document the same root and margins, so all cases share
 * one content width.
 */
#include "platform/report/report_layout.h"

#include <gtest/gtest.h>

namespace dravik {
namespace {

QByteArray Report(const QByteArray& bands, const QByteArray& attributes = {}) {
  return "<report margin-left=\"22\" margin-right=\"10\" " + attributes + ">\n" + bands +
         "\n</report>\n";
}

TEST(ReportLayoutReader, ReadsPageBandsAndElements) {
  const QByteArray xml = Report(
      "<band kind=\"title\" name=\"Head\" height=\"30\">\n"
      "  <picture name=\"Logo\" x=\"133\" y=\"0\" width=\"45\" height=\"22.5\" align=\"right\"/>\n"
      "  <text x=\"0\" y=\"24\" width=\"178\" height=\"6\" size=\"14\" bold=\"true\" "
      "align=\"center\">[Titel]</text>\n"
      "</band>\n"
      "<band kind=\"child\" height=\"10\" split=\"true\">\n"
      "  <rule x=\"0\" y=\"1\" width=\"178\" line-width=\"0.3\"/>\n"
      "  <table name=\"Cross1\" x=\"0\" y=\"2\" columns=\"30 40 108\"/>\n"
      "</band>\n"
      "<band kind=\"footer\" height=\"8\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\" "
      "color=\"#ff0000\" grow=\"true\">[PAGE#]</text></band>",
      "title=\"T\" size=\"8\"");
  ReportLayout layout;
  QString error;
  ASSERT_TRUE(ReadReportLayout(xml, QStringLiteral("a.xml"), layout, error)) << error.toStdString();
  EXPECT_EQ(layout.title, "T");
  // The width is 178 because the expected page width less the 22 and 10 mm margins leaves 178 mm.
  // The "too wide" case below crosses that limit with 100 + 79 = 179 mm.
  EXPECT_EQ(layout.ContentSize(), QSizeF(178, 277));
  ASSERT_EQ(layout.bands.size(), 3u);
  const ReportBand& head = layout.bands[0];
  EXPECT_EQ(head.kind, BandKind::Title);
  ASSERT_EQ(head.elements.size(), 2u);
  EXPECT_EQ(head.elements[0].rect, QRectF(133, 0, 45, 22.5));
  EXPECT_EQ(head.elements[0].style.align, Qt::AlignRight);
  EXPECT_EQ(head.elements[1].text, "[Titel]");
  EXPECT_EQ(head.elements[1].style.size_pt, 14);
  EXPECT_TRUE(head.elements[1].style.bold);
  // The XML gives this text no family, so the reader fills in its default family.
  EXPECT_EQ(head.elements[1].style.family, "Liberation Sans");
  EXPECT_TRUE(layout.bands[1].split);
  EXPECT_EQ(layout.bands[1].elements[1].columns, (std::vector<double>{30, 40, 108}));
  // The table has no width attribute, so its width comes from its columns: 30 + 40 + 108 = 178.
  EXPECT_EQ(layout.bands[1].elements[1].rect.width(), 178);
  const ReportElement& page = layout.bands[2].elements[0];
  EXPECT_EQ(page.style.size_pt, 8);  // the report's size
  EXPECT_EQ(page.style.color, QColor(255, 0, 0));
  // The color is given as a hex string and grow as the literal "true", and both are parsed from
  // the footer text.
  EXPECT_TRUE(page.grow);
}

TEST(ReportLayoutReader, ABadLayoutNamesFileLineAndReason) {
  struct Case {
    const char* what;
    QByteArray xml;
    const char* expected;
  };
  const Case cases[] = {
      {"not XML", "<report><band", "a.xml:1: "},
      {"root", "<page/>", "a.xml:1: the root must be <report>"},
      {"no root", "", "a.xml:1: "},
      {"element", Report("<band kind=\"child\" height=\"5\">\n<circle/></band>"),
       "a.xml:3: unknown element <circle>"},
      {"attribute", Report("<band kind=\"child\" height=\"5\" colour=\"red\"/>"),
       "a.xml:2: unknown attribute \"colour\""},
      {"band kind", Report("<band kind=\"header\" height=\"5\"/>"), "a.xml:2: band kind"},
      {"missing height", Report("<band kind=\"child\"/>"), "a.xml:2: \"height\" is missing"},
      {"negative", Report("<band kind=\"child\" height=\"-5\"/>"), "\"height\" is no length"},
      {"not a number",
       Report("<band kind=\"child\" height=\"5\">\n<text x=\"a\" y=\"0\" "
              "width=\"1\" height=\"1\">x</text></band>"),
       "a.xml:3: \"x\" is no length"},
      {"too wide",
       Report("<band kind=\"child\" height=\"5\">\n<rule x=\"100\" y=\"0\" "
              "width=\"79\"/></band>"),
       "a.xml:3: element reaches 179 mm"},
      {"below band",
       Report("<band kind=\"child\" height=\"5\">\n<text x=\"0\" y=\"4\" "
              "width=\"10\" height=\"3\">x</text></band>"),
       "a.xml:3: element reaches below its band"},
      {"colour",
       Report("<band kind=\"child\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"10\" "
              "height=\"3\" color=\"nocolour\">x</text></band>"),
       "unknown colour"},
      {"flag", Report("<band kind=\"child\" height=\"5\" split=\"yes\"/>"),
       "\"split\" must be true or false"},
      {"picture name",
       Report("<band kind=\"child\" height=\"5\">\n<picture x=\"0\" y=\"0\" "
              "width=\"1\" height=\"1\"/></band>"),
       "a picture needs a name"},
      {"columns",
       Report("<band kind=\"child\" height=\"5\">\n<table name=\"t\" x=\"0\" "
              "y=\"0\" columns=\"10 0\"/></band>"),
       "\"columns\" holds \"0\""},
      {"margins", Report("", "margin-top=\"150\" margin-bottom=\"150\""), "no room"},
      {"too high",
       Report("<band kind=\"child\" height=\"270\"/><band kind=\"footer\" height=\"10\"/>"),
       "do not fit on one page"},
      {"two footers",
       Report("<band kind=\"footer\" height=\"5\"/><band kind=\"footer\" height=\"5\"/>"),
       "more than one footer"},
      {"text in band", Report("<band kind=\"child\" height=\"5\">stray</band>"),
       "unexpected text \"stray\""},
      {"smallest size above the size",
       Report("<band kind=\"child\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"10\" "
              "height=\"3\" size=\"9\" min-size=\"10\">x</text></band>"),
       "a.xml:3: \"min-size\" out of 1..9"},
      {"smallest size 0",
       Report("<band kind=\"child\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"10\" "
              "height=\"3\" min-size=\"0\">x</text></band>"),
       "\"min-size\" out of 1.."},
  };
  for (const Case& c : cases) {
    ReportLayout layout;
    // The title is preset so the check after the read can tell whether a failed read wrote
    // anything into the layout.
    layout.title = QStringLiteral("kept");
    QString error;
    EXPECT_FALSE(ReadReportLayout(c.xml, QStringLiteral("a.xml"), layout, error)) << c.what;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected)))
        << c.what << ": " << error.toStdString();
    EXPECT_EQ(layout.title, "kept") << c.what;  // a failed read leaves the layout alone
  }
}

// The path does not exist, so the read must fail and the error must begin with the path followed
// by ": ".
TEST(ReportLayoutReader, AMissingFileIsAnError) {
  ReportLayout layout;
  QString error;
  EXPECT_FALSE(ReadReportLayoutFile(QStringLiteral("/nonexistent/Protokoll.xml"), layout, error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("/nonexistent/Protokoll.xml: ")))
      << error.toStdString();
}

}  // namespace
}  // namespace dravik
