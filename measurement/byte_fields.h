#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "measurement/defines.h"

namespace dravik {

// Little-endian fields at a byte offset of a frame or a file buffer (the byte order of this
// machine, checked in defines.h). The caller has made sure that the buffer holds the field.

template <class T>
requires std::is_trivially_copyable_v<T> T ValueAt(std::string_view bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

inline std::uint16_t WordAt(std::string_view bytes, std::size_t at) {
  return ValueAt<std::uint16_t>(bytes, at);
}

inline std::uint32_t DWordAt(std::string_view bytes, std::size_t at) {
  return ValueAt<std::uint32_t>(bytes, at);
}

// A short string field of capacity N, taken as it stands (a length above N counts as N).
template <std::size_t N>
ShortString<N> ShortStringAt(std::string_view bytes, std::size_t at) {
  ShortString<N> text = ValueAt<ShortString<N>>(bytes, at);
  if (text.len > N) text.len = N;
  return text;
}

}  // namespace dravik
