/*
 * Checks the conversion of 32-bit and 64-bit integers to hexadecimal and decimal text, and back.
 * The parsers come in three styles that differ on bad input: the try forms return false, the Def
 * forms return the given fallback, and the plain ones raise EConvertError quoting the text.
 */
#include "platform/rtl/int_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/rtl/exceptions.h"

// Expected values from Free Pascal (fpc -Mdelphi, SysUtils), except where noted.
namespace rtl {
namespace {

// The digit count is a minimum and cuts nothing off. Padding is with zeros even for negative
// values: -255 is FFFFFF01 in 32 bits and becomes "00FFFFFF01" at ten digits.
TEST(IntToHex, BitPatternWithMinimumDigits) {
  EXPECT_EQ(intToHex(int32_t{255}, 4), "00FF");
  EXPECT_EQ(intToHex(int32_t{255}, 1), "FF");
  EXPECT_EQ(intToHex(int32_t{0}, 0), "0");
  EXPECT_EQ(intToHex(int32_t{-1}, 4), "FFFFFFFF");
  EXPECT_EQ(intToHex(int32_t{-255}, 10), "00FFFFFF01");
  EXPECT_EQ(intToHex(int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(intToHex(int64_t{0x123456789}, 3), "123456789");
  EXPECT_EQ(intToHex(int64_t{-255}, 20), "0000FFFFFFFFFFFFFF01");
  EXPECT_EQ(intToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

// Blanks may lead but not follow, and a sign must touch the number. Hexadecimal may fill all 32
// bits, so "$FFFFFFFF" is the bit pattern of -1, while a ninth digit that adds a bit is out of
// range.
TEST(StrToInt, AcceptsWhatValAccepts) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"12", true, 12},
      {" 12", true, 12},
      {"+5", true, 5},
      {"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"x1f", true, 31},
      {"$FFFFFFFF", true, -1},
      // Free Pascal wraps these two round; out of range is an error.
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"12 ", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"1e3", false, 0},
      {"- 5", false, 0},
      {"3.5", false, 0},
      {"$", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = -99;
    EXPECT_EQ(tryStrToInt(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  int64_t wide = 0;
  // In 64 bits it takes sixteen F digits to reach -1.
  EXPECT_TRUE(tryStrToInt64("$FFFFFFFFFFFFFFFF", wide));
  EXPECT_EQ(wide, -1);
  EXPECT_TRUE(tryStrToInt64("2147483648", wide));
  EXPECT_EQ(wide, 2147483648);
  // This is 2^63, one more than the largest value.
  EXPECT_FALSE(tryStrToInt64("9223372036854775808", wide));
}

TEST(StrToInt, ErrorsQuoteTheText) {
  EXPECT_EQ(strToInt("$7FFFFFFF"), 2147483647);
  EXPECT_EQ(strToIntDef("x", 7), 7);
  EXPECT_EQ(strToIntDef("12", 7), 12);
  EXPECT_EQ(strToInt64Def("", -1), -1);
  // Trailing blanks and empty text appear in the message exactly as given.
  for (const char* text : {"12 ", "", "abc"}) {
    try {
      strToInt(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.message(), "'" + std::string(text) + "' не является целым числом");
    }
  }
  EXPECT_THROW(strToInt64("1.5"), EConvertError);
}

}  // namespace
}  // namespace rtl
