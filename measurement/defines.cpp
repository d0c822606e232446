/*
 * Converts between doubles and the 6-byte Real48, fills in the parts of a data sheet that an
 * instrument frame lacks, and moves the fixed remark field of a measurement record to and from
 * text through the ANSI converters.
 */
#include "measurement/defines.h"

#include <cmath>

namespace dravik {

double Real48ToDouble(const Real48Bytes& bytes) {
  const int exponent = bytes[0];
  if (exponent == 0) return 0.0;
  std::uint64_t mantissa = 0;
  // Bytes 5 down to 1 are assembled so that byte 5 ends up in the top bits, whose bit 39 is the
  // sign.
  for (int i = 5; i >= 1; --i)
    mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
  const bool negative = (mantissa >> 39) & 1u;
  mantissa &= (std::uint64_t{1} << 39) - 1;
  // Example: exponent byte 129 with mantissa 0 gives (1 + 0) x 2^0 = 1.0.
  const double value =
      std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -39), exponent - 129);
  return negative ? -value : value;
}

double Real48ToDouble(std::string_view six_bytes) {
  Real48Bytes bytes{};
  for (std::size_t i = 0; i < bytes.size() && i < six_bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(six_bytes[i]);
  }
  return Real48ToDouble(bytes);
}

Real48Bytes DoubleToReal48(double value) {
  Real48Bytes bytes{};
  if (std::isnan(value) || value == 0.0) return bytes;
  const bool negative = std::signbit(value);
  int exponent = 0;
  std::uint64_t mantissa = 0;
  if (std::isinf(value)) {
    exponent = 255;
    mantissa = (std::uint64_t{1} << 39) - 1;
  } else {
    int e = 0;
    const double fraction = std::frexp(std::fabs(value), &e);  // [0.5, 1)
    exponent = e + 128;
    // For 1.0, frexp gives 0.5 x 2^1, so the exponent is 129 and the mantissa (2 x 0.5 - 1) x 2^39
    // = 0; these bytes read back as 1.0.
    mantissa = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(2.0 * fraction - 1.0, 39)));
    // Rounding can reach 2^39, which no longer fits in 39 bits; it becomes mantissa 0 one exponent
    // higher.
    if (mantissa == (std::uint64_t{1} << 39)) {
      mantissa = 0;
      ++exponent;
    }
    if (exponent < 1) return bytes;  // below the smallest Real48
    if (exponent > 255) {
      exponent = 255;
      mantissa = (std::uint64_t{1} << 39) - 1;
    }
  }
  if (negative) mantissa |= std::uint64_t{1} << 39;
  bytes[0] = static_cast<std::uint8_t>(exponent);
  for (std::size_t i = 1; i <= 5; ++i) {
    bytes[i] = static_cast<std::uint8_t>(mantissa & 0xFF);
    mantissa >>= 8;
  }
  return bytes;
}

void CompleteShortDataSheet(ModulRecTyp& mod) {
  mod.mPpk = mod.mIm0 * mod.mUm0;
  mod.mHerst.Clear();
  mod.mPmin = 0;
  mod.mPmax = 0;
  mod.mctP = static_cast<float>(Default_cTP);
  mod.mRs = 0;
  mod.mRp = 99999.9f;
}

QString RemarkText(const MessDatenTyp02& record) {
  const char* begin = record.Bemerkung;
  // strnlen stops at 255, so a field without a zero byte still gives a bounded text.
  const std::size_t n = strnlen(begin, 255);
  return AnsiToQString(std::string_view(begin, n));
}

void SetRemarkText(MessDatenTyp02& record, QStringView text) {
  const QByteArray bytes = QStringToAnsi(text).left(255);
  std::memset(record.Bemerkung, 0, sizeof(record.Bemerkung));
  std::memcpy(record.Bemerkung, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace dravik
