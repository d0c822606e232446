#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace dravik {

// The instrument keeps its texts in the OEM code page 850; the program's records hold the
// ANSI code page 1252. Both conversions go character for character (same length). Bytes below
// 0x80 are the same in both. A character that one page lacks (box drawing in 850, typographic
// quotes and the euro sign in 1252) becomes its plain look-alike ("+", "-", "|", "#", "'", "E")
// or "?" for the five bytes 1252 leaves undefined.

std::uint8_t OemToAnsiByte(std::uint8_t oem);
std::uint8_t AnsiToOemByte(std::uint8_t ansi);

QByteArray OemToAnsiStr(QByteArrayView oem);
QByteArray AnsiToOemStr(QByteArrayView ansi);

}  // namespace dravik
