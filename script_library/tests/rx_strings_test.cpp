/*
 * Checks the text, number and code-page routines of rx_strings.h against tables of calls and the
 * results they must give. A braced list of cases goes to one of two expectAll overloads; the calls
 * run while the list is being built, so its results are all computed before the first comparison.
 * Routines that change an argument, or need more than one input per row, have their own row
 * structs and loops. Positions are counted from 1, in characters and not bytes, and 0 means not
 * found. The locale test changes LC_ALL for the whole process and has to put it back.
 */
#include "script_library/rx_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace script_library::rx {
namespace {

AnsiString a(std::string_view s) { return AnsiString(s); }

// One call and the text it must give.
struct TextCase {
  const char* what;
  // Holds a finished result, not a deferred call: the routine has already run when the row exists.
  AnsiString got;
  std::string_view expected;
};

// The type of the middle element picks the overload: an AnsiString result makes a TextCase, a
// number makes an IntCase. EXPECT_EQ rather than ASSERT_EQ lets the rows after a mismatch still be
// compared.
void expectAll(std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) EXPECT_EQ(c.got.view(), c.expected) << c.what;
}

struct IntCase {
  const char* what;
  int32_t got;
  int32_t expected;
};

void expectAll(std::initializer_list<IntCase> cases) {
  for (const IntCase& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Holds the blank alone, so a tab counts as part of a word wherever this set is used.
const CharSet kSpace = charSetOf(" ");
const CharSet kComma = charSetOf(",");

TEST(RxStrings, BlanksAndReplacement) {
  // The DelBSpace row stops at the tab because only blanks are cut. ReplaceStr goes on behind the
  // text it has inserted: each of the three letters in "aaa" becomes "aa", six in all, where a
  // rescan would never end. An empty search text changes nothing.
  expectAll({
      {"DelSpace", DelSpace(a(" a b  c ")), "abc"},
      {"DelBSpace keeps tabs", DelBSpace(a("  \ta ")), "\ta "},
      {"DelESpace", DelESpace(a(" a  ")), " a"},
      {"DelRSpace", DelRSpace(a("  a b  ")), "a b"},
      {"DelRSpace all blank", DelRSpace(a("   ")), ""},
      {"DelSpace1 inner run", DelSpace1(a("a   b")), "a b"},
      {"DelSpace1 edges", DelSpace1(a("  a b  ")), " a b "},
      {"Tab2Space 4", Tab2Space(a("\ta\tb"), 4), "    a    b"},
      {"Tab2Space 0", Tab2Space(a("a\tb"), 0), "ab"},
      {"DelChars", DelChars(a("a-b--c"), '-'), "abc"},
      {"ReplaceStr", ReplaceStr(a("a.b.c"), a("."), a("::")), "a::b::c"},
      {"ReplaceStr does not rescan", ReplaceStr(a("aaa"), a("a"), a("aa")), "aaaaaa"},
      {"ReplaceStr empty search", ReplaceStr(a("abc"), a(""), a("x")), "abc"},
  });
  // The caller's set decides what counts as empty, so the tab passes only because it is listed
  // here.
  EXPECT_TRUE(IsEmptyStr(a(" \t "), charSetOf(" \t")));
  // Text without characters has none outside the set, so it is empty for whatever set is given.
  EXPECT_TRUE(IsEmptyStr(a(""), kSpace));
  EXPECT_FALSE(IsEmptyStr(a("  x"), kSpace));
}

TEST(RxStrings, BuildingAndPadding) {
  // The width is a minimum: longer text comes back whole, never cut. When CenterStr has an odd
  // number of blanks to share, the extra one goes right: width 5 for "ab" leaves 3, so 1 before
  // and 2 after. A negative count gives empty text.
  expectAll({
      {"MakeStr", MakeStr('*', 3), "***"},
      {"MakeStr negative", MakeStr('*', -2), ""},
      {"AddChar", AddChar('0', a("12"), 5), "00012"},
      {"AddChar long enough", AddChar('0', a("123456"), 3), "123456"},
      {"AddCharR", AddCharR('.', a("ab"), 4), "ab.."},
      {"LeftStr", LeftStr(a("ab"), 5), "ab   "},
      {"RightStr", RightStr(a("ab"), 5), "   ab"},
      {"CenterStr", CenterStr(a("ab"), 5), " ab  "},
      {"CenterStr even missing", CenterStr(a("ab"), 6), "  ab  "},
      {"CenterStr odd missing", CenterStr(a("abc"), 6), " abc  "},
      {"CenterStr long enough", CenterStr(a("abcdef"), 3), "abcdef"},
      // Padding counts characters, so Cyrillic text lines up with Latin text.
      {"LeftStr UTF-8", LeftStr(a("жук"), 5), "жук  "},
      {"AddChar UTF-8", AddChar('-', a("ё"), 3), "--ё"},
  });
}

TEST(RxStrings, ComparisonAndPosition) {
  // NPos lets matches overlap: "aa" starts at 1, 2 and 3 in "aaaa", so the third is at 3, while a
  // search that jumped past each hit would find only two. In "éaébé" the letter é stands at
  // characters 1, 3 and 5, though its byte offsets are larger. The CompStr case row compares a
  // bool with 1, because only the inequality matters there, not its sign.
  expectAll({
      {"NPos 2nd", NPos(a("a"), a("banana"), 2), 4},
      {"NPos 4th", NPos(a("a"), a("banana"), 4), 0},
      {"NPos overlapping", NPos(a("aa"), a("aaaa"), 3), 3},
      {"NPos zero", NPos(a("a"), a("banana"), 0), 0},
      {"NPos empty", NPos(a(""), a("banana"), 1), 0},
      {"FindPart wildcard", FindPart(a("b?n"), a("abana bin")), 2},
      {"FindPart none", FindPart(a("?a"), a("xyz")), 0},
      {"FindPart plain", FindPart(a("na"), a("banana")), 3},
      {"FindPart ? is one character", FindPart(a("ж?к"), a("мой жук")), 5},
      {"NPos counts characters", NPos(a("é"), a("éaébé"), 3), 5},
      {"CompStr less", CompStr(a("abc"), a("abd")), -1},
      {"CompStr case", CompStr(a("a"), a("A")) != 0, 1},
      {"CompText", CompText(a("ЖУК"), a("жук")), 0},
      {"CompText greater", CompText(a("b"), a("A")), 1},
  });
  struct WildCase {
    const char* input;
    const char* mask;
    bool ignoreCase;
    bool expected;
  };
  const WildCase wilds[] = {
      {"hello.txt", "*.txt", false, true}, {"Hello.TXT", "*.txt", true, true}, {"Hello.TXT", "*.txt", false, false},
      {"abc", "a?c", false, true},         {"abc", "a*b", false, false},       {"", "*", false, true},
      {"жук", "?у?", false, true},         {"ab", "a??", false, false},        {"a.b.c", "*.*.c", false, true},
      {"ЖУК", "жук", true, true},
  };
  for (const WildCase& w : wilds)
    EXPECT_EQ(IsWild(a(w.input), a(w.mask), w.ignoreCase), w.expected) << w.input << " ~ " << w.mask;
}

TEST(RxStrings, CuttingTakesTheTextAndItsDelimiter) {
  expectAll({
      {"Copy2Symb", Copy2Symb(a("abc,def"), ','), "abc"},
      {"Copy2Symb none", Copy2Symb(a("abc"), ','), "abc"},
      {"Copy2Space", Copy2Space(a("ab cd")), "ab"},
  });
  struct DelCase {
    const char* text;
    // Chooses the routine under test: Copy2SpaceDel when true, Copy2SymbDel with a comma when
    // false.
    bool space;
    const char* head;
    const char* rest;
  };
  // Just one delimiter goes with the head. "abc,  def" keeps both blanks after the comma, and the
  // three blanks after "abc" in the last row leave two. Without a delimiter the whole text is the
  // head and nothing remains.
  const DelCase cases[] = {{"abc,  def", false, "abc", "  def"},
                           {"abc", false, "abc", ""},
                           {",x", false, "", "x"},
                           {"abc   def ghi", true, "abc", "  def ghi"}};
  for (const DelCase& c : cases) {
    // Needs to be a named variable, since the cutting routine shortens its argument in place and
    // the remainder is checked afterwards.
    AnsiString s = a(c.text);
    AnsiString head = c.space ? Copy2SpaceDel(s) : Copy2SymbDel(s, ',');
    EXPECT_EQ(head.view(), c.head) << c.text;
    EXPECT_EQ(s.view(), c.rest) << c.text;
  }
}

TEST(RxStrings, Words) {
  // The uneven blanks are deliberate test input: "a" is at 3 and "bb" at 5, and the double blank
  // before "ccc" must not count as an empty word.
  const AnsiString text = a("  a bb  ccc ");
  expectAll({
      {"WordCount", WordCount(text, kSpace), 3},
      {"WordCount empty", WordCount(a(""), kSpace), 0},
      {"WordPosition 2", WordPosition(2, text, kSpace), 5},
      {"WordPosition beyond", WordPosition(4, text, kSpace), 0},
      {"WordPosition 0", WordPosition(0, text, kSpace), 0},
  });
  // Starts at a value no lookup gives, so the check after the table proves that ExtractWordPos
  // wrote to it.
  int32_t pos = -1;
  // Words and fields differ on neighbouring delimiters: ExtractWord skips a run of them, while
  // ExtractDelimited sees an empty field between two. So "a,,b,c" has four fields, the second
  // empty and the third "b", and asking for a fifth gives empty text.
  expectAll({
      {"ExtractWord 3", ExtractWord(3, text, kSpace), "ccc"},
      {"ExtractWord beyond", ExtractWord(9, text, kSpace), ""},
      {"ExtractWordPos", ExtractWordPos(2, text, kSpace, pos), "bb"},
      {"ExtractDelimited empty field", ExtractDelimited(2, a("a,,b,c"), kComma), ""},
      {"ExtractDelimited 3", ExtractDelimited(3, a("a,,b,c"), kComma), "b"},
      {"ExtractDelimited beyond", ExtractDelimited(5, a("a,,b,c"), kComma), ""},
      {"AnsiProperCase", AnsiProperCase(a("hELLO wORLD-foo"), charSetOf(" -")), "Hello World-Foo"},
      {"AnsiProperCase Cyrillic", AnsiProperCase(a("жУК и пАУК"), kSpace), "Жук И Паук"},
      {"AnsiProperCase standard delimiters", AnsiProperCase(a("a.b,c"), stdWordDelims()), "A.B,C"},
  });
  EXPECT_EQ(pos, 5);
  EXPECT_TRUE(IsWordPresent(a("bb"), a("a bb c"), kSpace));
  // A word must match whole: "b" is only a part of "bb".
  EXPECT_FALSE(IsWordPresent(a("b"), a("a bb c"), kSpace));
}

TEST(RxStrings, ExtractSubstrAdvancesPastTheDelimiter) {
  struct Step {
    int32_t pos;
    const char* expected;
    int32_t next;
  };
  // In "ab,cd,ef" the commas are at 3 and 6 and the text ends at 8. Starting on a comma gives
  // empty text and moves one past it, to 4. The last field leaves the position at 9, one past the
  // end, where a further call gives empty text and stays, so a loop can stop there. A start below
  // 1 is taken as 1.
  const Step steps[] = {{1, "ab", 4}, {3, "", 4}, {7, "ef", 9}, {9, "", 9}, {-5, "ab", 4}};
  for (const Step& s : steps) {
    int32_t pos = s.pos;
    EXPECT_EQ(ExtractSubstr(a("ab,cd,ef"), pos, kComma).view(), s.expected) << s.pos;
    EXPECT_EQ(pos, s.next) << s.pos;
  }
}

TEST(RxStrings, QuotingAndXorCoding) {
  // Coding XORs each byte with the key, repeated as needed, and writes two hex digits: 'h' with
  // 'k' is 68 xor 6B = 03, and the fourth letter meets 'k' again, 6C xor 6B = 07. When decoding, a
  // pair that is not hex becomes a blank and a lone last digit is dropped. ExtractQuotedString
  // returns its input unchanged unless it has both an opening and a closing quote.
  expectAll({
      {"QuotedString", QuotedString(a("it's"), '\''), "'it''s'"},
      {"ExtractQuotedString", ExtractQuotedString(a("'it''s'"), '\''), "it's"},
      {"ExtractQuotedString unquoted", ExtractQuotedString(a("'abc"), '\''), "'abc"},
      {"ExtractQuotedString lone quote", ExtractQuotedString(a("'"), '\''), "'"},
      {"XorEncode", XorEncode(a("key"), a("hello")), "030015070a"},
      {"XorEncode no key", XorEncode(a(""), a("A")), "41"},
      {"XorDecode", XorDecode(a("key"), a("030015070a")), "hello"},
      {"XorDecode bad pair", XorDecode(a(""), a("zz41")), " A"},
      {"XorDecode odd tail", XorDecode(a(""), a("414")), "A"},
  });
  // XorString gives raw bytes instead of hex digits, here 0A and 09.
  vcl::ShortString coded = XorString(vcl::ShortString("k"), vcl::ShortString("ab"));
  EXPECT_EQ(coded.view(), std::string({'a' ^ 'k', 'b' ^ 'k'}));
  // XOR with the same key undoes itself, so one routine both codes and decodes.
  EXPECT_EQ(XorString(vcl::ShortString("k"), coded).view(), "ab");
  EXPECT_EQ(XorString(vcl::ShortString(""), vcl::ShortString("ab")).view(), "ab");
}

TEST(RxStrings, CommandLineSwitches) {
  const std::vector<std::string> args = {"-user", "bob", "/Log", "run.log", "x", "-last"};
  const CharSet switches = charSetOf("-/");
  // The value is the argument that follows the switch, so "-last" at the end of the list has none.
  // The switch character must be in the given set, which is why "-user" is not found when only '/'
  // is allowed; an empty set accepts any.
  expectAll({
      {"dash", cmdLineArg(args, a("user"), switches), "bob"},
      {"slash, case ignored", cmdLineArg(args, a("LOG"), switches), "run.log"},
      {"last has no value", cmdLineArg(args, a("last"), switches), ""},
      {"missing", cmdLineArg(args, a("none"), switches), ""},
      {"other switch character", cmdLineArg(args, a("user"), charSetOf("/")), ""},
      {"any character when empty", cmdLineArg(args, a("user"), CharSet()), "bob"},
  });
  // No argument list can be passed in here, so only the answer for an absent switch is checked.
  EXPECT_EQ(GetCmdLineArg(a("no-such-switch-here"), switches).view(), "");
}

TEST(RxStrings, Numbers) {
  // Widths are minimums here too: Dec2Hex(-1, 2) still shows all eight digits of the bit pattern.
  // IntToBin is the exception at the top, where a width of 40 is held to 32 digits. Numb2USA keeps
  // the sign out of the grouping, since counting it as a digit would put a comma right after the
  // minus.
  expectAll({
      {"Numb2USA", Numb2USA(a("1234567")), "1,234,567"},
      {"Numb2USA short", Numb2USA(a("123")), "123"},
      {"Numb2USA four", Numb2USA(a("1234")), "1,234"},
      {"Numb2USA sign", Numb2USA(a("-123456")), "-123,456"},
      {"Dec2Hex", Dec2Hex(255, 4), "00FF"},
      {"Dec2Hex negative", Dec2Hex(-1, 2), "FFFFFFFF"},
      {"Dec2Numb binary", Dec2Numb(255, 10, 2), "0011111111"},
      {"Dec2Numb zero", Dec2Numb(0, 3, 16), "000"},
      {"Dec2Numb base 36", Dec2Numb(35, 1, 36), "Z"},
      {"Dec2Numb negative is the bit pattern", Dec2Numb(-1, 1, 16), "FFFFFFFF"},
      {"Dec2Numb bad base", Dec2Numb(10, 1, 1), ""},
      {"IntToBin groups", IntToBin(5, 8, 4), "0000 0101"},
      {"IntToBin no groups", IntToBin(5, 4, 0), "0101"},
      {"IntToBin capped at 32", IntToBin(-1, 40, 8), "11111111 11111111 11111111 11111111"},
      {"IntToRoman", IntToRoman(1994), "MCMXCIV"},
      {"IntToRoman 3999", IntToRoman(3999), "MMMCMXCIX"},
      {"IntToRoman zero", IntToRoman(0), ""},
      {"IntToRoman negative", IntToRoman(-5), ""},
  });
  // Bad input gives 0, which a caller cannot tell from a real zero. Eight hex digits are read as a
  // bit pattern, so FFFFFFFF is -1. In base 36 "zz" is 35 * 36 + 35 = 1295. RomanToInt is looser
  // than IntToRoman and simply adds up "IIII".
  expectAll({
      {"Hex2Dec", Hex2Dec(a("FF")), 255},
      {"Hex2Dec with $", Hex2Dec(a("$10")), 16},
      {"Hex2Dec bit pattern", Hex2Dec(a("FFFFFFFF")), -1},
      {"Hex2Dec bad", Hex2Dec(a("xyz")), 0},
      {"Numb2Dec hex", Numb2Dec(a("ff"), 16), 255},
      {"Numb2Dec base 36", Numb2Dec(a("zz"), 36), 1295},
      {"Numb2Dec binary", Numb2Dec(a("101"), 2), 5},
      {"Numb2Dec bad base", Numb2Dec(a("101"), 0), 0},
      {"RomanToInt", RomanToInt(a("MCMXCIV")), 1994},
      {"RomanToInt lower case", RomanToInt(a("mcmxciv")), 1994},
      {"RomanToInt negative", RomanToInt(a("-XIV")), -14},
      {"RomanToInt additive", RomanToInt(a("IIII")), 4},
      {"RomanToInt bad", RomanToInt(a("XIZ")), 0},
      {"RomanToInt empty", RomanToInt(a("")), 0},
  });
  // Round trips over the whole classic range.
  for (int32_t n = 1; n < 4000; ++n) ASSERT_EQ(RomanToInt(IntToRoman(n)), n);
  // The -2 travels as its unsigned pattern 4294967294 and has to wrap back to -2 when read.
  for (int32_t n : {0, 1, 77, 123456789, -2}) EXPECT_EQ(Numb2Dec(Dec2Numb(n, 1, 7), 7), n) << n;
}

TEST(RxStrings, OemCodePages) {
  // Each Cyrillic letter is two bytes in UTF-8 and one in the OEM page, so twelve bytes become
  // six.
  EXPECT_EQ(utf8ToCodePage("Привет", 866), "\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_EQ(codePageToUtf8("\x8F\xE0\xA8\xA2\xA5\xE2", 866), "Привет");
  EXPECT_EQ(utf8ToCodePage("é", 437), "\x82");
  EXPECT_EQ(codePageToUtf8("\x82", 437), "é");
  // What the OEM page cannot hold becomes '?', one per character.
  EXPECT_EQ(utf8ToCodePage("a€b", 866), "a?b");
  // FF never occurs in valid UTF-8. The literal is split because the hex escape would otherwise
  // take the following b as another digit.
  EXPECT_EQ(utf8ToCodePage("a\xFF" "b", 866), "a?b");
  EXPECT_EQ(utf8ToCodePage("plain", 437), "plain");
  // Longer than one conversion buffer in either direction.
  std::string longText;
  // Each round adds three bytes, 120000 in all, so converting in chunks can split the two-byte
  // letter between two of them.
  for (int i = 0; i < 40000; ++i) longText += "Жa";
  std::string oem = utf8ToCodePage(longText, 866);
  EXPECT_EQ(oem.size(), 80000u);
  EXPECT_EQ(codePageToUtf8(oem, 866), longText);
}

TEST(RxStrings, OemCodePageFollowsTheLocale) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because the setenv calls below may invalidate the pointer from getenv; after this,
  // saved only tells whether the variable was set.
  std::string previous = saved ? saved : "";
  ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
  // This test uses EXPECT throughout, since a failed ASSERT would return early and leave LC_ALL
  // changed for later tests.
  EXPECT_EQ(oemCodePage(), 866);
  EXPECT_EQ(StrToOem(a("Да")).view(), "\x84\xA0");
  EXPECT_EQ(OemToAnsiStr(a("\x84\xA0")).view(), "Да");
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  // The page must be worked out again after the locale changes; a value kept from the first call
  // would still be 866.
  EXPECT_EQ(oemCodePage(), 437);
  // An unset variable is removed again rather than set to empty text, which would be a different
  // state.
  if (saved) ::setenv("LC_ALL", previous.c_str(), 1);
  else ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace script_library::rx
