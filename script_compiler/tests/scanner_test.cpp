/*
 * Pins down how the Pascal tokenizer splits text: keyword lookup, token kinds, line and column
 * counting, saved positions, error messages and behaviour on random bytes. Most tests load a text
 * with SetSource, step with ScanToken, which also hands out comments, or ReadToken, which skips
 * them, and then inspect the parser. Line number and lexer state outlive SetSource, so tests that
 * run through many texts build a fresh scanner for each one. Lines and columns count from 0 in the
 * parser but from 1 in error messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/rtl/exceptions.h"
#include "script_compiler/pascal_syntax.h"
#include "script_compiler/qz_parser.h"
#include "script_compiler/tests/token_list.h"

namespace compiler {
namespace {

using testing::scanAll;
using testing::Tok;

struct PascalScanner : TCustomQzParser {
  PascalScanner() { SetPascalSyntax(); }
};

// FindKeyword returns a position in the sorted list, and the kw constants are compared with that
// position. So pascalKeywords must itself be in sorted order and agree with the constants'
// numbering.
TEST(Keywords, SortedListGivesEveryKeywordItsTableIndex) {
  PascalScanner parser;
  ASSERT_EQ(parser.SortedKeywords().size(), 103u);
  auto keywords = pascalKeywords();
  for (size_t i = 0; i < keywords.size(); ++i) {
    EXPECT_EQ(parser.SortedKeywords()[i], keywords[i]);
    EXPECT_EQ(parser.FindKeyword(keywords[i]), int(i)) << keywords[i];
  }
  EXPECT_EQ(parser.FindKeyword("BEGIN"), kwBegin);
  EXPECT_EQ(parser.FindKeyword("Begin"), kwBegin);
  EXPECT_EQ(parser.FindKeyword("beginx"), -1);
  EXPECT_EQ(parser.FindKeyword(""), -1);
}

TEST(Keywords, CaseSensitiveMatchesOnlyTheListedSpelling) {
  PascalScanner parser;
  parser.SetCaseSensitive(true);
  EXPECT_EQ(parser.FindKeyword("begin"), kwBegin);
  EXPECT_EQ(parser.FindKeyword("Begin"), -1);
  // The scanner obeys the setting as well as FindKeyword: BEGIN matches no listed spelling and
  // comes out as an identifier.
  parser.SetSource("BEGIN begin");
  EXPECT_EQ(parser.ReadToken(), tokIdentifier);
  EXPECT_EQ(parser.ReadToken(), tokKeyword);
}

TEST(Keywords, RebuildTrimsSortsAndDropsDuplicatesAndEmptyEntries) {
  TCustomQzParser parser;
  // Alpha and alpha count as one keyword, and the spelling given first survives. The indexes below
  // refer to the sorted result: Alpha 0, beta 1, zeta 2.
  parser.SetKeywords({" zeta", "Alpha", "", "  ", "alpha", "beta "});
  EXPECT_THAT(parser.SortedKeywords(), ::testing::ElementsAre("Alpha", "beta", "zeta"));
  EXPECT_EQ(parser.FindKeyword("ALPHA"), 0);
  EXPECT_EQ(parser.FindKeyword("Zeta"), 2);
}

TEST(Keywords, HashFoldsCaseIntoTheBucket) {
  // h starts at length-1; each character (upper-cased) is xor-ed in and h doubled.
  EXPECT_EQ(TCustomQzParser::KeywordHash("a"), 65u);
  // One character: h starts at 0, (0^65)*2=130, and 130>>1 gives 65.
  EXPECT_EQ(TCustomQzParser::KeywordHash("A"), 65u);
  // Here length-1 wraps to all one bits, of which the shift and mask leave 255.
  EXPECT_EQ(TCustomQzParser::KeywordHash(""), 255u);
  // "ab": h=1; (1^65)*2=128; (128^66)*2=388; (388>>1)&255 = 194.
  EXPECT_EQ(TCustomQzParser::KeywordHash("ab"), 194u);
  EXPECT_EQ(TCustomQzParser::KeywordHash("Begin"), TCustomQzParser::KeywordHash("BEGIN"));
}

TEST(Keywords, SettingChangesAreToldToTheNotifiers) {
  struct Counter : TParserNotifier {
    int told = 0;
    void ParserChanged(TSimpleParser&) override { ++told; }
  } counter;
  TCustomQzParser parser;
  parser.AddNotifier(&counter);
  // A notifier added twice is still told once per change: the two real changes below give 2 calls,
  // where a double entry would give 4.
  parser.AddNotifier(&counter);
  parser.SetKeywords({"x"});
  parser.SetCaseSensitive(true);
  parser.SetCaseSensitive(true);  // no change
  EXPECT_EQ(counter.told, 2);
  parser.RemoveNotifier(&counter);
  parser.SetCaseSensitive(false);
  EXPECT_EQ(counter.told, 2);
}

struct ScanCase {
  // Passed on as a C string, so a case cannot contain a zero byte.
  const char* source;
  std::vector<Tok> tokens;
};

class Scanning : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scanning, GivesTheTokens) {
  PascalScanner parser;
  parser.SetSource(GetParam().source);
  EXPECT_EQ(scanAll(parser, true), GetParam().tokens);
}

// Symbols are single characters, so := and .. arrive as two tokens each. A point needs a digit
// after it to make a real, hence 1.e5 splits, while 3e and a bare $ still pass as numbers. A
// comment over several lines gives one token per line, without the leading blanks, and the star of
// an opening (* cannot also close it. Inside asm, end closes the block after a blank or a
// parenthesis, but not as part of blend, @end, $end or endx.
INSTANTIATE_TEST_SUITE_P(
    Pascal, Scanning,
    ::testing::Values(
        ScanCase{"a:=b", {{tokIdentifier, "a"}, {tokSymbol, ":"}, {tokSymbol, "="}, {tokIdentifier, "b"}}},
        ScanCase{"a : = b", {{tokIdentifier, "a"}, {tokSymbol, ":"}, {tokSymbol, "="}, {tokIdentifier, "b"}}},
        ScanCase{"_x1 Begin", {{tokIdentifier, "_x1"}, {tokKeyword, "Begin"}}},
        ScanCase{"1..10", {{tokInteger, "1"}, {tokSymbol, "."}, {tokSymbol, "."}, {tokInteger, "10"}}},
        ScanCase{"1.5e-3 1e5 2E+7 3e", {{tokReal, "1.5e-3"}, {tokReal, "1e5"}, {tokReal, "2E+7"}, {tokReal, "3e"}}},
        ScanCase{"1.e5", {{tokInteger, "1"}, {tokSymbol, "."}, {tokIdentifier, "e5"}}},
        ScanCase{"$FF $ $1G", {{tokInteger, "$FF"}, {tokInteger, "$"}, {tokInteger, "$1"}, {tokIdentifier, "G"}}},
        ScanCase{"'It''s'#13#10 'a' #65", {{tokString, "'It''s'#13#10"}, {tokString, "'a'"}, {tokString, "#65"}}},
        ScanCase{"#$41'x'#9", {{tokString, "#$41'x'#9"}}},
        ScanCase{"'abc\nd", {{tokString, "'abc"}, {tokIdentifier, "d"}}},
        ScanCase{"\xC3\xA9", {{tokSymbol, "\xC3"}, {tokSymbol, "\xA9"}}},
        ScanCase{"a\x01\x1f\tb", {{tokIdentifier, "a"}, {tokIdentifier, "b"}}},
        ScanCase{"x // rest\ny / z", {{tokIdentifier, "x"}, {tokComment, "// rest"}, {tokIdentifier, "y"},
                                      {tokSymbol, "/"}, {tokIdentifier, "z"}}},
        ScanCase{"(* a *)(b)", {{tokComment, "(* a *)"}, {tokSymbol, "("}, {tokIdentifier, "b"}, {tokSymbol, ")"}}},
        ScanCase{"(**) (*) x\n *) y", {{tokComment, "(**)"}, {tokComment, "(*) x"}, {tokComment, "*)"},
                                       {tokIdentifier, "y"}}},
        ScanCase{"{ a\n  b } c", {{tokComment, "{ a"}, {tokComment, "b }"}, {tokIdentifier, "c"}}},
        ScanCase{"{ { }}", {{tokComment, "{ { }"}, {tokSymbol, "}"}}},
        ScanCase{"asm mov eax,1 {c} (* d *) // e\n blend end;",
                 {{tokKeyword, "asm"}, {tokAsmText, "mov"}, {tokAsmText, "eax,1"}, {tokComment, "{c}"},
                  {tokComment, "(* d *)"}, {tokComment, "// e"}, {tokAsmText, "blend"}, {tokKeyword, "end"},
                  {tokSymbol, ";"}}},
        ScanCase{"asm x/y(z)end", {{tokKeyword, "asm"}, {tokAsmText, "x/y(z)"}, {tokKeyword, "end"}}},
        ScanCase{"asm @end $end endx end", {{tokKeyword, "asm"}, {tokAsmText, "@end"}, {tokAsmText, "$end"},
                                            {tokAsmText, "endx"}, {tokKeyword, "end"}}},
        ScanCase{"", {}}));

TEST(LineBreaks, PairsCountOnceAndColumnsStartAtTheLine) {
  struct Case {
    const char* source;
    // Line and column both count from 0 and describe the x at which the loop below stops.
    int line;
    int column;
  } cases[] = {
      {"\r\nx", 1, 0}, {"\n\rx", 1, 0}, {"\r\rx", 2, 0}, {"\n\nx", 2, 0}, {"\r\n\r\n  x", 2, 2},
      {"{ a\r\n b\n}x", 2, 1}, {"(* \n *)x", 1, 3}, {"asm\n mov\nx", 2, 0},
  };
  for (const Case& c : cases) {
    PascalScanner parser;
    parser.SetSource(c.source);
    int kind;
    // The end-of-text check keeps a scan that misses the x from looping forever.
    do kind = parser.ReadToken();
    while (kind != tokEndOfText && parser.RawTokenText() != "x");
    EXPECT_EQ(parser.LineNumber, c.line) << c.source;
    EXPECT_EQ(parser.TokenColumn(), c.column) << c.source;
    EXPECT_EQ(parser.CursorColumn(), c.column + 1) << c.source;
  }
}

// An open comment carries over into the next text: "b }" is scanned as the rest of the comment,
// and the line count stays at 1 instead of starting again. Code that reuses a parser inherits
// both.
TEST(LineBreaks, SetSourceKeepsLineCounterAndStateButResetsTheKind) {
  PascalScanner parser;
  parser.SetSource("a\n{ open");
  scanAll(parser);
  EXPECT_EQ(parser.LineNumber, 1);
  EXPECT_EQ(parser.LexerState(), stBraceComment);
  parser.SetSource("b }");
  EXPECT_EQ(parser.TokenKind(), tokNone);
  EXPECT_EQ(parser.ScanToken(), tokComment);
  EXPECT_EQ(parser.LineNumber, 1);
}

TEST(Strings, UnterminatedFlagTellsAboutTheLastQuotedPart) {
  PascalScanner parser;
  // The line break cuts off 'open. The token #65 has no quoted part and must clear the flag left
  // by it. In 'a''b the doubled quote stands for a quote character, so that string runs unclosed
  // to the end of the text.
  parser.SetSource("'ok' 'open\n#65 'a''b");
  EXPECT_EQ(parser.ReadToken(), tokString);
  EXPECT_FALSE(parser.Unterminated());
  EXPECT_EQ(parser.ReadToken(), tokString);
  EXPECT_TRUE(parser.Unterminated());
  EXPECT_EQ(parser.ReadToken(), tokString);
  EXPECT_FALSE(parser.Unterminated());
  EXPECT_EQ(parser.ReadToken(), tokString);
  EXPECT_TRUE(parser.Unterminated());
}

// Saves form a stack: the first restore returns to b, the second to a. Each brings back token,
// line number and lexer state together; without the state, the text after b would be read as
// comment.
TEST(SavedPositions, RestoreGoesBackThroughNestedSaves) {
  PascalScanner parser;
  parser.SetSource("a b\n{ x\n y } c d");
  parser.ReadToken();
  parser.SavePosition();
  // Peeking does not advance, so the next ReadToken still delivers b.
  EXPECT_EQ(parser.PeekText(), "b");
  parser.ReadToken();
  parser.SavePosition();
  parser.ScanToken();  // "{ x", leaves the comment open
  EXPECT_EQ(parser.LexerState(), stBraceComment);
  // Skips "y }", the remainder of the open comment, before it reaches c.
  EXPECT_EQ(parser.ReadToken(), tokIdentifier);
  EXPECT_EQ(parser.RawTokenText(), "c");
  EXPECT_EQ(parser.LineNumber, 2);
  parser.RestorePosition();
  EXPECT_EQ(parser.RawTokenText(), "b");
  EXPECT_EQ(parser.LineNumber, 0);
  EXPECT_EQ(parser.LexerState(), stNormal);
  parser.RestorePosition();
  EXPECT_EQ(parser.RawTokenText(), "a");
  EXPECT_EQ(parser.TokenKind(), tokIdentifier);
  EXPECT_EQ(scanAll(parser), (std::vector<Tok>{{tokIdentifier, "b"}, {tokIdentifier, "c"}, {tokIdentifier, "d"}}));
}

TEST(SavedPositions, RestoringWithNothingSavedIsTheTokenizersError) {
  PascalScanner parser;
  parser.SetSource("ab\n   cd");
  parser.ReadToken();
  parser.ReadToken();
  try {
    parser.RestorePosition();
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.className(), "Exception");
    EXPECT_EQ(e.message(), "Token list is empty at Line:2, Char:4. ");
  }
}

TEST(Errors, ArgumentsApplyToTheWholeMessage) {
  PascalScanner parser;
  parser.SetSource("  x");
  parser.ReadToken();
  try {
    // The %d inside the second argument must come out unchanged, so inserted text is not formatted
    // again.
    parser.RaiseError("%s expected but %s found", {"Identifier", "x%d"});
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "Identifier expected but x%d found at Line:1, Char:3. ");
  }
  try {
    // Without arguments a percent sign is plain text.
    parser.RaiseError("100% sure");
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "100% sure at Line:1, Char:3. ");
  }
}

// Random bytes, weighted towards the characters that start or end tokens: the scan ends,
// and every token lies between the previous one and the end of the text.
TEST(Robustness, ArbitraryBytesAlwaysScanToTheEnd) {
  // The fixed seed gives the same texts in every run, so a failure can be repeated.
  std::mt19937 random(12345);
  const std::string interesting = "{}(*)/'#$.eE+-\r\n asmendAZaz09_@\t";
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
      unsigned r = random();
      // The lowest bit picks the source and the remaining bits the character. 1 + n % 255 stays
      // within 1..255, because a zero byte would end the C string early.
      text += (r & 1) ? interesting[(r >> 1) % interesting.size()] : char(1 + (r >> 1) % 255);
    }
    PascalScanner parser;
    parser.SetSource(text.c_str());
    const char* previousEnd = text.c_str();
    size_t tokens = 0;
    while (parser.ScanToken() != tokEndOfText) {
      ASSERT_GE(parser.TokenStart(), previousEnd);
      // Every token must consume at least one character. That is what makes the scan end, and it
      // bounds the token count by the text size below.
      ASSERT_GT(parser.Cursor(), parser.TokenStart());
      previousEnd = parser.Cursor();
      ASSERT_LE(++tokens, text.size());
    }
    EXPECT_EQ(parser.Cursor(), text.c_str() + text.size());
  }
}

}  // namespace
}  // namespace compiler
