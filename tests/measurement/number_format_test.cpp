/*
 * Checks FormatFixed, which writes a value with a set number of decimals and rounds half away from
 * zero on the stored binary value. Also checks FloatToShortStr, which pads that text on the left
 * to a given width.
 */
#include "measurement/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravik {
namespace {

struct FixedCase {
  double x;
  int decimals;
  const char* text;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << c.x << " with " << c.decimals;
}

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, GivesTheExpectedText) {
  const FixedCase c = GetParam();
  EXPECT_EQ(FormatFixed(c.x, c.decimals).toStdString(), c.text) << c.x;
}

// 0.125 is exact in binary, so it is a true tie and rounds up to 0.13. 2.675 and 9.995 are stored
// just below their ties and round down. -0.001 rounds to zero and loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    ::testing::Values(FixedCase{3.14159, 2, "3.14"}, FixedCase{0.125, 2, "0.13"},  // exact tie
                      FixedCase{-0.125, 2, "-0.13"}, FixedCase{0.375, 2, "0.38"},
                      FixedCase{2.5, 0, "3"}, FixedCase{-2.5, 0, "-3"}, FixedCase{9.995, 2, "9.99"},
                      FixedCase{9.5, 0, "10"},
                      FixedCase{99.95, 1, "100.0"},                         // stored just above .95
                      FixedCase{0.5, 0, "1"}, FixedCase{2.675, 2, "2.67"},  // not a tie in binary
                      FixedCase{1.0, 3, "1.000"}, FixedCase{-0.001, 2, "0.00"},
                      FixedCase{-0.0, 1, "0.0"}, FixedCase{1234567.891, 1, "1234567.9"},
                      FixedCase{0.0625, 3, "0.063"}, FixedCase{99999.99, 2, "99999.99"}));

TEST(FormatFixed, NonFiniteValuesHaveFixedTexts) {
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 2), "NAN");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "INF");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 2), "-INF");
}

TEST(FloatToShortStr, PadsToWidthAndUsesTheGivenSeparator) {
  // Eight wide with two decimals, so 3.14 gets four leading blanks.
  EXPECT_EQ(FloatToShortStr(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(FloatToShortStrDE(3.5, 4, 1), " 3,5");
  EXPECT_EQ(FloatToShortStr(12345.678, 3, 1), "12345.7");  // never cut
}

}  // namespace
}  // namespace dravik
