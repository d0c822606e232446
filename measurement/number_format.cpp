#include "measurement/number_format.h"

#include <QStringList>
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

QString NonFinite(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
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
  if (!std::isfinite(x)) return NonFinite(x);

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

namespace {

// |x| rounded to `count` significant digits: the digits and the decimal exponent of the
// first one (x = 0.d1d2... * 10^exponent). Ties go away from zero as in FormatFixed.
struct Significant {
  std::string digits;
  int exponent = 0;
};

Significant SignificantDigits(double x, int count) {
  x = std::fabs(x);
  count = std::clamp(count, 1, 17);
  if (x == 0.0) return {std::string(static_cast<std::size_t>(count), '0'), 1};
  int first = static_cast<int>(std::floor(std::log10(x)));  // may be off by one
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int decimals = count - 1 - first;
    if (decimals < 0 || decimals > 30) break;
    std::string text = FormatFixed(x, decimals).toStdString();
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
    if (static_cast<int>(text.size()) == count) return {text, first + 1};
    if (static_cast<int>(text.size()) == count + 1 && text.back() == '0' &&
        text.find_first_not_of('0', 1) == std::string::npos) {
      return {text.substr(0, static_cast<std::size_t>(count)), first + 2};  // rounded up to 10^n
    }
    first += static_cast<int>(text.size()) > count ? 1 : -1;
  }
  // Far outside FormatFixed's decimals: the C library's digits are exact enough here.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, x);
  const std::string text = buffer;
  const auto e = text.find('e');
  std::string digits = text.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  return {digits, std::stoi(text.substr(e + 1)) + 1};
}

// One section of a picture format, taken apart.
struct Picture {
  int int_places = 0;   // "0" and "#" before the decimal separator
  int int_zeros = 0;    // places from the first "0" before the separator on: always written
  int frac_places = 0;  // places after the separator
  int frac_zeros = 0;   // places up to the last "0" after the separator: always written
  bool thousands = false;
  bool scientific = false;
  bool exponent_plus = false;
  int exponent_digits = 0;
};

bool IsExponentAt(QStringView s, qsizetype i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() &&
         (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// Skips a quoted literal starting at i; returns the index after its closing quote.
qsizetype SkipQuoted(QStringView s, qsizetype i) {
  const QChar quote = s[i];
  ++i;
  while (i < s.size() && s[i] != quote)
    ++i;
  return std::min(i + 1, s.size());
}

Picture ParsePicture(QStringView s) {
  Picture p;
  bool after_point = false;
  int first_int_zero = -1;
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
      i = SkipQuoted(s, i);
      continue;
    }
    if (IsExponentAt(s, i)) {
      p.scientific = true;
      p.exponent_plus = s[i + 1] == u'+';
      i += 2;
      while (i < s.size() && s[i] == u'0') {
        if (p.exponent_digits < 4) ++p.exponent_digits;
        ++i;
      }
      break;  // placeholders after the exponent are not digits of the number
    }
    if (c == u'0' || c == u'#') {
      if (after_point) {
        ++p.frac_places;
        if (c == u'0') p.frac_zeros = p.frac_places;
      } else {
        if (c == u'0' && first_int_zero < 0) first_int_zero = p.int_places;
        ++p.int_places;
      }
    } else if (c == u'.') {
      after_point = true;
    } else if (c == u',') {
      p.thousands = true;
    }
    ++i;
  }
  p.int_zeros = first_int_zero < 0 ? 0 : p.int_places - first_int_zero;
  return p;
}

// The digits a section writes: integer digits (already padded) and decimals (trimmed).
struct Digits {
  std::string int_part;
  std::string frac_part;
  int exponent = 0;
  bool zero = true;
};

Digits DigitsFor(const Picture& p, double value) {
  Digits d;
  std::string int_part;
  if (p.scientific) {
    const int count = std::max(1, p.int_places + p.frac_places);
    Significant sig = SignificantDigits(value, count);
    d.zero = sig.digits.find_first_not_of('0') == std::string::npos;
    d.exponent = d.zero ? 0 : sig.exponent - p.int_places;
    if (p.int_places + p.frac_places == 0) sig.digits.clear();
    const auto split = static_cast<std::size_t>(std::min<int>(p.int_places, sig.digits.size()));
    int_part = sig.digits.substr(0, split);
    d.frac_part = sig.digits.substr(split);
  } else {
    const std::string text = FormatFixed(std::fabs(value), p.frac_places).toStdString();
    const auto point = text.find('.');
    int_part = text.substr(0, point);
    if (point != std::string::npos) d.frac_part = text.substr(point + 1);
    d.zero = text.find_first_not_of("0.") == std::string::npos;
  }
  int_part.erase(0, std::min(int_part.find_first_not_of('0'), int_part.size()));
  if (static_cast<int>(int_part.size()) < p.int_zeros) {
    int_part.insert(0, static_cast<std::size_t>(p.int_zeros) - int_part.size(), '0');
  }
  while (static_cast<int>(d.frac_part.size()) > p.frac_zeros && !d.frac_part.empty() &&
         d.frac_part.back() == '0') {
    d.frac_part.pop_back();
  }
  d.int_part = int_part;
  return d;
}

// Writes one section for |value| (the caller adds a minus where one is due).
QString WriteSection(QStringView s, const Picture& p, const Digits& d, QChar decimal_point,
                     QChar group_separator) {
  QString out;
  const auto int_len = static_cast<int>(d.int_part.size());
  int int_written = 0;  // digits of d.int_part already written
  int frac_written = 0;
  int int_place = 0;
  bool after_point = false;
  bool point_written = false;

  auto write_int_digit = [&]() {
    out += QLatin1Char(d.int_part[static_cast<std::size_t>(int_written)]);
    ++int_written;
    const int left = int_len - int_written;
    if (p.thousands && left > 0 && left % 3 == 0) out += group_separator;
  };
  auto write_point = [&]() {
    while (int_written < int_len)
      write_int_digit();  // a format without integer places
    if (!point_written && !d.frac_part.empty()) out += decimal_point;
    point_written = true;
  };

  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = SkipQuoted(s, i);
      const qsizetype stop = (end > i + 1 && s[end - 1] == c) ? end - 1 : end;
      out += s.mid(i + 1, stop - i - 1);
      i = end;
      continue;
    }
    if (IsExponentAt(s, i)) {
      if (!after_point) write_point();
      while (frac_written < static_cast<int>(d.frac_part.size())) {
        out += QLatin1Char(d.frac_part[static_cast<std::size_t>(frac_written++)]);
      }
      out += c;
      if (d.exponent < 0) {
        out += QLatin1Char('-');
      } else if (p.exponent_plus) {
        out += QLatin1Char('+');
      }
      out += QString::number(std::abs(d.exponent)).rightJustified(p.exponent_digits, u'0');
      i += 2;
      while (i < s.size() && s[i] == u'0')
        ++i;
      out += s.mid(i);  // the rest is literal
      return out;
    }
    if (c == u'0' || c == u'#') {
      if (!after_point) {
        // Place k of n takes the digit aligned to it from the right; the first place also
        // takes every digit that has no place of its own.
        const int first_digit = int_len - (p.int_places - int_place);
        while (int_written < int_len && int_written <= first_digit)
          write_int_digit();
        ++int_place;
      } else if (frac_written < static_cast<int>(d.frac_part.size())) {
        out += QLatin1Char(d.frac_part[static_cast<std::size_t>(frac_written++)]);
      }
    } else if (c == u'.') {
      if (!after_point) {
        after_point = true;
        write_point();
      }
    } else if (c != u',') {
      out += c;
    }
    ++i;
  }
  if (!after_point) write_point();
  return out;
}

QStringList SplitSections(QStringView format) {
  QStringList sections;
  qsizetype start = 0;
  for (qsizetype i = 0; i < format.size();) {
    if (format[i] == u'\'' || format[i] == u'"') {
      i = SkipQuoted(format, i);
    } else if (format[i] == u';') {
      sections.push_back(format.mid(start, i - start).toString());
      start = ++i;
    } else {
      ++i;
    }
  }
  sections.push_back(format.mid(start).toString());
  return sections;
}

}  // namespace

QString FormatGeneral(double value, QChar decimal_point) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0.0) return QStringLiteral("0");
  const Significant sig = SignificantDigits(value, 15);
  std::string digits = sig.digits;
  digits.erase(digits.find_last_not_of('0') + 1);
  const int exponent = sig.exponent - 1;  // of the first digit
  QString out = value < 0 ? QStringLiteral("-") : QString();
  if (exponent < 15 && std::fabs(value) >= 0.00001) {
    std::string int_part, frac_part;
    if (exponent >= 0) {
      const auto n = static_cast<std::size_t>(exponent + 1);
      int_part = digits.substr(0, std::min(n, digits.size()));
      int_part.append(n - int_part.size(), '0');
      if (digits.size() > n) frac_part = digits.substr(n);
    } else {
      int_part = "0";
      frac_part = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    out += QString::fromLatin1(int_part.data(), static_cast<qsizetype>(int_part.size()));
    if (!frac_part.empty()) {
      out += decimal_point;
      out += QString::fromLatin1(frac_part.data(), static_cast<qsizetype>(frac_part.size()));
    }
    return out;
  }
  out += QLatin1Char(digits[0]);
  if (digits.size() > 1) {
    out += decimal_point;
    out += QString::fromLatin1(digits.data() + 1, static_cast<qsizetype>(digits.size() - 1));
  }
  out += QLatin1Char('E');
  if (exponent < 0) out += QLatin1Char('-');
  out += QString::number(std::abs(exponent));
  return out;
}

QString FormatFloat(QStringView format, double value, QChar decimal_point, QChar group_separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  const QStringList sections = SplitSections(format);
  if (sections[0].isEmpty()) return FormatGeneral(value, decimal_point);

  // The negative section, when there is one, writes the sign itself.
  int index = 0;
  if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) index = 1;
  QString section = sections[index];
  Picture picture = ParsePicture(section);
  if (!picture.scientific && std::fabs(value) >= 1e18) return FormatGeneral(value, decimal_point);
  Digits digits = DigitsFor(picture, value);
  if (digits.zero && sections.size() > 2 && !sections[2].isEmpty()) {
    section = sections[2];
    picture = ParsePicture(section);
    digits = DigitsFor(picture, 0.0);
    index = 2;
  }
  QString out = WriteSection(section, picture, digits, decimal_point, group_separator);
  if (index == 0 && value < 0 && !digits.zero) out.prepend(QLatin1Char('-'));
  return out;
}

QChar DecimalPointOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point[0];
}

QChar GroupSeparatorOf(const QLocale& locale) {
  const QString group = locale.groupSeparator();
  return group.isEmpty() ? QLatin1Char(',') : group[0];
}

}  // namespace dravik
