/*
 * Covers the way from a number to its text: rounding to decimal digits, the named formats, and
 * picture strings with placeholders and sections. Currency values are 64-bit integers scaled by
 * 10000, so 12345678 stands for 1234.5678. Each table is walked row by row with non-fatal checks,
 * so one wrong row does not hide the others. Settings are the defaults except where a test changes
 * separators or currency layout.
 */
#include "platform/rtl/float_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/float_decimal.h"

// Expected texts come from Free Pascal (fpc -Mdelphi, SysUtils) with the same settings, except
// where a comment names the platform's documented rule that differs from it.
namespace rtl {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FloatToDecimal, RoundsToPrecisionThenToDecimalsHalfAwayFromZero) {
  struct Case {
    double value;
    int precision, decimals;
    const char* digits;
    int exponent;
  } cases[] = {
      {1234.5678, 15, kAnyDecimals, "12345678", 4},
      {1234.5678, 3, kAnyDecimals, "123", 4},
      {999.96, 15, 1, "1", 4},
      {0.125, 15, 2, "13", 0},
      {1.005, 15, 2, "101", 1},   // the 15 digits hide the binary error first
      {1.0005, 17, 3, "1", 1},    // 17 digits keep it: 1.00049999999999994
      {0.004, 15, 2, "", 0},
      {0.005, 15, 2, "1", -1},
      {0, 15, 2, "", 0},
  };
  for (const Case& c : cases) {
    const FloatDecimal d = floatToDecimal(c.value, c.precision, c.decimals);
    EXPECT_EQ(d.digits, c.digits) << c.value;
    EXPECT_EQ(d.exponent, c.exponent) << c.value;
  }
  EXPECT_TRUE(floatToDecimal(-2.5, 15, 0).negative);
  EXPECT_EQ(floatToDecimal(std::nan(""), 15, 0).kind, FloatDecimal::Kind::Nan);
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal. The
  // value is -922337203685477.5808, and keeping two decimals leaves 17 digits with 15 before the
  // point.
  const FloatDecimal cur = currencyToDecimal(-9223372036854775807 - 1, 19, 2);
  EXPECT_EQ(cur.digits, "92233720368547758");
  EXPECT_EQ(cur.exponent, 15);
  EXPECT_TRUE(cur.negative);
}

// Ties go away from zero, so 2.5 gives "3". A result that rounds to zero loses its minus in the
// Fixed format: -0.001 gives "0.00".
TEST(FloatToStrF, EveryFormat) {
  const FormatSettings s;
  struct Case {
    double value;
    FloatFormat format;
    // The meaning of digits depends on the format: the least number of exponent digits for General
    // and Exponent, the number of decimals for Fixed, Number and Currency. Precision counts
    // significant digits, so 1234.5678 fits General with 4 as "1235", but 3 is too few for its
    // integer part and gives "1.23E3". Requests beyond the limits are cut: precision 20 yields 17
    // digits, and 25 decimals yield 18.
    int precision, digits;
    const char* text;
  } cases[] = {
      {1234.5678, FloatFormat::General, 15, 0, "1234.5678"},
      {1234.5678, FloatFormat::General, 4, 0, "1235"},
      {1234.5678, FloatFormat::General, 3, 0, "1.23E3"},
      {0.00001234, FloatFormat::General, 15, 0, "0.00001234"},
      {0.000009, FloatFormat::General, 15, 0, "9E-6"},
      {1e15, FloatFormat::General, 15, 0, "1E15"},
      {123456, FloatFormat::General, 5, 0, "1.2346E5"},
      {-0.5, FloatFormat::General, 15, 0, "-0.5"},
      {0, FloatFormat::General, 15, 0, "0"},
      {1.0 / 3, FloatFormat::General, 18, 0, "0.33333333333333331"},
      {123456789012345678.0, FloatFormat::General, 18, 0, "1.2345678901234568E17"},
      {1e-7, FloatFormat::General, 15, 3, "1E-007"},  // documented: digits = least exponent digits
      {1234.5678, FloatFormat::Exponent, 4, 2, "1.235E+03"},
      {1234.5678, FloatFormat::Exponent, 15, 0, "1.23456780000000E+3"},
      {1234.5678, FloatFormat::Exponent, 6, 4, "1.23457E+0003"},
      {-0.000123, FloatFormat::Exponent, 3, 1, "-1.23E-4"},
      {0, FloatFormat::Exponent, 5, 2, "0.0000E+00"},
      {1e100, FloatFormat::Exponent, 3, 3, "1.00E+100"},
      {1.5, FloatFormat::Exponent, 20, 2, "1.5000000000000000E+00"},
      {1234.5678, FloatFormat::Fixed, 15, 2, "1234.57"},
      {1234.5678, FloatFormat::Fixed, 15, 0, "1235"},
      {2.5, FloatFormat::Fixed, 15, 0, "3"},
      {0.125, FloatFormat::Fixed, 15, 2, "0.13"},
      {1.005, FloatFormat::Fixed, 15, 2, "1.01"},
      {-0.001, FloatFormat::Fixed, 15, 2, "0.00"},
      {0, FloatFormat::Fixed, 15, 3, "0.000"},
      {1.0 / 3, FloatFormat::Fixed, 18, 18, "0.333333333333333310"},
      {1.5, FloatFormat::Fixed, 15, 25, "1.500000000000000000"},
      // Documented: more integer digits than the precision give the general form.
      {123456789, FloatFormat::Fixed, 5, 2, "1.2346E8"},
      {1e20, FloatFormat::Fixed, 15, 2, "1E20"},
      {1e16, FloatFormat::Number, 15, 2, "1E16"},
      {1234567.891, FloatFormat::Number, 15, 2, "1,234,567.89"},
      {-1234567.891, FloatFormat::Number, 15, 0, "-1,234,568"},
      {999.999, FloatFormat::Number, 15, 2, "1,000.00"},
      {12, FloatFormat::Number, 15, 1, "12.0"},
      {1234.5, FloatFormat::Currency, 15, 2, "1,234.50 р."},
      {-1234.5, FloatFormat::Currency, 15, 2, "-1,234.50 р."},
      {0, FloatFormat::Currency, 15, 2, "0.00 р."},
      {1234567.891, FloatFormat::Currency, 15, 0, "1,234,568 р."},
      // The platform's names for the special values (Free Pascal writes Nan, +Inf, -Inf).
      {std::nan(""), FloatFormat::Number, 15, 2, "NAN"},
      {kInf, FloatFormat::Fixed, 15, 2, "INF"},
      {-kInf, FloatFormat::General, 15, 2, "-INF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(floatToStrF(c.value, c.format, c.precision, c.digits, s), c.text)
        << c.value << " format " << static_cast<int>(c.format) << " " << c.precision << " " << c.digits;
}

TEST(FloatToStrF, CurrencyPlacementFollowsTheSettings) {
  FormatSettings s;
  s.currencyString = "$";
  s.decimalSeparator = ',';
  s.thousandSeparator = ' ';
  const char* positive[] = {"$1 234,50", "1 234,50$", "$ 1 234,50", "1 234,50 $"};
  // The position in the table is the value of currencyFormat: before, after, then the same two
  // with a space between.
  for (int f = 0; f < 4; ++f) {
    s.currencyFormat = f;
    EXPECT_EQ(floatToStrF(1234.5, FloatFormat::Currency, 15, 2, s), positive[f]) << f;
  }
  const char* negative[] = {"($1,5)",  "-$1,5",  "$-1,5",  "$1,5-",  "(1,5$)",  "-1,5$",   "1,5-$",   "1,5$-",
                            "-1,5 $", "-$ 1,5", "1,5 $-", "$ 1,5-", "$ -1,5", "1,5- $", "($ 1,5)", "(1,5 $)"};
  // Here the position is negCurrFormat, which alone places both the sign and the currency string.
  // currencyFormat still holds 3 from the loop above and has no effect on these texts.
  for (int f = 0; f < 16; ++f) {
    s.negCurrFormat = f;
    EXPECT_EQ(floatToStrF(-1.5, FloatFormat::Currency, 15, 1, s), negative[f]) << f;
  }
}

TEST(CurrToStrF, UsesTheExactDigits) {
  const FormatSettings s;
  const int64_t value = 12345678;  // 1234.5678
  // The 19 digits of this value are more than a double can carry, so a detour through floating
  // point would change the last ones.
  const int64_t largest = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(currToStrF(value, FloatFormat::Fixed, 2, s), "1234.57");
  EXPECT_EQ(currToStrF(value, FloatFormat::Currency, 2, s), "1,234.57 р.");
  EXPECT_EQ(currToStrF(-value, FloatFormat::Number, 4, s), "-1,234.5678");
  // For General the 2 is not a number of decimals, so all four stay.
  EXPECT_EQ(currToStrF(value, FloatFormat::General, 2, s), "1234.5678");
  // 1250 is 0.1250, a tie at the second decimal that goes away from zero.
  EXPECT_EQ(currToStrF(1250, FloatFormat::Fixed, 2, s), "0.13");
  EXPECT_EQ(currToStrF(largest, FloatFormat::Fixed, 4, s), "922337203685477.5807");
  EXPECT_EQ(currToStrF(largest, FloatFormat::Fixed, 2, s), "922337203685477.58");
}

// Digits fill the placeholders from the right, and surplus ones go before the first placeholder:
// "0a0b0" with 12345 gives "123a4b5". A minus stands before leading literals, hence "-$5". A
// percent sign is plain text and does not scale, so 0.5 under "0%" rounds to "1%".
TEST(FormatFloat, Pictures) {
  const FormatSettings s;
  // An exponent needs E, a sign and at least one 0; otherwise the E is copied as text, as in
  // "5.0E+". With E+ the sign is written for both directions, with E- just for negative exponents:
  // "0.###E-0" gives "1.235E3". The integer placeholders set how many digits precede the point, so
  // 123.456 under "00.00E+0" becomes "12.35E+1". An empty picture, or a value too large for a
  // plain one, gives the general form.
  struct Case {
    const char* picture;
    double value;
    const char* text;
  } cases[] = {
      {"0.00", 1234.5678, "1234.57"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.0", 0.05, "0.1"},
      {"#", 0, ""},
      {"0", 0, "0"},
      {"#.##", 0.5, ".5"},
      {"#.##", 1, "1"},
      {"00000", 123, "00123"},
      {"0,000", 12, "0,012"},
      {"0a0b0", 12345, "123a4b5"},
      {"#,#a#0", 1234567, "1,234,5a67"},
      {"#.###", 1.5, "1.5"},
      {"0.000", 1.0005, "1.000"},
      {"#,###.#", 0.3, ".3"},
      {"##0.0#", 3.14159, "3.14"},
      {"0.0##", 2, "2.0"},
      {"x0y", 7, "x7y"},
      {"0%", 0.5, "1%"},
      {"#,##0", -1234, "-1,234"},
      {"\"$\"#,##0.00", 12.3, "$12.30"},
      {"\"$\"0", -5, "-$5"},
      {"'abc'0", 5, "abc5"},
      {"'a;b'0", 5, "a;b5"},
      {"'open0", 5, "open0"},  // an open quote runs to the end
      {"abc", 5, "abc"},
      {".00", 12.5, "12.50"},
      {"0.00E+00", 1234.5678, "1.23E+03"},
      {"0.00e-00", 0.00012, "1.20e-04"},
      {"0.###E-0", 1234.5678, "1.235E3"},
      {"00.00E+0", 123.456, "12.35E+1"},
      {"#E+00", 12345, "1E+04"},
      {"0E+0", 0, "0E+0"},
      {"0.0E+0;-0.0E-0", -0.00012, "-1.2E-4"},
      {"0.0E", 5, "5.0E"},
      {"0.0E+", 5, "5.0E+"},
      {"", 1234.5, "1234.5"},
      {"0.00", 1e20, "1E20"},
      {"0", 123456789012345678.0, "1.23456789012346E17"},
      {"0.00", kInf, "INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatFloat(c.picture, c.value, s), c.text) << c.picture << " " << c.value;
}

// Sections apply to positive, negative and zero values in that order. A negative section supplies
// its own sign or brackets, so no minus is added to "(1,234.50)". Without one, the minus stays
// even when the digits round to zero: -0.04 under "0.0" gives "-0.0", unlike the Fixed format. An
// empty first section gives the general form, so ";x" with 3 prints "3".
TEST(FormatFloat, SectionsForNegativeAndZero) {
  const FormatSettings s;
  struct Case {
    const char* picture;
    double value;
    const char* text;
  } cases[] = {
      {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
      {"#,##0.00;(#,##0.00);zero", 0, "zero"},
      {"0.00;;'none'", 0, "none"},
      {"0.0;(0.0);zero", 0.001, "0.0"},  // the section follows the value, not its rounding
      {"0.0;(0.0);zero", -0.001, "(0.0)"},
      {"0.0", -0.04, "-0.0"},
      {"0.0;-0.0", -0.04, "-0.0"},
      {";x", 3, "3"},
      {"0.00;;", -3.456, "-3.46"},  // documented: an empty negative section means the positive one
  };
  for (const Case& c : cases) EXPECT_EQ(formatFloat(c.picture, c.value, s), c.text) << c.picture << " " << c.value;
}

TEST(FormatCurr, ExactAndSeparatorsFromTheSettings) {
  FormatSettings s;
  EXPECT_EQ(formatCurr("#,##0.00", std::numeric_limits<int64_t>::max(), s), "922,337,203,685,477.58");
  // Exact where Free Pascal goes through a double and prints ...477.5800.
  EXPECT_EQ(formatCurr("0.0000", std::numeric_limits<int64_t>::max(), s), "922337203685477.5807");
  EXPECT_EQ(formatCurr("0.00", 1250, s), "0.13");
  s.decimalSeparator = ',';
  s.thousandSeparator = '.';
  // In a picture the comma and point mark roles, not output characters: with the separators
  // swapped, the same "#,##0.00" yields "1.234,57".
  EXPECT_EQ(formatCurr("#,##0.00", 12345678, s), "1.234,57");
}

}  // namespace
}  // namespace rtl
