/*
 * Checks the fixed-size record types: length-prefixed short strings that clip to capacity and
 * compare bytewise, the remark field, conversion between double and the six-byte Real48 format,
 * the constant tables and whole-record byte images. Short-string text goes through Windows code
 * page 1252. RecordFromBytes refuses a byte view shorter than the record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "measurement/defines.h"

namespace dravik {
namespace {

TEST(ShortString, AssignmentCutsToCapacity) {
  GeraeteDatenTyp g{};
  g.SerienNr.Assign("12345678901234567890");
  // SerienNr holds 14 bytes, so the 20-byte input is clipped and its length byte becomes 14.
  EXPECT_EQ(g.SerienNr.len, 14);
  EXPECT_EQ(g.SerienNr.Bytes(), "12345678901234");
  g.Firmware.SetText(u"1.99e");
  EXPECT_EQ(g.Firmware.Bytes(), "1.99e");
}

TEST(ShortString, DamagedLengthByteNeverReadsPastTheField) {
  Str6 s{};
  s.Assign("abcdef");
  s.len = 200;
  EXPECT_EQ(s.Bytes(), "abcdef");
}

TEST(ShortString, ComparesAsShortStringsDo) {
  Str6 a{};
  a.Assign("2.0");
  // A string that is a prefix of the other sorts first, so 2.0 comes before 2.00.
  EXPECT_LT(a.Compare("2.00"), 0);
  a.Assign("2.00");
  EXPECT_LT(a.Compare("2.013"), 0);
  a.Assign("\xE4");  // bytes compare unsigned
  EXPECT_GT(a.Compare("z"), 0);
}

TEST(ShortString, TextsAreAnsiCodePage1252) {
  Str20 s{};
  s.SetText(u"Müller €");
  // ü becomes the single byte 0xFC and the euro sign becomes 0x80.
  EXPECT_EQ(s.Bytes(), "M\xFCller \x80");
  EXPECT_EQ(s.Text(), QString::fromUtf8("Müller €"));
  s.SetText(u"\u4E2D");  // not in 1252
  EXPECT_EQ(s.Bytes(), "?");
}

TEST(Remark, LongRemarkKeepsFirst255CharactersAndAZero) {
  MessDatenTyp02 m{};
  SetRemarkText(m, QString(300, QLatin1Char('x')));
  // Byte 255 is kept for the terminating zero, which leaves 255 characters of text.
  EXPECT_EQ(RemarkText(m), QString(255, QLatin1Char('x')));
  EXPECT_EQ(m.Bemerkung[255], '\0');
}

TEST(Remark, RemarkWithoutZeroByteStopsAt255) {
  MessDatenTyp02 m{};
  std::memset(m.Bemerkung, 'y', sizeof m.Bemerkung);
  EXPECT_EQ(RemarkText(m).size(), 255);
}

struct Real48Case {
  Real48Bytes bytes;
  double value;
};

TEST(Real48, KnownEncodings) {
  // The first byte is the exponent, with 0x81 meaning a scale of one, and the top bit of the last
  // byte is the sign. The other bits are the mantissa's fraction below an implied leading one.
  const Real48Case cases[] = {
      {{0x81, 0, 0, 0, 0, 0x00}, 1.0}, {{0x81, 0, 0, 0, 0, 0x80}, -1.0},
      {{0x82, 0, 0, 0, 0, 0x40}, 3.0},                                    // 1.5 x 2
      {{0x80, 0, 0, 0, 0, 0x00}, 0.5}, {{0x84, 0, 0, 0, 0, 0x20}, 10.0},  // 1.25 x 8
      {{0x00, 0, 0, 0, 0, 0x00}, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Real48ToDouble(c.bytes), c.value);
    EXPECT_EQ(DoubleToReal48(c.value), c.bytes) << c.value;
  }
  // Exponent 0 means 0 whatever the mantissa says.
  EXPECT_EQ(Real48ToDouble(Real48Bytes{0, 1, 2, 3, 4, 5}), 0.0);
}

TEST(Real48, RoundTripKeeps39BitsAndClampsTheRange) {
  for (double v : {21.63, -0.0034, 8.17, 1e-30, 123456.789}) {
    // A relative error of 1e-11 is above the 39-bit mantissa's step of about 1.8e-12.
    EXPECT_NEAR(Real48ToDouble(DoubleToReal48(v)), v, std::abs(v) * 1e-11) << v;
  }
  // 1e-300 is too small to store and becomes zero. Values too large in either direction come back
  // above 1e38 in size and keep their sign.
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(1e-300)), 0.0);
  EXPECT_GT(Real48ToDouble(DoubleToReal48(1e300)), 1e38);
  EXPECT_LT(Real48ToDouble(DoubleToReal48(-1e300)), -1e38);
}

TEST(Constants, ExactValues) {
  EXPECT_EQ(SuiMagics[0], std::string_view("UIKenn File\n\r\x1A"));
  EXPECT_EQ(SuiMagics[9].substr(0, 11), "UIKenn0File");
  EXPECT_EQ(ZellTypNamen[12], "Triple Junction");
  EXPECT_EQ(KYVOTypName(12), "KYVO7130Z");
  EXPECT_EQ(KYVOTypName(13), "KYVO7120C");
  EXPECT_EQ(ComPortName, "\\\\.\\COM1:");
}

TEST(Constants, ModelNumbersOutsideTheTableHaveNoName) {
  // 0 means no instrument was read, 99 a serial number that names no model.
  for (int model : {0, 15, 99, -1}) {
    EXPECT_TRUE(KYVOTypName(model).empty()) << model;
  }
  EXPECT_EQ(KYVOTypName(1), "KYVO7010C");
  EXPECT_EQ(KYVOTypName(14), "KYVO7140Z");
}

TEST(Records, MissionEntryKeepsItsPaddingByte) {
  MissionDataType plan{};
  plan.TotalEntries = 1;
  plan.Dat[0].KundenNr = 12;
  plan.Dat[0].Name.Assign("Roof south");
  plan.Dat[0].Padding = 0x5A;
  const std::string_view bytes = RecordBytes(plan);
  EXPECT_EQ(bytes.size(), 64068u);
  // The first entry starts after four leading bytes, and its padding byte is 63 bytes into it.
  // That byte must survive both the byte image and the round trip.
  EXPECT_EQ(static_cast<unsigned char>(bytes[4 + 63]), 0x5A);
  MissionDataType back{};
  ASSERT_TRUE(RecordFromBytes(back, bytes));
  EXPECT_EQ(RecordBytes(back), bytes);
  EXPECT_FALSE(RecordFromBytes(back, bytes.substr(0, 100)));
}

}  // namespace
}  // namespace dravik
