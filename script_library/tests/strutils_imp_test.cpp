/*
 * Checks the StrUtils_imp unit from the script side: what it registers, which parameter types its
 * routines declare, what callers get back, and what is left after the unit stops. The fixture is
 * bound to this unit, and the tests reach it through the global registry lookups or through
 * callGlobal, which runs a routine by name. Results are compared as text made by show, such as
 * "int:4", so one string pins both the kind and the value.
 */
#include "script_library/StrUtils_imp.h"

#include "script_library/tests/rx_unit_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;

using StrUtilsTest = UnitTest<&StrUtils_imp>;

TEST_F(StrUtilsTest, RegistersItsRoutinesAndConstantsInOrder) {
  expectRoutinesAsListed();
  EXPECT_EQ(StrUtils_imp().routines().size(), 51u);
  EXPECT_EQ(namesOf(StrUtils_imp().constants()), expectedNames("StrUtils_imp", "constant"));
  EXPECT_TRUE(StrUtils_imp().variables().empty());
  struct ConstCase {
    const char* name;
    const char* shown;
  };
  for (const ConstCase& c : {ConstCase{"CRLF", "str:\r\n"}, ConstCase{"DigitChars", "int:1023"},
                             ConstCase{"Brackets", "int:3"}, ConstCase{"StdWordDelims", "int:-1"}}) {
    const sc::TRegisteredConstInfo* info = sc::FindConst(c.name);
    // Stops the test on a missing constant, because the next line dereferences the entry.
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(show(info->Value.get()), c.shown) << c.name;
  }
}

TEST_F(StrUtilsTest, TypeListsFollowTheRoutinesParameters) {
  // The adapter supplies these type names, so the expected signatures follow its spelling; the var
  // and const prefixes and TSysCharSet are written out below.
  const std::string text = sc::adapter::typeNameFor<automation::AnsiString>(),
                    chr = sc::adapter::typeNameFor<char>(), integer = sc::adapter::typeNameFor<int32_t>(),
                    byte = sc::adapter::typeNameFor<uint8_t>(), shortText = sc::adapter::typeNameFor<vcl::ShortString>();
  const std::pair<const char*, std::string> cases[] = {
      {"WordCount", "const " + text + ", const TSysCharSet"},
      {"Copy2SymbDel", "var " + text + ", " + chr},
      {"ExtractWordPos", integer + ", const " + text + ", const TSysCharSet, var " + integer},
      {"XorString", "const " + shortText + ", const " + shortText},
      {"Dec2Numb", integer + ", " + byte + ", " + byte},
      {"GetCmdLineArg", "const " + text + ", const TSysCharSet"},
  };
  for (const auto& [routine, signature] : cases) EXPECT_EQ(signatureOf(routine), signature) << routine;

  // A set parameter holds all 256 characters.
  const sc::TMethodInfo* info = sc::FindMethod(nullptr, "WordCount");
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->ParamCount, 2);
  EXPECT_EQ(info->Params[1].Type, sc::kTypeCharSet);
  // 256 characters at one bit each take 256 / 8 = 32 bytes.
  EXPECT_EQ(info->Params[1].Size, 32u);
  EXPECT_NE(info->ResultType, 0);
  EXPECT_EQ(sc::FindMethod(nullptr, "Copy2SymbDel")->MethodType->MethodKind, sc::TMethodKind::mkFunction);
}

TEST_F(StrUtilsTest, ScriptsGetTheRoutinesResults) {
  struct CallCase {
    const char* routine;
    std::vector<VariantHolder> (*args)();
    const char* expected;
  };
// Builds the arguments inside a captureless lambda, which converts to the plain function pointer
// in CallCase. The loop runs over an initializer list, so the values must share one type, and its
// elements are const, so push_back copies them.
#define ARGS(...) [] { std::vector<VariantHolder> v; for (auto& x : {__VA_ARGS__}) v.push_back(x); return v; }
  // For NPos, "a" stands at 2, 4 and 6 in "banana": the second is at 4, and a fourth does not
  // exist, which gives 0. CenterStr puts the odd space on the right and leaves text longer than
  // the width uncut.
  const CallCase cases[] = {
      {"LeftStr", ARGS(str("ab"), num(5)), "str:ab   "},
      {"RightStr", ARGS(str("ab"), num(5)), "str:   ab"},
      {"CenterStr", ARGS(str("ab"), num(5)), "str: ab  "},
      {"CenterStr", ARGS(str("abcdef"), num(3)), "str:abcdef"},
      {"NPos", ARGS(str("a"), str("banana"), num(2)), "int:4"},
      {"NPos", ARGS(str("a"), str("banana"), num(4)), "int:0"},
      {"DelSpace1", ARGS(str("a   b")), "str:a b"},
      {"Tab2Space", ARGS(str("a\tb"), num(4)), "str:a    b"},
      {"Numb2USA", ARGS(str("1234567")), "str:1,234,567"},
      {"MS", ARGS(str("z"), num(3)), "str:zzz"},
      {"D2H", ARGS(num(255), num(4)), "str:00FF"},
      {"H2D", ARGS(str("ff")), "int:255"},
      {"IntToRoman", ARGS(num(2024)), "str:MMXXIV"},
      {"RomanToInt", ARGS(str("MMXXIV")), "int:2024"},
      {"IsWild", ARGS(str("Notes.TXT"), str("*.txt"), boolean(true)), "bool:true"},
      {"XorString", ARGS(str(""), str("abc")), "str:abc"},
      {"CompText", ARGS(str("ЖУК"), str("жук")), "int:0"},
      // Sets travel as integers, bit n for character n: here #9 (the tab) alone.
      {"WordCount", ARGS(str("a\tb c\t\td"), num(1 << 9)), "int:3"},
      {"ExtractWord", ARGS(num(2), str("a\tb c\t\td"), num(1 << 9)), "str:b c"},
      {"IsEmptyStr", ARGS(str("\t\t"), num(1 << 9)), "bool:true"},
      {"IsEmptyStr", ARGS(str("\t "), num(1 << 9)), "bool:false"},
      // Elements 32 and above cannot travel, so a space is no delimiter for scripts.
      {"WordCount", ARGS(str("a b"), num(-1)), "int:1"},
  };
#undef ARGS
  for (const CallCase& c : cases) EXPECT_EQ(callGlobal(c.routine, c.args()), c.expected) << c.routine;
}

TEST_F(StrUtilsTest, VarParametersAreWrittenBack) {
  VariantHolder text = str("key=value");
  EXPECT_EQ(callGlobal("Copy2SymbDel", {ref(text), str("=")}), "str:key");
  EXPECT_EQ(show(text.get()), "str:value");

  VariantHolder pos = num(1);
  // The literal is split because \x would otherwise take the c as another hex digit. The delimiter
  // is at index 3, so the position comes back as 4, just past it.
  EXPECT_EQ(callGlobal("ExtractSubstr", {str("ab\x01" "cd"), ref(pos), num(1 << 1)}), "str:ab");
  EXPECT_EQ(show(pos.get()), "int:4");

  // Starts at -1, so the 3 read back must have been written by the routine.
  VariantHolder wordPos = num(-1);
  EXPECT_EQ(callGlobal("ExtractWordPos", {num(2), str("x\x02y"), num(1 << 2), ref(wordPos)}), "str:y");
  EXPECT_EQ(show(wordPos.get()), "int:3");
}

TEST_F(StrUtilsTest, StopWithdrawsEveryName) {
  // Copied before the stop, because the unit's own list is empty afterwards.
  std::vector<std::string> routines = namesOf(StrUtils_imp().routines());
  StrUtils_imp().stop();
  for (const std::string& name : routines) EXPECT_EQ(sc::FindMethod(nullptr, name), nullptr) << name;
  for (const std::string& name : expectedNames("StrUtils_imp", "constant"))
    EXPECT_EQ(sc::FindConst(name), nullptr) << name;
  EXPECT_TRUE(StrUtils_imp().routines().empty());
  EXPECT_TRUE(StrUtils_imp().constants().empty());
}

}  // namespace
}  // namespace script_library::testing
