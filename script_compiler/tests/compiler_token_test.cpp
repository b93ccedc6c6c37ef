/*
 * Checks how script text becomes coded tokens, from the characters up to the values of constants.
 * A TQzIncludeParser holds the source and the reading position, and each fetchCompilerToken call
 * moves it on and updates the caller's CompilerToken. The same token object is passed again and
 * again, which matters because a fetch may leave its code unchanged. Bad integers and unterminated
 * strings come back as a TokenProblem, while malformed real numbers throw EConvertError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_compiler/compiler_token.h"
#include "script_compiler/include_parser.h"
#include "script_compiler/pascal_syntax.h"

namespace compiler {
namespace {

// Collects codes up to and including tcEndOfText, so an expected list has to end with it and an
// empty source still gives one code. A token problem is recorded as a failure but doesn't stop the
// loop.
std::vector<int32_t> codesOf(const char* source) {
  TQzIncludeParser parser;
  parser.SetSource(source);
  CompilerToken token;
  std::vector<int32_t> codes;
  do {
    EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::None) << source;
    codes.push_back(token.Code);
  } while (token.Code != tcEndOfText);
  return codes;
}

TEST(TokenCodes, FollowTheTable) {
  using V = std::vector<int32_t>;
  // Assignment is two tokens, not one. A symbol's code is 0x400 plus its byte: ':' is 58, giving
  // 1082, and '=' is 61, giving 1085.
  EXPECT_EQ(codesOf("a:=b"), (V{tcIdentifier, 1082, 1085, tcIdentifier, tcEndOfText}));
  EXPECT_EQ(codesOf("a : = b"), codesOf("a:=b"));
  EXPECT_EQ(codesOf("BEGIN Begin begin end."), (V{kwBegin, kwBegin, kwBegin, kwEnd, 1070, tcEndOfText}));
  // Read and write are ordinary identifiers, but readonly is reserved.
  EXPECT_EQ(codesOf("Read WRITE readonly xor"), (V{tcIdentifier, tcIdentifier, kwReadonly, kwXor, tcEndOfText}));
  // A character code such as #13 counts as a string, and the three comment styles produce no
  // token.
  EXPECT_EQ(codesOf("'s' #13 12 1.5 {c} (* c *) // c"), (V{tcString, tcString, tcInteger, tcReal, tcEndOfText}));
  EXPECT_EQ(codesOf(";()[],.:=<>+-*/"),
            (V{1083, 1064, 1065, 1115, 1117, 1068, 1070, 1082, 1085, 1084, 1086, 1067, 1069, 1066, 1071,
               tcEndOfText}));
  // Where char is signed, '\xE9' is -23 and plain addition would give 1001; the byte must count as
  // 233, giving 1257.
  EXPECT_EQ(codesOf("\xE9"), (V{symbolCode('\xE9'), tcEndOfText}));
  EXPECT_EQ(symbolCode('\xE9'), 0x400 + 0xE9);
}

TEST(TokenCodes, AssemblerTextLeavesTheCodeAsItWas) {
  TQzIncludeParser parser;
  parser.SetSource("asm nop end");
  CompilerToken token;
  fetchCompilerToken(parser, token);
  EXPECT_EQ(token.Code, kwAsm);
  // Inside asm only Text is updated. Code still reads kwAsm from the previous fetch, until end
  // sets it again.
  fetchCompilerToken(parser, token);
  EXPECT_EQ(token.Text, "nop");
  EXPECT_EQ(token.Code, kwAsm);
  fetchCompilerToken(parser, token);
  EXPECT_EQ(token.Code, kwEnd);
}

// Decimal text stops at 2147483647, but hexadecimal may fill all 32 bits and wraps to negative:
// $FFFFFFFF is -1. Leading zeros don't count towards the size.
TEST(IntegerConstants, DecimalAndHexadecimalRanges) {
  struct Case {
    std::string text;
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},
      {"2147483647", 2147483647},
      {"0002147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"$FF", 255},
      {"$ff", 255},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"$0000000000FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"$", std::nullopt},
      {"", std::nullopt},
      {"$G", std::nullopt},
      {std::string(300, '1'), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readIntegerConstant(c.text), c.value) << c.text;
}

TEST(IntegerConstants, FetchReportsInvalidConstantsAndKeepsTheText) {
  TQzIncludeParser parser;
  parser.SetSource("$FFFFFFFF 2147483648 $");
  CompilerToken token;
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::None);
  EXPECT_EQ(token.IntValue, -1);
  EXPECT_EQ(token.Text, "$FFFFFFFF");
  // A refused constant is still consumed, so the next fetch goes on to the "$", which fails for
  // having no digits.
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::InvalidConstant);
  EXPECT_EQ(token.Code, tcInteger);
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::InvalidConstant);
  EXPECT_EQ(tokenProblemText(TokenProblem::InvalidConstant), "Invalid constant");
}

TEST(RealConstants, ReadWithAPointWhateverTheLocale) {
  EXPECT_EQ(readRealConstant("1.5e-3"), 1.5e-3L);
  EXPECT_EQ(readRealConstant("1e5"), 1e5L);
  EXPECT_EQ(readRealConstant("2.5"), 2.5L);
  EXPECT_EQ(readRealConstant("0.1"), 0.1L);  // exact to the extended type, not to double
  // Values out of range don't throw: too large becomes infinity and too small becomes zero.
  EXPECT_TRUE(std::isinf(readRealConstant("1e5000")));
  EXPECT_EQ(readRealConstant("1e-5000"), 0.0L);
}

TEST(RealConstants, MalformedTextIsTheFloatReadersConversionError) {
  // Digits are required on both sides of the point and after the exponent sign.
  for (const char* text : {"1e", "1e+", "1.", ".5", "1.5x", ""}) {
    try {
      readRealConstant(text);
      ADD_FAILURE() << text;
    } catch (const rtl::EConvertError& e) {
      EXPECT_EQ(e.message(), std::string("'") + text + "' не является числом с плавающей точкой");
    }
  }
  TQzIncludeParser parser;
  parser.SetSource("3E-");
  CompilerToken token;
  EXPECT_THROW(fetchCompilerToken(parser, token), rtl::EConvertError);
}

TEST(StringConstants, ValueUnterminatedAndLongTexts) {
  std::string longName(300, 'n');
  std::string longString = "'" + std::string(300, 's') + "'";
  // Adjacent quoted parts and # codes join into one token, while a space ends it: #65#$42 becomes
  // a separate "AB".
  std::string source = "'It''s'#13#10 #65#$42 'abc\n" + longName + " " + longString;
  TQzIncludeParser parser;
  parser.SetSource(source.c_str());
  CompilerToken token;
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::None);
  EXPECT_EQ(token.Text, "It's\r\n");
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::None);
  EXPECT_EQ(token.Text, "AB");
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::UnterminatedString);
  EXPECT_EQ(tokenProblemText(TokenProblem::UnterminatedString), "Unterminated string");
  // The unterminated string ended at the line break, so reading resumes with the name on the next
  // line.
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::None);
  // Names and strings longer than 255 characters are cut without a TokenProblem; here 300 become
  // 255.
  EXPECT_EQ(token.Text, longName.substr(0, 255));
  EXPECT_EQ(fetchCompilerToken(parser, token), TokenProblem::None);
  EXPECT_EQ(token.Text, std::string(255, 's'));
}

}  // namespace
}  // namespace compiler
