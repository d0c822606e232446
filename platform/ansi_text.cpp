/*
 * Converts between Windows code page 1252 bytes and UTF-16 text, one byte to one character in each
 * direction. Bytes below 0x80 and from 0xA0 up equal their code point, and only 0x80..0x9F go
 * through the 32-entry table, which encoding searches linearly.
 */
#include "platform/ansi_text.h"

#include <array>

namespace dravik {

namespace {
// 0x80..0x9F of code page 1252; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Reverse lookup: a character maps to 0x80 plus the index of its first match in the table; any
// character above 0xFF that the table lacks becomes '?'.
char UnicodeToAnsiByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}
}  // namespace

char16_t AnsiByteToUnicode(unsigned char byte) {
  // Example: byte 0x85 reads table entry 5, while bytes 0x41 and 0xE9 pass through unchanged.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControlRange[byte - 0x80];
  return byte;
}

QString AnsiToQString(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes)
    text.append(QChar(AnsiByteToUnicode(static_cast<unsigned char>(b))));
  return text;
}

QByteArray QStringToAnsi(QStringView text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar c : text)
    bytes.append(UnicodeToAnsiByte(c.unicode()));
  return bytes;
}

}  // namespace dravik
