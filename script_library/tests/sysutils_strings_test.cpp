/*
 * Checks string and conversion routines by calling them by name through the registry. Plain calls
 * are rows of a table whose expected results are texts with the type in front. The tests after it
 * cover what one result cannot show: the errors raised, variables changed through ref, and heap
 * strings whose address passes from one call to the next. Strings are UTF-8, so positions in bytes
 * and in characters differ as soon as a Cyrillic letter appears.
 */
#include "script_library/tests/library_test_support.h"

namespace script_library::testing {
namespace {

struct CallCase {
  const char* routine;
  // Builds the arguments anew for each call, so nothing a routine does to them can reach another
  // row.
  std::vector<VariantHolder> (*args)();
  std::string expected;
};

// The lambda captures nothing, which is what lets it convert to the function pointer in CallCase;
// the list needs at least one value.
#define ARGS(...) [] { std::vector<VariantHolder> v; for (auto& x : {__VA_ARGS__}) v.push_back(x); return v; }

class SysutilsCallTest : public SysutilsTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(SysutilsCallTest, GivesTheRunTimeRoutinesResult) {
  const CallCase& c = GetParam();
  EXPECT_EQ(callGlobal(c.routine, c.args()), c.expected) << c.routine;
}

// A Cyrillic letter takes two bytes, so "жжa" has 2 + 2 + 1 = 5: its first 4 bytes hold 2
// characters, and character 3 starts at byte 5. ByteType gives 0 for a single byte, 1 for the
// first of a pair and 2 for the second, and 0 again past the end. StrComp returns the difference
// of the first unequal bytes: "a" ends where "ab" has b, so 0 - 98 = -98. CompareStr gives the
// difference in length, 4 - 2 = 2, when one text begins the other.
INSTANTIATE_TEST_SUITE_P(
    Strings, SysutilsCallTest,
    ::testing::Values(
        CallCase{"IntToStr", ARGS(num(-42)), "str:-42"},
        CallCase{"IntToStr", ARGS(num(INT32_MIN)), "str:-2147483648"},
        CallCase{"IntToHex", ARGS(num(255), num(4)), "str:00FF"},
        CallCase{"IntToHex", ARGS(num(-1), num(2)), "str:FFFFFFFF"},
        CallCase{"StrToInt", ARGS(str(" $1F")), "int:31"},
        CallCase{"StrToIntDef", ARGS(str("12x"), num(7)), "int:7"},
        CallCase{"UpperCase", ARGS(str("abc жук")), "str:ABC жук"},
        CallCase{"AnsiUpperCase", ARGS(str("abc жук")), "str:ABC ЖУК"},
        CallCase{"AnsiLowerCase", ARGS(str("ЁЖИК Ab")), "str:ёжик ab"},
        CallCase{"CompareStr", ARGS(str("abc"), str("abd")), "int:-1"},
        CallCase{"CompareStr", ARGS(str("abcd"), str("ab")), "int:2"},
        CallCase{"CompareText", ARGS(str("ABC"), str("abc")), "int:0"},
        CallCase{"AnsiCompareText", ARGS(str("Жук"), str("жУК")), "int:0"},
        CallCase{"AnsiCompareStr", ARGS(str("а"), str("б")), "int:-1"},
        CallCase{"Trim", ARGS(str("\t  a b \r\n")), "str:a b"},
        CallCase{"TrimLeft", ARGS(str("  a ")), "str:a "},
        CallCase{"TrimRight", ARGS(str("  a ")), "str:  a"},
        CallCase{"QuotedStr", ARGS(str("it's")), "str:'it''s'"},
        CallCase{"AnsiQuotedStr", ARGS(str("a\"b"), str("\"")), "str:\"a\"\"b\""},
        CallCase{"AdjustLineBreaks", ARGS(str("a\nb\rc\r\nd")), "str:a\r\nb\r\nc\r\nd"},
        CallCase{"IsValidIdent", ARGS(str("_a1")), "bool:true"},
        CallCase{"IsValidIdent", ARGS(str("1a")), "bool:false"},
        CallCase{"IsValidIdent", ARGS(str("")), "bool:false"},
        CallCase{"AnsiLastChar", ARGS(str("abж")), "str:ж"},
        CallCase{"AnsiLastChar", ARGS(str("")), "str:"},
        CallCase{"StrLen", ARGS(str("abc")), "int:3"},
        CallCase{"StrLen", ARGS(num(0)), "int:0"},  // nil
        CallCase{"StrComp", ARGS(str("a"), str("ab")), "int:-98"},
        CallCase{"StrLIComp", ARGS(str("ABx"), str("aby"), num(2)), "int:0"},
        CallCase{"StrPos", ARGS(str("hello"), str("ll")), "str:llo"},
        CallCase{"StrRScan", ARGS(str("a.b.c"), str(".")), "str:.c"},
        CallCase{"StrScan", ARGS(str("abc"), str("z")), "str:"},
        // A buffer keeps its own length: a longer source is cut, never written past it.
        CallCase{"StrCopy", ARGS(str("xx"), str("abcdef")), "str:ab"},
        CallCase{"StrCat", ARGS(str("ab"), str("cd")), "str:ab"},
        CallCase{"StrPLCopy", ARGS(str("....."), str("abcdef"), num(3)), "str:abc"},
        CallCase{"StrUpper", ARGS(str("aBc")), "str:ABC"},
        CallCase{"StrPas", ARGS(str("x")), "str:x"},
        CallCase{"ByteType", ARGS(str("aж"), num(1)), "int:0"},
        CallCase{"ByteType", ARGS(str("aж"), num(2)), "int:1"},
        CallCase{"ByteType", ARGS(str("aж"), num(3)), "int:2"},
        CallCase{"ByteType", ARGS(str("a"), num(9)), "int:0"},
        CallCase{"ByteToCharLen", ARGS(str("жжa"), num(4)), "int:2"},
        CallCase{"CharToByteLen", ARGS(str("жжa"), num(2)), "int:4"},
        CallCase{"CharToByteLen", ARGS(str("жa"), num(INT32_MAX)), "int:3"},
        CallCase{"CharToByteIndex", ARGS(str("жжa"), num(3)), "int:5"},
        CallCase{"ByteToCharIndex", ARGS(str("жжa"), num(5)), "int:3"},
        CallCase{"AnsiPos", ARGS(str("b"), str("жb")), "int:2"},
        CallCase{"AnsiPos", ARGS(str(""), str("abc")), "int:0"},
        CallCase{"AnsiStrScan", ARGS(str("a/b/c"), str("/")), "str:/b/c"},
        CallCase{"AnsiStrRScan", ARGS(str("a/b/c"), str("/")), "str:/c"},
        CallCase{"LoadStr", ARGS(num(65000)), "str:"}),
    [](const ::testing::TestParamInfo<CallCase>& info) {
      // Rows may repeat a routine, and the index keeps their test names distinct.
      return std::string(info.param.routine) + "_" + std::to_string(info.index);
    });

// errorOf joins the class and the message, so both are compared at once, and the offending text is
// quoted in the message where there is one.
TEST_F(SysutilsTest, ConversionErrorsCarryTheRunTimeMessages) {
  EXPECT_EQ(errorOf("StrToInt", {str("12x")}), "EConvertError: '12x' не является целым числом");
  // The comma is refused because the decimal separator is a point, so the row depends on the
  // default format settings.
  EXPECT_EQ(errorOf("StrToFloat", {str("1,5")}), "EConvertError: '1,5' не является числом с плавающей точкой");
  EXPECT_EQ(errorOf("StrToDate", {str("32.01.2020")}), "EConvertError: '32.01.2020' - неправильная дата");
  // 2020 is a leap year, so February has 29 days and the 30th is still refused.
  EXPECT_EQ(errorOf("EncodeDate", {num(2020), num(2), num(30)}),
            "EConvertError: Неправильный аргумент для преобразования в дату");
  EXPECT_EQ(errorOf("Format", {str("%d"), array({str("x")})}),
            "EConvertError: Формат '%d' неверен или несовместим с аргументами");
  EXPECT_EQ(errorOf("Abort", {}), "EAbort: Операция прервана");
  // Too large for the integer day number of a time stamp, and reported as an invalid operation.
  EXPECT_EQ(errorOf("DateTimeToTimeStamp", {real(1e300)}), "EInvalidOp: Неверная операция с плавающей точкой");
}

TEST_F(SysutilsTest, VarParametersComeBackToTheScriptsVariables) {
  VariantHolder text = str("'a''b' rest");
  // Takes the quoted part off the front and turns the doubled quote into one. The variable keeps
  // what follows the closing quote, with its leading space.
  EXPECT_EQ(callGlobal("AnsiExtractQuotedStr", {ref(text), str("'")}), "str:a'b");
  EXPECT_EQ(show(text.get()), "str: rest");

  VariantHolder dest = str("ab");
  // The variable grows to take the addition, unlike the fixed buffer of StrCat in the table, which
  // stays "ab".
  callGlobal("AppendStr", {ref(dest), str("cd")});
  EXPECT_EQ(show(dest.get()), "str:abcd");

  VariantHolder year = num(0), month = num(0), day = num(0);
  // Day 43831 is 1 January 2020; the fraction .75 is the time of day and does not affect the date.
  callGlobal("DecodeDate", {real(43831.75), ref(year), ref(month), ref(day)});
  EXPECT_EQ(show(year.get()) + show(month.get()) + show(day.get()), "int:2020int:1int:1");
}

// Follows one heap string from AssignStr to DisposeStr. The script holds its address as a plain
// number, which it could change or use twice, so the routines accept zero and addresses they
// handed out that are still live.
TEST_F(SysutilsTest, HeapStringsRefuseAddressesTheyDidNotMake) {
  VariantHolder p = num(0);
  callGlobal("AssignStr", {ref(p), str("text")});
  // The variable went in as an ordinary integer 0 and comes back as a 64-bit one holding the
  // address. The check has to pass before llVal is read.
  ASSERT_EQ(p->vt, automation::varInt64);
  EXPECT_NE(p->llVal, 0);
  callGlobal("AssignStr", {ref(p), str("other")});  // frees the first
  EXPECT_EQ(callGlobal("DisposeStr", {p}), "empty");
  // The variable was passed by value above and still holds the freed address, so the second
  // release must be refused.
  EXPECT_EQ(errorOf("DisposeStr", {p}), "EInvalidPointer: Неверная операция с указателем");
  EXPECT_EQ(callGlobal("DisposeStr", {num(0)}), "empty");
  VariantHolder wrong = VariantHolder::adopt(Variant::fromInt64(12345));
  EXPECT_EQ(errorOf("AssignStr", {ref(wrong), str("x")}), "EInvalidPointer: Неверная операция с указателем");
  // The refusal comes before anything is assigned, so the variable keeps its number.
  EXPECT_EQ(show(wrong.get()), "int64:12345");
}

#undef ARGS

}  // namespace
}  // namespace script_library::testing
