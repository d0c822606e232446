#include "measurement/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace dravik {

namespace {

std::string PrintFixed(double x, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);  // exact digits, ties to even
  return buffer;
}

// True when x lies exactly halfway between two multiples of 10^-decimals, which happens
// exactly when the lowest set bit of x has the weight 2^-(decimals + 1).
bool IsExactTie(double x, int decimals) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);
  auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));
  if (mantissa == 0) return false;
  const int lowest_bit = exponent - 53 + __builtin_ctzll(mantissa);
  return lowest_bit == -(decimals + 1);
}

// Adds one unit in the last place to a non-negative decimal text.
std::string IncrementLastDigit(std::string digits) {
  for (auto i = static_cast<long>(digits.size()) - 1; i >= 0; --i) {
    char& c = digits[static_cast<std::size_t>(i)];
    if (c == '.') continue;
    if (c != '9') {
      ++c;
      return digits;
    }
    c = '0';
  }
  return "1" + digits;
}

}  // namespace

QString FormatFixed(double x, int decimals) {
  decimals = std::clamp(decimals, 0, 30);
  if (std::isnan(x)) return QStringLiteral("NAN");
  if (std::isinf(x)) return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

  std::string text;
  const bool negative = std::signbit(x);
  if (x != 0.0 && IsExactTie(x, decimals)) {
    // The tie has exactly decimals + 1 digits and ends in 5: drop the 5 and round up.
    text = PrintFixed(std::fabs(x), decimals + 1);
    text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    text = IncrementLastDigit(text);
  } else {
    text = PrintFixed(std::fabs(x), decimals);
  }
  const bool all_zero = text.find_first_not_of("0.") == std::string::npos;
  if (negative && !all_zero) text.insert(text.begin(), '-');
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FloatToShortStr(double x, int width, int decimals) {
  return FormatFixed(x, decimals).rightJustified(width, QLatin1Char(' '));
}

QString FloatToShortStrDE(double x, int width, int decimals) {
  return FloatToShortStr(x, width, decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace dravik
