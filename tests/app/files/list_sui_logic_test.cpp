/*
 * Tests the non-visual logic behind the SUI file list: scanning a folder into entries, drawing
 * each file's curve into a small picture, and building the info tip. ScanFolder reads the files,
 * asks at most once before reading more than 100, and fills each entry with the picture and tip
 * that Picture and InfoTip would give for the same file. Plot exposes the plot used for drawing,
 * so tests can check the axis ranges LocalDrawCanvas chose.
 */
#include "app/files/list_sui_logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QPainter>
#include <cmath>
#include <limits>

#include "files_fixture.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

using testing::FakeServices;
using testing::SuiRecord;
using testing::WriteFile;
using testing::WriteSui;

class ListSUILogicTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  QDir folder_{dir_.path()};
  FakeServices ui_;
  // The logic is given the fake services, so any question it asks is answered and recorded by ui_.
  TListSUILogic logic_{ui_};
};

TEST_F(ListSUILogicTest, AnEmptyFolderReadsNothing) {
  std::vector<int> progress;
  const auto scan = logic_.ScanFolder(dir_.path(), [&](int n) { progress.push_back(n); });
  EXPECT_TRUE(scan.items.empty());
  EXPECT_EQ(scan.files_read, 0);
  // Even an empty folder reports progress once, with zero.
  EXPECT_THAT(progress, ::testing::ElementsAre(0));
}

TEST_F(ListSUILogicTest, AFileWithoutPointsCountsWithoutAPicture) {
  WriteSui(folder_, "a.SUI", {.voc = 20, .isc = 5});
  WriteSui(folder_, "b.SUI", {.points = 0});
  WriteSui(folder_, "c.SUI");
  const auto scan = logic_.ScanFolder(dir_.path());
  // A file without points is still counted as read but gets no list entry, so two entries remain
  // from three files.
  EXPECT_EQ(scan.files_read, 3);
  ASSERT_EQ(scan.items.size(), 2u);
  EXPECT_EQ(scan.items[0].name, "a.SUI");
  EXPECT_EQ(scan.items[1].name, "c.SUI");

  // Each picture is its own file's curve.
  for (const auto& [name, spec] : {std::pair{"a.SUI", testing::SuiSpec{.voc = 20, .isc = 5}},
                                   std::pair{"c.SUI", testing::SuiSpec{}}}) {
    MeasurementState s;
    s.MessDaten02 = SuiRecord(spec);
    // The scan's picture must equal a direct drawing of the same record, which shows that no other
    // file's curve is left in it.
    const QImage direct = logic_.Picture(s);
    const auto& item = name == QString("a.SUI") ? scan.items[0] : scan.items[1];
    EXPECT_EQ(item.picture, direct) << name;
  }
  EXPECT_NE(scan.items[0].picture, scan.items[1].picture);
}

TEST_F(ListSUILogicTest, AxesReachTheNextRoundValues) {
  MeasurementState s;
  s.MessDaten02 = SuiRecord({.voc = 37.2f, .isc = 8.3f});
  logic_.LocalDrawCanvas(s);
  // Axis maxima round up to the next round value: 37.2 V gives 40 and 8.3 A gives 9. The right
  // axis max of 360 matches 40 times 9.
  EXPECT_DOUBLE_EQ(logic_.Plot().BottomAxis()->Max(), 40);
  EXPECT_DOUBLE_EQ(logic_.Plot().LeftAxis()->Max(), 9);
  EXPECT_DOUBLE_EQ(logic_.Plot().RightAxis()->Max(), 360);
  s.MessDaten02 = SuiRecord({.voc = 1.2f, .isc = 0.3f});
  logic_.LocalDrawCanvas(s);
  // Small values still get a minimum range: 1.2 V gives 5 and 0.3 A gives 1.
  EXPECT_DOUBLE_EQ(logic_.Plot().BottomAxis()->Max(), 5);
  EXPECT_DOUBLE_EQ(logic_.Plot().LeftAxis()->Max(), 1);
}

TEST_F(ListSUILogicTest, DamagedPointsDrawWithoutHarm) {
  MeasurementState s;
  s.MessDaten02 = SuiRecord({});
  s.MessDaten02.Wert_U[1] = std::numeric_limits<float>::quiet_NaN();
  s.MessDaten02.Wert_I[2] = std::numeric_limits<float>::infinity();
  s.MessDaten02.Wert_U[0] = 1e30f;
  // NaN, infinity and a huge voltage must neither change the 120×80 picture size nor leave an
  // infinite axis bound.
  const QImage picture = logic_.Picture(s);
  EXPECT_EQ(picture.size(), QSize(120, 80));
  EXPECT_TRUE(std::isfinite(logic_.Plot().BottomAxis()->Max()));
}

TEST_F(ListSUILogicTest, MoreThanHundredFilesAskOnce) {
  const QByteArray bytes = SuiFileBytes(SuiRecord({}));
  for (int i = 0; i < 150; ++i)
    WriteFile(folder_, QStringLiteral("m%1.SUI").arg(i, 3, 10, QChar('0')), bytes);
  // Each answer gets its own fake and logic, so each run records exactly one question.
  for (const int answer : {mrNo, mrYes}) {
    FakeServices ui;
    TListSUILogic logic(ui);
    ui.AnswerNext(answer);
    const auto scan = logic.ScanFolder(dir_.path());
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "TListSUIForm.MoreThan100Files");
    // With No only the first 100 files are read; with Yes all 150 are read.
    EXPECT_EQ(scan.files_read, answer == mrYes ? 150 : 100);
    EXPECT_EQ(scan.items.size(), answer == mrYes ? 150u : 100u);
  }
}

// The question comes only above 100 files; exactly 100 are read without asking.
TEST_F(ListSUILogicTest, ExactlyHundredFilesAskNothing) {
  const QByteArray bytes = SuiFileBytes(SuiRecord({}));
  for (int i = 0; i < 100; ++i)
    WriteFile(folder_, QStringLiteral("m%1.SUI").arg(i), bytes);
  EXPECT_EQ(logic_.ScanFolder(dir_.path()).files_read, 100);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ListSUILogicTest, InfoTipShowsTheKeyValues) {
  const QString path = WriteSui(folder_, "a.SUI", {.voc = 37.2f, .isc = 8.3f});
  const QString tip = logic_.InfoTip(path);
  // The tip starts with the file name line and then lists values such as Voc. The label is checked
  // by its catalogue key.
  EXPECT_THAT(tip.toStdString(), ::testing::StartsWith("TListSUIForm.FileStr: a.SUI\nVoc=37"));
  EXPECT_THAT(tip.toStdString(), ::testing::HasSubstr("Eeff=1000W/m2"));
  // A file that cannot be read gives an empty tip.
  EXPECT_EQ(logic_.InfoTip(folder_.filePath("missing.SUI")), QString());
  const auto scan = logic_.ScanFolder(dir_.path());
  ASSERT_EQ(scan.items.size(), 1u);
  // A scanned entry carries the same tip as a direct InfoTip call.
  EXPECT_EQ(scan.items[0].tip, tip);
}

// Each curve range gets a fresh logic object, so the first picture is drawn on a plot that has
// never drawn before. Three identical files must then give three equal pictures.
TEST_F(ListSUILogicTest, TheFirstPictureOfAScanLooksLikeEveryLaterOne) {
  const std::pair<float, float> curves[] = {{0.6f, 0.1f}, {21, 5},  {37.2f, 8.3f},
                                            {650, 0.4f},  {45, 12}, {3, 30}};
  for (const auto& [voc, isc] : curves) {
    SCOPED_TRACE(::testing::Message() << voc << " V, " << isc << " A");
    QTemporaryDir dir;
    for (const char* name : {"1.SUI", "2.SUI", "3.SUI"})
      WriteSui(QDir(dir.path()), name, {.voc = voc, .isc = isc});
    TListSUILogic fresh{ui_};
    const auto scan = fresh.ScanFolder(dir.path());
    ASSERT_EQ(scan.items.size(), 3u);
    EXPECT_EQ(scan.items[0].picture, scan.items[1].picture);
    EXPECT_EQ(scan.items[1].picture, scan.items[2].picture);
  }
}

}  // namespace
}  // namespace dravik
