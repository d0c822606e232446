/*
 * Checks that ParseLocaleNumber takes only the given locale's decimal separator, refuses group
 * separators, trims blanks around the number and accepts an exponent. It returns no value for
 * empty, non-numeric or infinite text.
 */
#include "measurement/locale_number.h"

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(ParseLocaleNumber, ReadsTheLocalesDecimalSeparatorAndRefusesGroups) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  struct Case {
    const QLocale& locale;
    const char* text;
    std::optional<double> value;
  };
  // German refuses the dot even though another locale would read it.
  const Case cases[] = {
      {german, "8,47", 8.47},         {german, " -0,0034 ", -0.0034},
      {german, "8.47", std::nullopt}, {german, "1.234,5", std::nullopt},
      {english, "8.47", 8.47},        {english, "1,234.5", std::nullopt},
      {english, "", std::nullopt},    {english, "abc", std::nullopt},
      {english, "1e3", 1000.0},       {english, "inf", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseLocaleNumber(QString::fromLatin1(c.text), c.locale), c.value);
  }
}

}  // namespace
}  // namespace dravik
