/*
 * Checks that a measurement is named after its date stamp as day-month-year, two blanks and
 * hour_minute_second, with .SUI added to the proposed name. A stamp that cannot be read or names
 * an impossible date gives an empty proposal.
 */
#include "measurement/measurement_file_name.h"

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(MeasurementFileName, NamedAfterTheDateAndTimeOfTheMeasurement) {
  EXPECT_EQ(MeasurementBaseName(QDateTime(QDate(2019, 5, 7), QTime(14, 3, 59))),
            "07-05-2019  14_03_59");
  struct Case {
    const char* date;  // DatumDerMessung
    const char* proposed;
  };
  // The stamp's year 10 becomes 2010, and missing seconds become 00.
  const Case cases[] = {
      {"07.05.2019 14:03:59", "07-05-2019  14_03_59.SUI"},
      {"24.03.2010  11:30:05", "24-03-2010  11_30_05.SUI"},  // two blanks, as older files
      {"24.03.10 11:30", "24-03-2010  11_30_00.SUI"},        // the instrument's own stamp
      {"n.n.", ""},
      {"", ""},
      {"31.02.2019 10:00:00", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposedMeasurementFileName(QString::fromLatin1(c.date)),
              QString::fromLatin1(c.proposed))
        << c.date;
  }
}

}  // namespace
}  // namespace dravik
