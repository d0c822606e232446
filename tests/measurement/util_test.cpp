/*
 * Tests the helpers in measurement/util: the version string, tag stripping, blank trimming, the
 * trailing separator, instrument date parsing, serial dates counted in days from 1899-12-30,
 * special folders, WaitWithMessages on a virtual clock, and ShortenFileName. Tests that change
 * global state (TZ, the QStandardPaths test mode, the default clock) restore it before they end.
 */
#include "measurement/util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include <QRegularExpression>
#include <QStandardPaths>

namespace dravik {
namespace {

QString S(const char16_t* text) {
  // Turns a UTF-16 literal into a QString for comparisons and failure messages.
  return QStringView(text).toString();
}

TEST(Util, VersionHasFourDecimalParts) {
  const QString version = GetExeVersion();
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
      << version.toStdString();
  // DRAVIK_VERSION is a build-time define; the four-part version begins with it.
  EXPECT_TRUE(version.startsWith(QStringLiteral(DRAVIK_VERSION))) << version.toStdString();
}

TEST(Util, NoWow64OffWindows) {
#if !defined(Q_OS_WIN)
  // Asserted only off Windows, where the answer must be false.
  EXPECT_FALSE(RunningOnWow64());
#endif
}

TEST(Util, StripTags) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // In "<<b>>x" the first "<" opens a tag that ends at the first ">", which leaves ">x".
  const Case cases[] = {
      {u"<b>Ppk</b> in W", u"Ppk in W"},
      {u"R<sub>s</sub> in <i>Ohm</i>", u"Rs in Ohm"},
      {u"no tags", u"no tags"},
      {u"", u""},
      {u"Ppk <b", u"Ppk "},             // unfinished tag: dropped with the rest
      {u"a > b <i>c</i>", u"a > b c"},  // ">" ahead of any "<" is text
      {u"<<b>>x", u">x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripTags(c.in), S(c.out)) << S(c.in).toStdString();
}

TEST(Util, TrimBlanksRemovesControlCharactersAndBlanksAtBothEnds) {
  // Codes 0 to 32 count as blanks; only a run of them at either end is removed.
  EXPECT_EQ(TrimBlanks(u" \t\r\n\x01\x1F "), QString());
  EXPECT_EQ(TrimBlanks(u"\x01 KYVO 7020 \x1F\r\n"), QStringLiteral("KYVO 7020"));
  EXPECT_EQ(TrimBlanks(u"a"), QStringLiteral("a"));
  EXPECT_EQ(TrimBlanks(u"!x!"), QStringLiteral("!x!"));  // code 33 stays
}

TEST(Util, AddBackslashAppendsTheSeparatorOnce) {
  EXPECT_EQ(AddBackslash(u"/data/mess"), QStringLiteral("/data/mess/"));
  EXPECT_EQ(AddBackslash(u"/data/mess/"), QStringLiteral("/data/mess/"));
}

TEST(Util, ParsesTheInstrumentDateAndTime) {
  double value = -1;
  // 2025 is the reference year that decides the century of a two-digit year.
  ASSERT_TRUE(ParseInstrumentDateTime(u"24.03.10 11:30", value, 2025));
  EXPECT_EQ(SerialToDateTime(value), QDateTime(QDate(2010, 3, 24), QTime(11, 30)));
  // 24 March 2010 is serial day 40261; 11:30 adds 11.5 / 24 of a day.
  EXPECT_NEAR(value, 40261.0 + 11.5 / 24.0, 1e-9);  // days since 1899-12-30

  // Single-digit day, month and hour are accepted.
  ASSERT_TRUE(ParseInstrumentDateTime(u"1.3.80 9:05", value, 2025));
  EXPECT_EQ(SerialToDateTime(value), QDateTime(QDate(1980, 3, 1), QTime(9, 5)));
  ASSERT_TRUE(ParseInstrumentDateTime(u"24.03.2010 11:30:15", value, 2025));
  EXPECT_EQ(SerialToDateTime(value), QDateTime(QDate(2010, 3, 24), QTime(11, 30, 15)));
  ASSERT_TRUE(ParseInstrumentDateTime(u"29.02.24  23:59", value, 2025));  // two blanks
  EXPECT_EQ(SerialToDateTime(value), QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
}

TEST(Util, TwoDigitYearsLieInTheHundredYearsAroundToday) {
  const struct {
    const char16_t* text;
    int reference;
    int year;
  } cases[] = {{u"01.01.10 00:00", 2025, 2010}, {u"01.01.80 00:00", 2025, 1980},
               {u"01.01.75 00:00", 2025, 1975}, {u"01.01.74 00:00", 2025, 2074},
               {u"01.01.99 00:00", 2060, 2099}, {u"01.01.09 00:00", 2060, 2109}};
  for (const auto& c : cases) {
    double value = 0;
    ASSERT_TRUE(ParseInstrumentDateTime(c.text, value, c.reference));
    EXPECT_EQ(SerialToDateTime(value).date().year(), c.year) << S(c.text).toStdString();
  }
}

TEST(Util, RejectsWhatIsNoDateOrTime) {
  const char16_t* bad[] = {u"24.03.10",
                           u"24.03.10 ",
                           u" 24.03.10 11:30",
                           u"31.02.10 11:30",
                           u"24.13.10 11:30",
                           u"24.03.10 24:00",
                           u"24.03.10 11:60",
                           u"24/03/10 11:30",
                           u"24.03.10 11.30",
                           u"a4.03.10 11:30",
                           u"24.03.10 11:30x",
                           u"24.03 11:30",
                           u"",
                           u"24.03.10 -1:30",
                           u"124.03.10 11:30"};
  for (const char16_t* text : bad) {
    // A failed parse must leave value untouched at 123.
    double value = 123.0;
    EXPECT_FALSE(ParseInstrumentDateTime(text, value, 2025)) << S(text).toStdString();
    EXPECT_EQ(value, 123.0);
  }
}

TEST(Util, SerialDateTimesBeyondTheCalendarAreInvalid) {
  // Values too large, negative, infinite or NaN give an invalid QDateTime instead of wrapping.
  const double beyond[] = {0x1p63, -0x1p63, 0x1p62, 1e12, -1e12, 1e300, -1e300, HUGE_VAL, NAN};
  for (const double serial : beyond)
    EXPECT_FALSE(SerialToDateTime(serial).isValid()) << serial;
  // 2958465.5 is noon on 9999-12-31, the last calendar day.
  EXPECT_EQ(SerialToDateTime(2958465.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
}

TEST(Util, SerialDateTimesFollowTheBaseDate) {
  EXPECT_EQ(SerialToDateTime(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  // The day part counts back from the base (-1 gives 1899-12-29), while the fraction's size .25 is
  // the time from that day's midnight, here 06:00.
  EXPECT_EQ(SerialToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  const QDateTime t(QDate(2031, 7, 9), QTime(17, 45, 12));
  EXPECT_EQ(SerialToDateTime(DateTimeToSerial(t)), t);
}

TEST(Util, SerialDateTimesKeepTheTimeOfDayOnDaylightSavingDays) {
  // Elapsed time from midnight is an hour off on the days the clocks change.
  const QByteArray old_tz = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  for (const QDate day : {QDate(2024, 3, 31), QDate(2024, 10, 27)}) {
    const QDateTime noon(day, QTime(12, 0));
    // The fraction must stand for wall-clock time, so noon survives the 23- and 25-hour days.
    EXPECT_EQ(SerialToDateTime(DateTimeToSerial(noon)), noon) << day.toString().toStdString();
  }
  if (old_tz.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", old_tz);
  }
  tzset();
}

TEST(Util, SpecialFoldersComeWithoutTrailingSeparator) {
  // Test mode points QStandardPaths at test folders; it is switched off at the end.
  QStandardPaths::setTestModeEnabled(true);
  const struct {
    int id;
    QStandardPaths::StandardLocation location;
  } cases[] = {{kFolderDocuments, QStandardPaths::DocumentsLocation},
               {kFolderAppData, QStandardPaths::GenericConfigLocation},
               {kFolderCommonAppData, QStandardPaths::GenericDataLocation}};
  for (const auto& c : cases) {
    const QString path = SpecialFolderPath(c.id);
    EXPECT_FALSE(path.isEmpty());
    EXPECT_FALSE(path.endsWith(u'/'));
    QString expected = QStandardPaths::writableLocation(c.location);
    if (expected.endsWith(u'/')) expected.chop(1);
    EXPECT_EQ(path, expected);
  }
  // An unknown id gives an empty string.
  EXPECT_EQ(SpecialFolderPath(99), QString());
  QStandardPaths::setTestModeEnabled(false);
}

TEST(WaitWithMessages, SleepsInTenMillisecondStepsAndPumpsAfterEach) {
  const struct {
    unsigned ms;
    std::int64_t waited;
  } cases[] = {{0, 10}, {10, 10}, {11, 20}, {25, 30}, {1000, 1000}};
  for (const auto& c : cases) {
    // Starts 16 ms below 2^32, so the wait crosses the 32-bit boundary.
    VirtualClock clock(0xFFFFFFF0LL);  // beyond a 32-bit tick counter
    WaitWithMessages(clock, c.ms);
    EXPECT_EQ(clock.NowMs() - 0xFFFFFFF0LL, c.waited) << c.ms;
    EXPECT_EQ(clock.EventPumps(), c.waited / 10) << c.ms;
    EXPECT_EQ(clock.PaintOnlyPumps(), 0);
  }
}

TEST(WaitWithMessages, EndsEarlyWhenTheApplicationTerminates) {
  VirtualClock clock;
  // The callback runs on each tick; the wait stops at the first step where termination is seen.
  clock.SetOnTick([&] {
    if (clock.NowMs() >= 50) clock.SetTerminating(true);
  });
  WaitWithMessages(clock, 5000);
  EXPECT_EQ(clock.NowMs(), 50);

  VirtualClock ended;
  ended.SetTerminating(true);
  // Already terminating, so the wait returns before its first step.
  WaitWithMessages(ended, 100);
  EXPECT_EQ(ended.NowMs(), 0);
}

TEST(WaitWithMessages, UsesTheDefaultClock) {
  VirtualClock clock;
  // The default clock is global, so it is reset before the check.
  SetDefaultClock(&clock);
  WaitWithMessages(40);
  SetDefaultClock(nullptr);
  EXPECT_EQ(clock.NowMs(), 40);
}

TEST(ShortenFileName, RemovesLeadingFoldersOneAtATime) {
  const QString path = QStringLiteral(
      "C:\\Users\\Name\\Documents\\Measurements\\2010\\Plant 7\\24-03-10  11_30_12.SUI");
  // The file name alone is 22 characters; each case below drops one more leading folder behind
  // "C:\...".
  ASSERT_EQ(path.size(), 72);
  const struct {
    int n;
    const char16_t* out;
  } cases[] = {
      {72, u"C:\\Users\\Name\\Documents\\Measurements\\2010\\Plant 7\\24-03-10  11_30_12.SUI"},
      {71, u"C:\\...\\Name\\Documents\\Measurements\\2010\\Plant 7\\24-03-10  11_30_12.SUI"},
      {69, u"C:\\...\\Documents\\Measurements\\2010\\Plant 7\\24-03-10  11_30_12.SUI"},
      {60, u"C:\\...\\Measurements\\2010\\Plant 7\\24-03-10  11_30_12.SUI"},
      {50, u"C:\\...\\2010\\Plant 7\\24-03-10  11_30_12.SUI"},
      {40, u"C:\\...\\Plant 7\\24-03-10  11_30_12.SUI"},
      {31, u"C:\\...\\24-03-10  11_30_12.SUI"},
      {28, u"...\\24-03-10  11_30_12.SUI"},
      {25, u"24-03-10  11_30_12.SUI"},
      {5, u"24-03-10  11_30_12.SUI"},  // the name alone, even when too long
  };
  for (const auto& c : cases) {
    const QString shortened = ShortenFileName(c.n, path, u'\\');
    EXPECT_EQ(shortened, S(c.out)) << c.n;
    // The length bound holds only down to 22, the length of the name itself.
    if (c.n >= 22) {
      EXPECT_LE(shortened.size(), c.n);
    }
  }
}

TEST(ShortenFileName, HandlesOtherShapesOfPath) {
  const struct {
    int n;
    const char16_t* in;
    QChar separator;
    const char16_t* out;
  } cases[] = {
      {30, u"/home/name/Documents/Mess/2010/a.SUI", u'/', u"/.../Documents/Mess/2010/a.SUI"},
      {10, u"/home/name/Documents/Mess/2010/a.SUI", u'/', u"/.../a.SUI"},
      {9, u"/home/name/Documents/Mess/2010/a.SUI", u'/', u".../a.SUI"},
      {5, u"/home/name/Documents/Mess/2010/a.SUI", u'/', u"a.SUI"},
      {10, u"/home/a.SUI", u'/', u"/.../a.SUI"},
      {3, u"abcdef.SUI", u'/', u"abcdef.SUI"},     // no folder at all
      {8, u"C:abcdef.SUI", u'\\', u"abcdef.SUI"},  // drive without folder
      {12, u"\\\\server\\share\\a.SUI", u'\\', u"\\...\\a.SUI"},
      {15, u"relative/dir/x/file", u'/', u".../dir/x/file"},
      {0, u"", u'/', u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenFileName(c.n, c.in, c.separator), S(c.out)) << S(c.in).toStdString();
  }
}

TEST(ShortenFileName, UsesThePlatformSeparator) {
#if !defined(Q_OS_WIN)
  // Without a separator argument, the platform's separator is used.
  EXPECT_EQ(ShortenFileName(20, u"/home/name/Mess/2010/a.SUI"),
            QStringLiteral("/.../Mess/2010/a.SUI"));
#endif
}

}  // namespace
}  // namespace dravik
