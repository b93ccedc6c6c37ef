/*
 * Checks the text forms of floating-point, currency and 64-bit values in both directions. The
 * textTo routines report a ParseStatus that tells malformed text from a value out of range, while
 * the strTo routines turn both into EConvertError. Currency travels as an integer scaled by 10000,
 * so its digits can be checked exactly up to the limits of 64 bits.
 */
#include "platform/rtl/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

// Fifteen significant digits are kept and trailing zeros dropped, which turns 0.1 + 0.2 into
// "0.3". Plain notation lasts while the integer part fits in fifteen digits: 1e14 is written out,
// 1e15 is not.
TEST(FloatToStr, FifteenDigitsAndTheGeneralFormat) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {100, "100"},
      {-0.5, "-0.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {999999999999999.5, "1E15"},  // rounding carries into a sixteenth digit
      {123456789012345678.0, "1.23456789012346E17"},
      {123456789012345.6, "123456789012346"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},  // fixed down to 0.00001
      {0.000009, "9E-6"},
      {1000000000000005.0, "1.00000000000001E15"},  // an exact tie rounds away from zero
      {2.2048897961127949, "2.20488979611279"},      // ...279|4897: seventeen digits would say 5
      {1.5e-7, "1.5E-7"},
      {1e100, "1E100"},
      {1e-300, "1E-300"},
      {static_cast<double>(0.1f), "0.100000001490116"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(floatToStr(c.value), c.text) << c.text;
  EXPECT_EQ(floatToStr(2.5, ','), "2,5");
}

TEST(CurrToStr, ExactFourDecimalsTrimmed) {
  EXPECT_EQ(currToStr(12345000), "1234.5");
  EXPECT_EQ(currToStr(-1), "-0.0001");
  EXPECT_EQ(currToStr(0), "0");
  EXPECT_EQ(currToStr(std::numeric_limits<int64_t>::max()), "922337203685477.5807");
  // The smallest value has no positive counterpart in 64 bits, so it cannot be written by negating
  // it first as a signed number.
  EXPECT_EQ(currToStr(std::numeric_limits<int64_t>::min()), "-922337203685477.5808");
  EXPECT_EQ(currToStr(25000, ','), "2,5");
}

// Blanks may surround the number but not follow its sign. One side of the point may be empty, but
// not both. Too small a value reads as 0 and counts as success, whereas too large a one is an
// overflow.
TEST(TextToFloat, AcceptsTheNumberSyntaxOnly) {
  struct Case {
    const char* text;
    ParseStatus status;
    double value;
  } cases[] = {
      {"3", ParseStatus::Ok, 3},        {" 3 ", ParseStatus::Ok, 3},      {"+4", ParseStatus::Ok, 4},
      {"-2.5", ParseStatus::Ok, -2.5},  {"1.", ParseStatus::Ok, 1},       {".5", ParseStatus::Ok, 0.5},
      {"1e3", ParseStatus::Ok, 1000},   {"1E-2", ParseStatus::Ok, 0.01},  {"1e-400", ParseStatus::Ok, 0},
      {"1e400", ParseStatus::Overflow, 0}, {"", ParseStatus::Invalid, 0}, {".", ParseStatus::Invalid, 0},
      {"- 4", ParseStatus::Invalid, 0}, {"3,5", ParseStatus::Invalid, 0}, {"1e", ParseStatus::Invalid, 0},
      {"$10", ParseStatus::Invalid, 0}, {"abc", ParseStatus::Invalid, 0}, {"1 2", ParseStatus::Invalid, 0},
  };
  for (const Case& c : cases) {
    double value = -99;
    EXPECT_EQ(textToFloat(c.text, value), c.status) << c.text;
    if (c.status == ParseStatus::Ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  double value = 0;
  // The same text is refused in the table above, where the default separator is a point.
  EXPECT_EQ(textToFloat("3,5", value, ','), ParseStatus::Ok);
  EXPECT_DOUBLE_EQ(value, 3.5);
}

// Digits past the fourth decimal are rounded with ties to the even neighbour: 0.00015 is 1.5 units
// and 0.00025 is 2.5, and both give 2. In 0.000251 the extra digit breaks the tie, giving 3. The
// range is lopsided: 922337203685477.5808 overflows, while its negative is the smallest value and
// fits.
TEST(TextToCurrency, ReadsExactlyAndRoundsHalfToEven) {
  struct Case {
    const char* text;
    ParseStatus status;
    int64_t scaled;
  } cases[] = {
      {"1234.5", ParseStatus::Ok, 12345000},
      {"0.00015", ParseStatus::Ok, 2},
      {"0.00025", ParseStatus::Ok, 2},
      {"0.000251", ParseStatus::Ok, 3},
      {"-0.00005", ParseStatus::Ok, 0},
      {"922337203685477.5807", ParseStatus::Ok, std::numeric_limits<int64_t>::max()},
      {"-922337203685477.5808", ParseStatus::Ok, std::numeric_limits<int64_t>::min()},
      {"922337203685477.5808", ParseStatus::Overflow, 0},
      {"1e30", ParseStatus::Overflow, 0},
      {"x", ParseStatus::Invalid, 0},
  };
  for (const Case& c : cases) {
    int64_t scaled = -99;
    EXPECT_EQ(textToCurrency(c.text, scaled), c.status) << c.text;
    if (c.status == ParseStatus::Ok) {
      EXPECT_EQ(scaled, c.scaled) << c.text;
    }
  }
}

TEST(StrToFloat, RaisesConvertErrorWithTheText) {
  EXPECT_DOUBLE_EQ(strToFloat(" 1.5 ", '.'), 1.5);
  EXPECT_EQ(strToCurr("12.34", '.'), 123400);
  // An overflow such as "1e400" gets the same message as bad syntax, and "inf" is refused although
  // floatToStr writes infinity as INF.
  for (const char* text : {"1,5", "", "1e400", "- 3", "inf"}) {
    try {
      strToFloat(text, '.');
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.message(), "'" + std::string(text) + "' не является числом с плавающей точкой");
    }
  }
  EXPECT_THROW(strToCurr("1e30", '.'), EConvertError);
}

// Unlike tryStrToInt, this parser accepts trailing blanks, as " -12 " shows, and it tells a number
// that is too large from text that is no integer.
TEST(TextToInt64, DecimalAndDollarHex) {
  struct Case {
    const char* text;
    ParseStatus status;
    int64_t value;
  } cases[] = {
      {"12", ParseStatus::Ok, 12},
      {" -12 ", ParseStatus::Ok, -12},
      {"$FF", ParseStatus::Ok, 255},
      {"-9223372036854775808", ParseStatus::Ok, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", ParseStatus::Overflow, 0},
      {"3.5", ParseStatus::Invalid, 0},
      {"", ParseStatus::Invalid, 0},
      {"$", ParseStatus::Invalid, 0},
  };
  for (const Case& c : cases) {
    // The start value differs from every expected result, so a success that stores nothing fails
    // the comparison below.
    int64_t value = -99;
    EXPECT_EQ(textToInt64(c.text, value), c.status) << c.text;
    if (c.status == ParseStatus::Ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace rtl
