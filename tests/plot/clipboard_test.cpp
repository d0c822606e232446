/*
 * Copies a small two-point plot to the system clipboard, as a bitmap and as a vector picture, and
 * inspects the MIME data that arrives there. A separate test reads the plot's text table and
 * checks that every WindowText call in the plot sources names an id it contains. The fixture sizes
 * the plot to 320 x 200 and captions the bottom axis, so both images are expected at that size and
 * the SVG is expected to carry the caption as text.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "plot/xy_line.h"
#include "plot/xy_plot.h"

namespace dravik {
namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  ClipboardTest() {
    plot.SetSize(320, 200);
    plot.BottomAxis()->SetCaption("Spannung in V");
    plot.BottomAxis()->SetMargin(20);
    line.SetPlot(&plot);
    line.AddXY(0, 0);
    line.AddXY(10, 10);
  }

  Tsp_XYPlot plot;
  Tsp_XYLine line;
};

TEST_F(ClipboardTest, TheBitmapCopyIsAPngOfThePlotsSize) {
  plot.CopyToClipboardBitmap();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasFormat("image/png"));
  const QImage image = QImage::fromData(mime->data("image/png"), "PNG");
  EXPECT_EQ(image.size(), QSize(320, 200));
  // The plot's own colour is expected at pixel (1, 1), so under the default border style nothing
  // is inked there.
  EXPECT_EQ(image.pixelColor(1, 1), plot.Color());
}

TEST_F(ClipboardTest, TheMetafileCopyIsSvgWithAPng) {
  plot.CopyToClipboardMetafile();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasFormat("image/svg+xml"));
  const QString svg = QString::fromUtf8(mime->data("image/svg+xml"));
  EXPECT_TRUE(svg.contains("<svg"));
  EXPECT_TRUE(svg.contains("Spannung in V"));
  // Finding the caption shows that labels are written as SVG text, and the viewBox is the plot's
  // size in its own pixels; a PNG is placed on the clipboard alongside.
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 320 200\""));
  EXPECT_TRUE(mime->hasFormat("image/png"));
}

// Every text the plot asks for exists in its table, in all three languages.
TEST(PlotTexts, EveryIdUsedIsInTheTable) {
  // The table is read from the source tree, so the build must define DRAVIK_SOURCE_DIR.
  QFile table(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/texts/plot.tsv"));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
  QSet<QString> ids;
  QString section;
  QTextStream in(&table);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // A line beginning with '[' starts a section, and its whole text, brackets included, prefixes
    // every id below it.
    if (line.startsWith('[')) {
      section = line;
      continue;
    }
    const QStringList cells = line.split('\t');
    // Lines with fewer than four tab-separated cells, such as blank ones, are skipped; longer rows
    // are reported but still indexed, and each of the three text cells after the id must be
    // non-empty.
    if (cells.size() < 4) continue;
    EXPECT_EQ(cells.size(), 4) << line.toStdString();
    for (int i = 1; i < 4; ++i)
      EXPECT_FALSE(cells[i].isEmpty()) << line.toStdString();
    // Ids are lowercased so the lookup ignores case, e.g. section [Sec] and id Key give "[sec]" +
    // "key" as "[Sec]key".
    ids.insert(section + cells[0].toLower());
  }
  // Matches calls of the form WindowText(u"Sec", u"Key"); capture 1 is the section name without
  // brackets and capture 2 the id.
  const QRegularExpression use(R"re(WindowText\(u"(\w+)",\s*u"(\w+)"\))re");
  int uses = 0;
  for (const QString& name : QDir(QStringLiteral(DRAVIK_SOURCE_DIR "/plot")).entryList({"*.cpp"})) {
    QFile source(QStringLiteral(DRAVIK_SOURCE_DIR "/plot/") + name);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    for (auto it = use.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      EXPECT_TRUE(ids.contains('[' + m.captured(1) + ']' + m.captured(2).toLower()))
          << m.captured(2).toStdString() << " in " << name.toStdString();
      ++uses;
    }
  }
  // Requiring at least one match keeps the test from passing when the pattern finds no call at
  // all.
  EXPECT_GT(uses, 0);
}

}  // namespace
}  // namespace dravik
