/*
 * Checks FormatFloat with picture formats and with the empty general format, and with optional
 * decimal and group separators. In a picture, 0 forces a digit, # shows one only when needed, a
 * comma groups thousands, quoted text is copied as it is, and up to three sections split by
 * semicolons serve positive, negative and zero values. Values round half away from zero on their
 * stored binary value, and a result that rounds to zero carries no minus.
 */
#include <gtest/gtest.h>

#include <limits>

#include "measurement/number_format.h"

namespace dravik {
namespace {

// One picture, the value written through it and the exact text expected.
struct PictureCase {
  const char* format;
  double value;
  const char* text;
};

// Lets gtest name a failing case by its picture and value instead of by raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << '"' << c.format << "\" " << c.value;
}

class FormatFloatTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FormatFloatTest, WritesThePicture) {
  const PictureCase c = GetParam();
  EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.text);
}

// In exponent pictures e- signs only negative exponents while E+ always signs them, and the zeros
// after the e set the least number of exponent digits. The general format keeps up to 15
// significant digits and switches to exponent form from 1E15 upward and at 1E-6.
INSTANTIATE_TEST_SUITE_P(
    LabelFormats, FormatFloatTest,
    ::testing::Values(
        // the axes' default format
        PictureCase{"###0.##", 0, "0"}, PictureCase{"###0.##", 2, "2"},
        PictureCase{"###0.##", 0.8, "0.8"}, PictureCase{"###0.##", 1.25, "1.25"},
        PictureCase{"###0.##", 0.30000000000000004, "0.3"},
        PictureCase{"###0.##", 10.225, "10.22"},  // stored just below the tie
        PictureCase{"###0.##", 1234.5, "1234.5"}, PictureCase{"###0.##", -0.5, "-0.5"},
        PictureCase{"###0.##", -0.001, "0"},  // rounds to zero: no minus
        // the tick-label handlers' formats
        PictureCase{"0", 2.5, "3"}, PictureCase{"0", -2.5, "-3"}, PictureCase{"0.0", 1.25, "1.3"},
        PictureCase{"0.00", 0.125, "0.13"}, PictureCase{"0.000", 0.0625, "0.063"},
        PictureCase{"0.0e-00", 0.0123, "1.2e-02"}, PictureCase{"0.0e-00", 12345, "1.2e04"},
        PictureCase{"0.0e-00", -0.00456, "-4.6e-03"}, PictureCase{"0.0e-00", 0, "0.0e00"},
        PictureCase{"0.0e-00", 9.96, "1.0e01"},  // the mantissa rounds up to 10
        PictureCase{"0.00E+00", 1234, "1.23E+03"}, PictureCase{"00.0e+0", 1234, "12.3e+2"},
        // grouping, literals, sections, odd pictures
        PictureCase{"#,##0.00", 1234567.891, "1,234,567.89"}, PictureCase{"#,##0", 999, "999"},
        PictureCase{"0.0' V'", 2.345, "2.3 V"}, PictureCase{"\"x\"0", 5, "x5"},
        PictureCase{"0;(0);'zero'", 5, "5"}, PictureCase{"0;(0);'zero'", -5, "(5)"},
        PictureCase{"0;(0);'zero'", 0.2, "zero"}, PictureCase{".00", 12.5, "12.50"},
        PictureCase{"#.##", 0.5, ".5"}, PictureCase{"000", 7, "007"},
        PictureCase{"0", 1e18, "1E18"},
        // the general format
        PictureCase{"", 0.1, "0.1"}, PictureCase{"", 1e-6, "1E-6"},
        PictureCase{"", 1.5e20, "1.5E20"}, PictureCase{"", -2.5, "-2.5"}, PictureCase{"", 0, "0"},
        PictureCase{"", 1e15, "1E15"}, PictureCase{"", 999999999999999.0, "999999999999999"},
        PictureCase{"", 0.00001, "0.00001"}, PictureCase{"", 0.003, "0.003"},
        PictureCase{"", 123456789012345678.0, "1.23456789012346E17"}));

TEST(FormatFloat, UsesTheGivenSeparators) {
  EXPECT_EQ(FormatFloat(u"0.00", 3.14159, QLatin1Char(',')), "3,14");
  // Comma is the decimal separator and dot the group separator here; 12345.25 is an exact tie, so
  // it rounds away from zero to .3.
  EXPECT_EQ(FormatFloat(u"#,##0.0", 12345.25, QLatin1Char(','), QLatin1Char('.')), "12.345,3");
  EXPECT_EQ(FormatFloat(u"", 0.25, QLatin1Char(',')), "0,25");
  EXPECT_EQ(FormatGeneral(2.5e-7, QLatin1Char(',')), "2,5E-7");
}

TEST(FormatFloat, NonFiniteValuesHaveFixedTexts) {
  // Not-a-number and the infinities ignore the picture.
  EXPECT_EQ(FormatFloat(u"0.0", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat(u"0.0", -std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::infinity()), "INF");
}

}  // namespace
}  // namespace dravik
