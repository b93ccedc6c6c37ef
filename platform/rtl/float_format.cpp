/*
 * Turns doubles and scaled currency amounts into text, either in one of the fixed set of float
 * forms or through a picture such as "#,##0.00". Both kinds of number travel as a NumberSource,
 * which is rounded to decimal digits only once the form has settled the precision and decimals.
 * The text is then built from those digits alone, so no floating arithmetic follows the rounding.
 * Pictures are split into sections, one section is analysed, and the rendering pass walks the same
 * text again using the counts found. Numbers too large for a picture go back to the general form.
 */
#include "platform/rtl/float_format.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/float_decimal.h"

namespace rtl {

namespace {

// FloatToStr's precision, and the one FormatFloat falls back to for huge values.
constexpr int kGeneralPrecision = 15;
// FormatFloat writes at most this many integer digits before falling back to FloatToStr.
constexpr int kMaxPictureIntegerDigits = 17;
// Requests for more decimals or exponent digits than these are cut to the limit, not refused.
constexpr int kMaxFixedDecimals = 18;
constexpr int kMaxExponentDigits = 4;

// A floating or a currency value, rounded on demand.
struct NumberSource {
  double value = 0;
  // Selects the field that holds the number: scaled when true, value otherwise.
  bool isCurrency = false;
  // The amount times 10000, so 12.5 is held as 125000.
  int64_t scaled = 0;

  FloatDecimal round(int precision, int decimals) const {
    return isCurrency ? currencyToDecimal(scaled, precision, decimals) : floatToDecimal(value, precision, decimals);
  }
  int maxPrecision() const { return isCurrency ? kMaxCurrencyPrecision : kMaxFloatPrecision; }
  // Negative zero does not compare below zero, so it counts as not negative here.
  bool isNegative() const { return isCurrency ? scaled < 0 : value < 0; }
  bool isZero() const { return isCurrency ? scaled == 0 : value == 0; }
  bool isSpecial() const { return !isCurrency && !std::isfinite(value); }
};

// NaN has to be tested first: it fails the comparison with zero and would otherwise come out as
// INF.
std::string specialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Pads with zeros between the sign and the number, so 5 with alwaysSign and three digits gives
// +005. Longer exponents are never cut.
std::string exponentText(int exponent, bool alwaysSign, int minDigits) {
  std::string text = exponent < 0 ? "-" : (alwaysSign ? "+" : "");
  std::string number = std::to_string(std::abs(exponent));
  if (static_cast<int>(number.size()) < minDigits) text.append(minDigits - number.size(), '0');
  return text + number;
}

// The digit at position `index` of 0.digits, zero outside them.
char digitAt(const FloatDecimal& d, int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(d.digits.size()) ? d.digits[index] : '0';
}

// The integer part's digits ("" below one).
std::string integerDigits(const FloatDecimal& d) {
  std::string text;
  // When the exponent exceeds the digits held, digitAt supplies the zeros dropped by rounding:
  // digits "12" with exponent 4 give 1200.
  for (int i = 0; i < d.exponent; ++i) text += digitAt(d, i);
  return text;
}

// Puts a separator before a digit when the count of digits left, itself included, is a multiple of
// three: 1234567 becomes 1,234,567. The input must be bare digits, without a sign.
std::string grouped(const std::string& digits, char separator) {
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

// Since the value is 0.digits times a power of ten, the exponent is also the count of integer
// digits. With precision 15, 1E14 has exponent 15 and is written out in full, while 1E15 has
// exponent 16 and turns scientific. A value rounded to zero returns before the sign is written, so
// "-0" cannot appear.
std::string generalText(const FloatDecimal& d, int precision, int exponentDigits, char decimalSeparator) {
  if (d.digits.empty()) return "0";
  std::string text = d.negative ? "-" : "";
  const int length = static_cast<int>(d.digits.size());
  if (d.exponent > precision || d.exponent < -4) {
    text += d.digits[0];
    if (length > 1) text.append(1, decimalSeparator).append(d.digits, 1);
    return text + "E" + exponentText(d.exponent - 1, false, exponentDigits);
  }
  // The exponent is -4 to 0 here and gives the zeros after the point: digits "1234" with exponent
  // -4 become 0.00001234.
  if (d.exponent <= 0) {
    text.append("0").append(1, decimalSeparator).append(-d.exponent, '0');
    return text + d.digits;
  }
  text += integerDigits(d);
  if (length > d.exponent) text.append(1, decimalSeparator).append(d.digits, d.exponent);
  return text;
}

// Writes exactly precision digits, restoring trailing zeros through digitAt. For 1234.5 with
// precision 4 and three exponent digits the result is 1.235E+003. Zero has no leading digit to
// take an exponent from, so it is given exponent 0.
std::string exponentFormText(const FloatDecimal& d, int precision, int exponentDigits, char decimalSeparator) {
  std::string text = d.negative && !d.digits.empty() ? "-" : "";
  text += digitAt(d, 0);
  if (precision > 1) text += decimalSeparator;
  for (int i = 1; i < precision; ++i) text += digitAt(d, i);
  return text + "E" + exponentText(d.digits.empty() ? 0 : d.exponent - 1, true, exponentDigits);
}

// The amount must come without a sign, because the minus or parentheses are placed here according
// to the settings. Values outside the listed cases take the default layout.
std::string withCurrency(const std::string& amount, bool negative, const FormatSettings& s) {
  const std::string& c = s.currencyString;
  if (!negative) {
    switch (s.currencyFormat) {
      case 0: return c + amount;
      case 1: return amount + c;
      case 2: return c + " " + amount;
      default: return amount + " " + c;
    }
  }
  switch (s.negCurrFormat) {
    case 0: return "(" + c + amount + ")";
    case 1: return "-" + c + amount;
    case 2: return c + "-" + amount;
    case 3: return c + amount + "-";
    case 4: return "(" + amount + c + ")";
    case 5: return "-" + amount + c;
    case 6: return amount + "-" + c;
    case 7: return amount + c + "-";
    case 8: return "-" + amount + " " + c;
    case 9: return "-" + c + " " + amount;
    case 10: return amount + " " + c + "-";
    case 11: return c + " " + amount + "-";
    case 12: return c + " -" + amount;
    case 13: return amount + "- " + c;
    case 14: return "(" + c + " " + amount + ")";
    default: return "(" + amount + " " + c + ")";
  }
}

// Expects digits already rounded to the same number of decimals, as it cuts without rounding.
std::string fixedText(const FloatDecimal& d, FloatFormat format, int decimals, const FormatSettings& s) {
  std::string whole = integerDigits(d);
  if (whole.empty()) whole = "0";
  std::string amount = format == FloatFormat::Fixed ? whole : grouped(whole, s.thousandSeparator);
  if (decimals > 0) {
    amount += s.decimalSeparator;
    // The index may be negative for small values, where digitAt returns zero: 0.05 has digits "5"
    // and exponent -1, so positions -1 and 0 give "05".
    for (int i = 0; i < decimals; ++i) amount += digitAt(d, static_cast<int64_t>(d.exponent) + i);
  }
  // A negative value that rounded to nothing loses its sign, so -0.001 with two decimals is 0.00.
  const bool negative = d.negative && !d.digits.empty();
  if (format == FloatFormat::Currency) return withCurrency(amount, negative, s);
  return negative ? "-" + amount : amount;
}

// Special values leave first, because they have no digits to lay out. The precision is clamped
// before use so that the rounding and the later comparison with the exponent work from the same
// number.
std::string numberToStrF(const NumberSource& n, FloatFormat format, int precision, int digits, const FormatSettings& s) {
  if (n.isSpecial()) return specialText(n.value);
  precision = std::clamp(precision, 1, n.maxPrecision());
  switch (format) {
    case FloatFormat::Exponent:
      return exponentFormText(n.round(precision, kAnyDecimals), precision, std::clamp(digits, 0, kMaxExponentDigits),
                              s.decimalSeparator);
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency: {
      digits = std::clamp(digits, 0, kMaxFixedDecimals);
      // Rounding must precede the size check because it can add an integer digit: 999.99 at
      // precision 3 becomes 1000, whose exponent 4 no longer fits.
      const FloatDecimal d = n.round(precision, digits);
      // More integer digits than the precision holds: the general form says it honestly.
      if (d.exponent > precision) return generalText(n.round(precision, kAnyDecimals), precision, 0, s.decimalSeparator);
      return fixedText(d, format, digits, s);
    }
    default:
      return generalText(n.round(precision, kAnyDecimals), precision, std::clamp(digits, 0, kMaxExponentDigits),
                         s.decimalSeparator);
  }
}

// One section of a picture format, analysed.
struct Picture {
  // A view into the caller's format string, which must outlive the picture.
  std::string_view text;
  // For "#,##0.00" the counts are four integer placeholders, one minimum integer digit, and two
  // for both decimal counts, with thousands set.
  int integerPlaceholders = 0;
  int minIntegerDigits = 0;  // placeholders from the first '0' to the decimal point
  int minDecimals = 0;       // up to the last '0' after the point
  int maxDecimals = 0;
  bool thousands = false;
  bool scientific = false;
};

// Length of a quoted literal starting at i (both quotes included).
size_t quotedLength(std::string_view text, size_t i) {
  // A quote left open runs to the end of the text.
  const size_t close = text.find(text[i], i + 1);
  return (close == std::string_view::npos ? text.size() : close + 1) - i;
}

// An exponent marker (E+0, e-00, ...) at i: the number of its zeros, 0 if it is none.
int exponentZeros(std::string_view text, size_t i) {
  // At least one zero must follow the sign; otherwise the letter is ordinary text.
  if ((text[i] != 'E' && text[i] != 'e') || i + 2 >= text.size() || (text[i + 1] != '+' && text[i + 1] != '-')) return 0;
  int zeros = 0;
  while (i + 2 + zeros < text.size() && text[i + 2 + zeros] == '0') ++zeros;
  return zeros;
}

// Semicolons inside quotes do not split. There is always at least one section, and an empty one is
// kept so that positions hold: "0;;z" gives "0", "" and "z". The views point into the format.
std::vector<std::string_view> splitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < format.size();) {
    if (format[i] == '"' || format[i] == '\'') {
      i += quotedLength(format, i);
    } else if (format[i] == ';') {
      sections.push_back(format.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  sections.push_back(format.substr(start));
  return sections;
}

// Only counts and flags are gathered here; render repeats the walk to write the output, so both
// must agree on what is a quote, an exponent marker or a placeholder.
Picture analyse(std::string_view text) {
  Picture p;
  p.text = text;
  bool afterPoint = false;
  int firstZero = -1;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i += quotedLength(text, i);
      continue;
    }
    if (exponentZeros(text, i) > 0) {
      p.scientific = true;
      // Stopping here keeps the zeros of the exponent from being counted as decimals.
      break;
    }
    if (c == '0' || c == '#') {
      if (afterPoint) {
        ++p.maxDecimals;
        // Taking the running count makes any '#' before the last '0' compulsory too: "0.0#0#" has
        // a minimum of 3 and a maximum of 4.
        if (c == '0') p.minDecimals = p.maxDecimals;
      } else {
        if (c == '0' && firstZero < 0) firstZero = p.integerPlaceholders;
        ++p.integerPlaceholders;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (c == ',' && !afterPoint) {
      p.thousands = true;
    }
    ++i;
  }
  if (firstZero >= 0) p.minIntegerDigits = p.integerPlaceholders - firstZero;
  return p;
}

std::string trimDecimals(std::string decimals, int minDecimals) {
  while (static_cast<int>(decimals.size()) > minDecimals && decimals.back() == '0') decimals.pop_back();
  return decimals;
}

// Writes the number into the picture; the integer digits fill the placeholders from the
// right, and any that do not fit go at the first one (or at the point when there is none).
std::string render(const Picture& p, std::string whole, const std::string& decimals, int exponent,
                   const FormatSettings& s) {
  // An integer part of zero arrives empty, so "0.00" pads it to "0" while "#.00" leaves it out.
  if (static_cast<int>(whole.size()) < p.minIntegerDigits) whole.insert(0, p.minIntegerDigits - whole.size(), '0');
  const int wholeLength = static_cast<int>(whole.size());
  std::string out;
  int placeholder = 0, decimalIndex = 0;
  bool afterPoint = false;
  auto putWholeDigits = [&](int from, int to) {
    for (int j = std::max(from, 0); j < to; ++j) {
      out += whole[j];
      // The separator depends on the digits still to come, not on where the comma stands in the
      // picture.
      if (p.thousands && j + 1 < wholeLength && (wholeLength - 1 - j) % 3 == 0) out += s.thousandSeparator;
    }
  };
  const std::string_view text = p.text;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const size_t length = quotedLength(text, i);
      const bool closed = length >= 2 && text[i + length - 1] == c;
      // Drops the opening quote, and the closing one only if it is there.
      out.append(text.substr(i + 1, length - (closed ? 2 : 1)));
      i += length;
      continue;
    }
    if (const int zeros = exponentZeros(text, i); p.scientific && zeros > 0) {
      out += c;
      out += exponentText(exponent, text[i + 1] == '+', zeros);
      i += 2 + zeros;
      continue;
    }
    if ((c == '0' || c == '#') && !afterPoint) {
      // In "#,##0", 1234567 gives offset 3, so the first placeholder writes four digits and the
      // others one each. For 12 the offset is -2, and the first two placeholders write nothing.
      const int offset = wholeLength - p.integerPlaceholders;  // digits beyond the placeholders
      putWholeDigits(placeholder == 0 ? 0 : placeholder + offset, placeholder + offset + 1);
      ++placeholder;
    } else if ((c == '0' || c == '#') && afterPoint) {
      if (decimalIndex < static_cast<int>(decimals.size())) out += decimals[decimalIndex];
      ++decimalIndex;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      if (p.integerPlaceholders == 0) putWholeDigits(0, wholeLength);
      // With every optional decimal trimmed the point goes as well, so 5 under "0.##" is just 5.
      if (!decimals.empty()) out += s.decimalSeparator;
    } else if (c != ',') {
      out += c;
    }
    ++i;
  }
  return out;
}

// The sign is ignored here and left to the caller. In scientific form the integer placeholders fix
// how many digits stand before the point: 12345 under "00.0E+00" rounds to 123 and prints
// 12.3E+03.
std::string pictureText(const Picture& p, const NumberSource& n, const FormatSettings& s) {
  if (p.scientific) {
    const int precision = std::max(p.integerPlaceholders + p.maxDecimals, 1);
    const FloatDecimal d = n.round(precision, kAnyDecimals);
    std::string whole, decimals;
    for (int i = 0; i < p.integerPlaceholders; ++i) whole += digitAt(d, i);
    // Only zero has leading zeros here. They are removed so that render alone decides, from the
    // minimum, how many to show; the min covers the case where no other digit is found.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    for (int i = p.integerPlaceholders; i < precision; ++i) decimals += digitAt(d, i);
    // Each digit placed before the point lowers the exponent by one; for 12345 with two
    // placeholders it is 5 - 2 = 3.
    const int exponent = d.digits.empty() ? 0 : d.exponent - p.integerPlaceholders;
    return render(p, whole, trimDecimals(decimals, p.minDecimals), exponent, s);
  }
  const FloatDecimal d = n.round(n.maxPrecision(), p.maxDecimals);
  // This fallback drops the whole picture, literals included.
  if (d.exponent > kMaxPictureIntegerDigits) return numberToStrF(n, FloatFormat::General, kGeneralPrecision, 0, s);
  std::string decimals;
  for (int i = 0; i < p.maxDecimals; ++i) decimals += digitAt(d, static_cast<int64_t>(d.exponent) + i);
  return render(p, integerDigits(d), trimDecimals(decimals, p.minDecimals), 0, s);
}

// Sections after the third are ignored. A missing or empty section leaves the first in use, and if
// that is empty too the general form is written.
std::string formatNumber(std::string_view format, const NumberSource& n, const FormatSettings& s) {
  if (n.isSpecial()) return specialText(n.value);
  const std::vector<std::string_view> sections = splitSections(format);
  // An empty negative or zero section means the positive one.
  size_t section = 0;
  if (n.isZero() && sections.size() > 2 && !sections[2].empty()) section = 2;
  else if (!n.isZero() && n.isNegative() && sections.size() > 1 && !sections[1].empty()) section = 1;
  if (sections[section].empty()) return numberToStrF(n, FloatFormat::General, kGeneralPrecision, 0, s);
  // Only the positive section gets a minus sign; the others carry their own.
  const std::string sign = section == 0 && n.isNegative() ? "-" : "";
  return sign + pictureText(analyse(sections[section]), n, s);
}

}  // namespace

std::string floatToStrGeneral(double value, int precision, char decimalSeparator) {
  if (!std::isfinite(value)) return specialText(value);
  // Clamped here as well as in the rounding, because generalText compares the exponent with this
  // value.
  precision = std::clamp(precision, 1, kMaxFloatPrecision);
  return generalText(floatToDecimal(value, precision, kAnyDecimals), precision, 0, decimalSeparator);
}

std::string floatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& settings) {
  return numberToStrF({value, false, 0}, format, precision, digits, settings);
}

// A 64-bit amount has at most 15 integer digits, so at this precision the fixed forms never fall
// back to scientific.
std::string currToStrF(int64_t scaled, FloatFormat format, int digits, const FormatSettings& settings) {
  return numberToStrF({0, true, scaled}, format, kMaxCurrencyPrecision, digits, settings);
}

std::string formatFloat(std::string_view format, double value, const FormatSettings& settings) {
  return formatNumber(format, {value, false, 0}, settings);
}

std::string formatCurr(std::string_view format, int64_t scaled, const FormatSettings& settings) {
  return formatNumber(format, {0, true, scaled}, settings);
}

}  // namespace rtl
