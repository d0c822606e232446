#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string_view>

namespace dravik {

// Texts in records and on the wire are bytes of the Windows ANSI code page (1252).

// Every byte maps to one character; the five bytes that 1252 leaves undefined map to the
// control character of the same code, as Windows does.
QString AnsiToQString(std::string_view bytes);

// Characters that 1252 cannot hold become "?".
QByteArray QStringToAnsi(QStringView text);

// The Unicode character of one 1252 byte.
char16_t AnsiByteToUnicode(unsigned char byte);

}  // namespace dravik
