/*
 * Checks the OEM (code page 850) and ANSI (code page 1252) byte converters against a reference
 * built in the test. kCp850High, read through OemChar, gives the Unicode of each OEM byte;
 * QStringToAnsi and AnsiByteToUnicode give the 1252 side; kLookAlikes gives the ASCII byte used
 * for a character only one page holds. Each direction is checked over all 256 bytes: a shared
 * character must reach the same character, and any other must reach its look-alike. Shared
 * characters must then survive a round trip, and the string converters must convert byte for byte.
 */
#include "measurement/ascii_ansi.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string_view>

#include "platform/ansi_text.h"

namespace dravik {
namespace {

// Unicode of the upper half of code page 850.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Bytes below 0x80 stand for themselves, and higher bytes index the table from 0: 0x80 reads entry
// 0 and 0xFF entry 127. Only 0 to 255 is valid.
char16_t OemChar(int byte) {
  return byte < 0x80 ? char16_t(byte) : kCp850High[byte - 0x80];
}

// Searches all 256 bytes in order and returns the first whose character matches, or -1 when 850
// has no byte for it.
int OemByteOf(char16_t c) {
  for (int b = 0; b < 256; ++b) {
    if (OemChar(b) == c) return b;
  }
  return -1;
}

// Look-alikes for the characters that the other page lacks.
const std::map<char16_t, char> kLookAlikes = {
    // 850 only
    {0x2591, '#'},
    {0x2592, '#'},
    {0x2593, '#'},
    {0x2588, '#'},
    {0x2584, '#'},
    {0x2580, '#'},
    {0x25A0, '#'},
    {0x2502, '|'},
    {0x2551, '|'},
    {0x2500, '-'},
    {0x2550, '='},
    {0x2524, '+'},
    {0x2563, '+'},
    {0x2557, '+'},
    {0x255D, '+'},
    {0x2510, '+'},
    {0x2514, '+'},
    {0x2534, '+'},
    {0x252C, '+'},
    {0x251C, '+'},
    {0x253C, '+'},
    {0x255A, '+'},
    {0x2554, '+'},
    {0x2569, '+'},
    {0x2566, '+'},
    {0x2560, '+'},
    {0x256C, '+'},
    {0x2518, '+'},
    {0x250C, '+'},
    {0x0131, 'i'},
    {0x2017, '_'},
    // 1252 only
    {0x20AC, 'E'},
    {0x201A, ','},
    {0x201E, '"'},
    {0x2026, '.'},
    {0x2020, '+'},
    {0x2021, '+'},
    {0x02C6, '^'},
    {0x2030, '%'},
    {0x0160, 'S'},
    {0x2039, '<'},
    {0x0152, 'O'},
    {0x017D, 'Z'},
    {0x2018, '\''},
    {0x2019, '\''},
    {0x201C, '"'},
    {0x201D, '"'},
    {0x2022, '*'},
    {0x2013, '-'},
    {0x2014, '-'},
    {0x02DC, '~'},
    {0x2122, 'T'},
    {0x0161, 's'},
    {0x203A, '>'},
    {0x0153, 'o'},
    {0x017E, 'z'},
    {0x0178, 'Y'},
    // bytes that 1252 leaves undefined
    {0x0081, '?'},
    {0x008D, '?'},
    {0x008F, '?'},
    {0x0090, '?'},
    {0x009D, '?'},
};

TEST(AsciiAnsi, OemToAnsiKeepsEveryCharacterBothPagesHold) {
  for (int b = 0; b < 256; ++b) {
    const char16_t c = OemChar(b);
    const auto ansi = static_cast<std::uint8_t>(QStringToAnsi(QString(QChar(c))).at(0));
    // The test takes a '?' result to mean the character is missing from 1252, unless the character
    // is '?' itself.
    const bool in_ansi = ansi != '?' || c == u'?';
    // at() throws for a character without a look-alike entry, and gtest reports that as a failure
    // rather than comparing against a wrong byte.
    const int expected = in_ansi ? ansi : static_cast<std::uint8_t>(kLookAlikes.at(c));
    EXPECT_EQ(OemToAnsiByte(std::uint8_t(b)), expected) << "OEM byte " << b;
  }
}

TEST(AsciiAnsi, AnsiToOemKeepsEveryCharacterBothPagesHold) {
  for (int b = 0; b < 256; ++b) {
    // Each 1252 byte goes to Unicode and then into 850 by search. The five bytes 1252 leaves
    // undefined are expected to come out as '?' through kLookAlikes.
    const char16_t c = AnsiByteToUnicode(std::uint8_t(b));
    const int oem = OemByteOf(c);
    const int expected = oem >= 0 ? oem : static_cast<std::uint8_t>(kLookAlikes.at(c));
    EXPECT_EQ(AnsiToOemByte(std::uint8_t(b)), expected) << "ANSI byte " << b;
  }
}

TEST(AsciiAnsi, SharedCharactersSurviveTheRoundTrip) {
  int shared = 0;
  for (int b = 0; b < 256; ++b) {
    // Bytes whose character has a look-alike cannot come back unchanged, so they are skipped.
    if (kLookAlikes.count(OemChar(b)) != 0) continue;
    ++shared;
    EXPECT_EQ(AnsiToOemByte(OemToAnsiByte(std::uint8_t(b))), b) << "OEM byte " << b;
  }
  // The count also checks kLookAlikes: a missing or extra 850-only entry changes it.
  EXPECT_EQ(shared, 256 - 31);  // 850 has 31 characters that 1252 lacks
}

TEST(AsciiAnsi, StringsConvertCharacterForCharacter) {
  EXPECT_EQ(OemToAnsiStr(QByteArrayView()), QByteArray());
  EXPECT_EQ(AnsiToOemStr(QByteArrayView()), QByteArray());
  const QByteArray ansi = QStringToAnsi(u"Müller Straße 7 ÄÖÜ é");
  const QByteArray oem = AnsiToOemStr(ansi);
  // The expected bytes are split into two literals because a hex escape swallows every following
  // hex digit, and 'e' would join it.
  EXPECT_EQ(oem, QByteArray("M\x81ller Stra\xE1"
                            "e 7 \x8E\x99\x9A \x82"));
  EXPECT_EQ(OemToAnsiStr(oem), ansi);
  EXPECT_EQ(AnsiToOemStr(QByteArrayView("a\0b", 3)).size(), 3);  // zero bytes are characters
  const std::string_view from_record("\x84\x94\x81", 3);  // as a short string's bytes give it
  EXPECT_EQ(OemToAnsiStr(from_record), QByteArray("\xE4\xF6\xFC"));
}

}  // namespace
}  // namespace dravik
