/*
 * Checks FileListDateTime, which reads a date text into a day count, by printing the result back
 * through FileListDateText. Any text it cannot read, such as a date with no time, a day that does
 * not exist or an hour of 25, gives the zero count, which prints as 1899-12-30 00:00:00.
 */
#include "measurement/file_list_date.h"

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(FileListDate, TheRecordsDateTextIsReadFromItsFixedPlaces) {
  struct Case {
    const char16_t* text;
    const char* shown;
  };
  const Case cases[] = {
      {u"24.03.2010  11:30:05", "2010-03-24  11:30:05"},
      {u"24.03.2010 11:30:05", "2010-03-24  11:30:05"},
      {u"31.12.1999  23:59:59", "1999-12-31  23:59:59"},
      {u"24.03.2010  11:30", "2010-03-24  11:30:00"},  // no seconds: read as the instrument writes
      {u"24.03.10 11:30", "2010-03-24  11:30:00"},     // the instrument's own form
      {u"24.03.10", "1899-12-30  00:00:00"},
      {u"30.02.2010  11:30:05", "1899-12-30  00:00:00"},  // no such day
      {u"24.03.2010  25:30:05", "1899-12-30  00:00:00"},
      {u"xx.03.2010  11:30:05", "1899-12-30  00:00:00"},
      {u"", "1899-12-30  00:00:00"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(FileListDateText(FileListDateTime(text)).toStdString(), c.shown)
        << text.toStdString();
  }
  // Noon on the day after that zero moment is one and a half days.
  EXPECT_DOUBLE_EQ(FileListDateTime(u"31.12.1899  12:00:00"), 1.5);
}

}  // namespace
}  // namespace dravik
