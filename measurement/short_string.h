#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ansi_text.h"

namespace dravik {

// A length-prefixed text of fixed capacity, as the files and the instrument store it: one
// length byte, then N character bytes in the ANSI code page (1252). Only the first `len`
// characters count; the rest of the field is carried but ignored. Trivially copyable, so it
// can sit inside a packed record; value-initialize records to get empty strings.
template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");
  static constexpr std::size_t kCapacity = N;

  std::uint8_t len;
  char chars[N];

  // The characters that count. A length byte above the capacity (damaged data) counts as
  // the capacity, so nothing beyond the field is ever read.
  std::string_view Bytes() const { return std::string_view(chars, std::min<std::size_t>(len, N)); }
  std::size_t Length() const { return std::min<std::size_t>(len, N); }
  bool Empty() const { return len == 0; }

  // Assigning a longer text keeps its first N characters.
  void Assign(std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), N);
    if (n > 0) std::memcpy(chars, bytes.data(), n);
    len = static_cast<std::uint8_t>(n);
  }
  void Clear() { len = 0; }

  QString Text() const { return AnsiToQString(Bytes()); }
  void SetText(QStringView text) {
    const QByteArray bytes = QStringToAnsi(text);
    Assign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }

  // Byte-wise comparison as short strings compare: character by character (unsigned),
  // then the shorter one first.
  int Compare(std::string_view other) const { return Bytes().compare(other); }
  bool operator==(std::string_view other) const { return Bytes() == other; }
};

using Str6 = ShortString<6>;
using Str8 = ShortString<8>;
using Str10 = ShortString<10>;
using Str20 = ShortString<20>;
using Str50 = ShortString<50>;

static_assert(sizeof(Str6) == 7 && sizeof(Str20) == 21 && sizeof(Str50) == 51);

}  // namespace dravik
