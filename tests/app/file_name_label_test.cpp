/*
 * Tests FitFileName, which shortens a path to a pixel width measured with the font metrics it is
 * given, and FileNameLabel, which keeps its whole text but reports through ShownText what fits its
 * width. The widths run from one that holds the whole path, through one where the leading folders
 * give way to "/.../" while the file name stays, to one too narrow for the name alone, where the
 * name keeps its start and its extension.
 */
#include "app/main_window/file_name_label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "measurement/util.h"

namespace dravik {
namespace {

const QString kPath = QStringLiteral(
    "/home/service/Messungen/Sonnenhof Müller/Scheune Süd/2023-06-14 12-42-00 String 3.SUI");
const QString kName = QStringLiteral("2023-06-14 12-42-00 String 3.SUI");

class FitFileNameTest : public ::testing::Test {
 protected:
  // Widths come from the same metrics that are handed to FitFileName, so a width taken from a
  // string is exactly the room that string needs.
  int Width(const QString& text) const { return metrics_.horizontalAdvance(text); }
  QFontMetrics metrics_{QFont()};
};

TEST_F(FitFileNameTest, APathThatFitsStaysAsItIs) {
  EXPECT_EQ(FitFileName(kPath, metrics_, Width(kPath)), kPath);
  EXPECT_EQ(FitFileName(QStringLiteral("-"), metrics_, 20), QStringLiteral("-"));
}

TEST_F(FitFileNameTest, LeadingFoldersGiveWayFirstAndTheNameStays) {
  // The budget is exactly the last folder plus the name, so every folder before it must give way
  // to the marker.
  const int width = Width(QStringLiteral("/.../Scheune Süd/") + kName);
  const QString shown = FitFileName(kPath, metrics_, width);
  EXPECT_LE(Width(shown), width);
  EXPECT_EQ(shown, QStringLiteral("/.../Scheune Süd/") + kName);

  // The same from a text that is already shortened, as the file label holds it.
  const QString label_text = ShortenFileName(70, kPath);
  ASSERT_TRUE(label_text.startsWith(QStringLiteral("/.../")));
  // A text that already starts with the marker must come out the same as the full path does at
  // this width.
  EXPECT_EQ(FitFileName(label_text, metrics_, width), shown);
}

TEST_F(FitFileNameTest, ANameTooWideOnItsOwnLosesItsMiddle) {
  const int width = Width(kName) / 2;
  const QString shown = FitFileName(kPath, metrics_, width);
  EXPECT_LE(Width(shown), width);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("2023"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral(".SUI"))) << shown.toStdString();
  // At zero width nothing fits, not even the marker.
  EXPECT_TRUE(FitFileName(kPath, metrics_, 0).isEmpty());
}

TEST(FileNameLabel, KeepsItsTextAndDrawsWhatFits) {
  FileNameLabel label;
  label.setText(kPath);
  // Ten pixels wider than the name alone: the name fits whole, but the folders before it must be
  // cut.
  label.resize(label.fontMetrics().horizontalAdvance(kName) + 10, 20);
  EXPECT_EQ(label.text(), kPath);
  const QString shown = label.ShownText();
  EXPECT_TRUE(shown.endsWith(kName)) << shown.toStdString();
  EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.width());
  label.resize(2000, 20);
  EXPECT_EQ(label.ShownText(), kPath);
}

}  // namespace
}  // namespace dravik
