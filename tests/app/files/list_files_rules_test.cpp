/*
 * Checks two pure rules of the file lists: how a record's date text becomes the shown date and
 * time, and which maximum power a list entry shows. Each test fills only the fields the rule reads
 * and compares against fixed expected values.
 */
#include "app/files/list_files_rules.h"

#include <gtest/gtest.h>

#include "measurement/measurement_state.h"

namespace dravik {
namespace {

// Only a full, real date and time is taken. Text of the wrong length, an impossible day or hour,
// letters or an empty string all fall back to the zero date shown as 1899-12-30 00:00:00.
TEST(FileDateTime, FollowsTheRecordsDateText) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"24.03.2010 11:30:12", "2010-03-24  11:30:12"},
      {"24.03.2010  11:30:12", "2010-03-24  11:30:12"},  // two blanks before the time
      {"24.03.2010 11:30:1", "1899-12-30  00:00:00"},    // 18 characters
      {"31.02.2010 11:30:12", "1899-12-30  00:00:00"},   // no such day
      {"24.03.2010 25:30:12", "1899-12-30  00:00:00"},
      {"xx.03.2010 11:30:12", "1899-12-30  00:00:00"},
      {"n.n.", "1899-12-30  00:00:00"},
      {"", "1899-12-30  00:00:00"},
  };
  for (const auto& c : cases) {
    MessDatenTyp02 m{};
    m.DatumDerMessung.SetText(QString::fromLatin1(c.text));
    // The case's own text is streamed on failure, so a failing row can be told apart in the loop.
    EXPECT_EQ(FileDateText(FileDateTime(m)).toStdString(), c.shown) << c.text;
  }
}

// AnzDaten is the last index, so 2 means the three points 0 to 2 set by the loop below.
TEST(ListedPm, TakesTheFilesPmThenUmTimesImThenTheLargestPoint) {
  MeasurementState s;
  s.ClearData();
  s.MessDaten02.AnzDaten = 2;
  const float u[] = {0, 30, 36}, i[] = {8, 7, 1};
  for (int k = 0; k < 3; ++k) {
    s.MessDaten02.Wert_U[k] = u[k];
    s.MessDaten02.Wert_I[k] = i[k];
  }
  s.MessDaten02.Um = 31;
  s.MessDaten02.Im = 7.5;
  s.Pm = 250;
  // A stored Pm wins even though the points and Um times Im would give other values.
  EXPECT_DOUBLE_EQ(ListedPm(s), 250);
  s.Pm = 0;
  // With Pm at zero, Um times Im is used: 31 times 7.5 is 232.5.
  EXPECT_DOUBLE_EQ(ListedPm(s), 31 * 7.5);
  s.MessDaten02.Im = 0;
  // With Im also zero, the largest product of a point is taken: 0·8=0, 30·7=210, 36·1=36, so 210.
  EXPECT_DOUBLE_EQ(ListedPm(s), 210);
  s.MessDaten02.Wert_U[1] = std::numeric_limits<float>::quiet_NaN();
  // A NaN voltage drops its point from the search, leaving 36 from the last point.
  EXPECT_DOUBLE_EQ(ListedPm(s), 36);
}

}  // namespace
}  // namespace dravik
