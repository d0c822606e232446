#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace dravik::testing {

// Writes file bytes field by field, little endian, independently of the readers under test.
class ByteBuilder {
 public:
  ByteBuilder& Raw(std::string_view bytes) {
    data_.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return *this;
  }
  ByteBuilder& Bytes(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes)
      data_.append(static_cast<char>(b));
    return *this;
  }
  ByteBuilder& U8(std::uint8_t v) { return Bytes({v}); }
  ByteBuilder& U16(std::uint16_t v) { return Little(v); }
  ByteBuilder& I32(std::int32_t v) { return Little(v); }
  ByteBuilder& F32(float v) { return Little(v); }
  ByteBuilder& F64(double v) { return Little(v); }
  ByteBuilder& Zeros(int n) {
    data_.append(QByteArray(n, '\0'));
    return *this;
  }
  // A short string of `capacity`: length byte, text, zero fill.
  ByteBuilder& Str(int capacity, std::string_view text) {
    U8(static_cast<std::uint8_t>(text.size()));
    Raw(text);
    return Zeros(capacity - static_cast<int>(text.size()));
  }
  ByteBuilder& Magic(std::string_view eleven_characters) {
    Raw(eleven_characters);
    return Bytes({0x0A, 0x0D, 0x1A});
  }

  const QByteArray& Data() const { return data_; }
  int Size() const { return static_cast<int>(data_.size()); }

 private:
  template <class T>
  ByteBuilder& Little(T v) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));  // this machine is little endian (checked in defines.h)
    data_.append(bytes, sizeof(T));
    return *this;
  }
  QByteArray data_;
};

// Real48 encodings worked out by hand: exponent byte, five mantissa bytes, sign in the top bit.
inline constexpr std::initializer_list<std::uint8_t> kR48_0 = {0, 0, 0, 0, 0, 0};
inline constexpr std::initializer_list<std::uint8_t> kR48_4_5 = {0x83, 0, 0,
                                                                 0,    0, 0x10};  // 1.125 x 4
inline constexpr std::initializer_list<std::uint8_t> kR48_5 = {0x83, 0, 0, 0, 0, 0x20};  // 1.25 x 4
inline constexpr std::initializer_list<std::uint8_t> kR48_20 = {0x85, 0, 0,
                                                                0,    0, 0x20};  // 1.25 x 16
inline constexpr std::initializer_list<std::uint8_t> kR48_80 = {0x87, 0, 0,
                                                                0,    0, 0x20};         // 1.25 x 64
inline constexpr std::initializer_list<std::uint8_t> kR48_0_5 = {0x80, 0, 0, 0, 0, 0};  // 0.5
inline constexpr std::initializer_list<std::uint8_t> kR48_0_00390625 = {0x79, 0, 0,
                                                                        0,    0, 0};  // 2^-8

}  // namespace dravik::testing
