/*
 * Feeds source text to TModuleParser and compares what comes out with literals: token texts, error
 * messages with their positions, and the parser's conditional state. visibleText and errorOf build
 * a new parser per call, so a define or an open conditional of one case can't leak into the next.
 * RecordingParser overrides the include hook to record what file directives pass to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_compiler/module_parser.h"
#include "script_compiler/tests/token_list.h"

namespace compiler {
namespace {

using testing::scanAll;
using testing::Tok;

// The texts of the tokens a module parser delivers, blank-separated.
std::string visibleText(const char* source) {
  TModuleParser parser;
  parser.SetSource(source);
  std::string out;
  for (const Tok& t : scanAll(parser)) out += (out.empty() ? "" : " ") + t.text;
  return out;
}

// Scans to the end of the text, because a conditional left open is reported only there. Only
// rtl::Exception is turned into text; another exception type escapes and fails the test.
std::string errorOf(const char* source) {
  TModuleParser parser;
  parser.SetSource(source);
  try {
    scanAll(parser);
  } catch (const rtl::Exception& e) {
    return e.message();
  }
  return "no error";
}

TEST(StringValues, QuotesAndCharacterCodes) {
  struct Case {
    const char* raw;
    // A std::string, because "#$" must give one NUL character, which a C string could not show.
    std::string value;
  } cases[] = {
      {"'it''s'", "it's"},
      {"#65#$42'c'", "ABc"},
      {"'It''s'#13#10", "It's\r\n"},
      {"''''", "'"},
      {"''", ""},
      {"'a#65'", "a#65"},
      {"#321", "A"},  // modulo 256
      {"#$141", "A"},
      {"#99999999999999999999999", "\xFF"},  // (10^23 - 1) mod 256 = 255
      {"#$", std::string(1, '\0')},
      {"'abc", "abc"},
  };
  // A # inside quotes stays plain text, and a string without its closing quote gives what there
  // is. Codes wrap at 256: 321 and $141 are both 256 + 65, which is 'A'.
  for (const Case& c : cases) EXPECT_EQ(stringTokenValue(c.raw), c.value) << c.raw;
}

TEST(StringValues, TokenTextGivesTheValueOfStringTokensOnly) {
  TModuleParser parser;
  parser.SetSource("'a''b'#33 x");
  EXPECT_EQ(parser.ReadToken(), tokString);
  EXPECT_EQ(parser.TokenText(), "a'b!");
  EXPECT_EQ(parser.RawTokenText(), "'a''b'#33");
  parser.ReadToken();
  EXPECT_EQ(parser.TokenText(), "x");
}

TEST(Defines, StartWithWin32AndVer100) {
  TModuleParser parser;
  EXPECT_THAT(parser.Defines(), ::testing::ElementsAre("VER100", "WIN32"));
  EXPECT_TRUE(parser.IsDefined("win32"));
}

TEST(Conditionals, ChooseTheVisibleTokens) {
  // Skipped text is still split into tokens, so that nested conditionals are matched: in the case
  // that yields "d", the inner ELSE belongs to an IFDEF within a skipped part and switches nothing
  // on. DEFINE and UNDEF have no effect in a skipped part, and a second ELSE hides the text after
  // it.
  std::pair<const char*, const char*> cases[] = {
      {"{$ifdef win32}a{$else}b{$endif}c", "a c"},
      {"{$IFDEF X}a{$ELSE}b{$ENDIF}", "b"},
      {"{$IFNDEF X}a{$ENDIF} {$IFNDEF VER100}b{$ENDIF}", "a"},
      {"{$DEFINE X}{$IFDEF x}a{$ENDIF}", "a"},
      {"{$UNDEF WIN32}{$IFDEF WIN32}a{$ELSE}b{$ENDIF}", "b"},
      {"{$IFOPT R+}a{$ELSE}b{$ENDIF}", "a"},
      {"{$IFDEF X}{$IFDEF WIN32}a{$ELSE}b{$ENDIF}c{$ENDIF}d", "d"},
      {"{$IFDEF X}{$DEFINE Y}{$ENDIF}{$IFDEF Y}a{$ENDIF}b", "b"},
      {"{$IFDEF X}{$UNDEF WIN32}{$ENDIF}{$IFDEF WIN32}a{$ENDIF}", "a"},
      {"{$IFDEF X}a{$ELSE}b{$ELSE}c{$ENDIF}", "b"},
      {"{$IFDEF X} 'unterminated\n{$ENDIF} a", "a"},
      {"{$ IFDEF X}a{$ENDIF}b", "b"},
      {"{$UNKNOWN X}a", "a"},
      {"{$IFDEF\nX}a\n{$ENDIF}b", "b"},
      // A '{$' on a comment's continuation line is no directive.
      {"{ open\n{$IFDEF X} a }b", "a } b"},
      {"(* {$IFDEF X} *)a", "a"},
  };
  for (auto [source, visible] : cases) EXPECT_EQ(visibleText(source), visible) << source;
}

TEST(Conditionals, DirectivesAreDeliveredAsComments) {
  TModuleParser parser;
  parser.SetSource("{$DEFINE A} x");
  EXPECT_EQ(scanAll(parser, true), (std::vector<Tok>{{tokComment, "{$DEFINE A}"}, {tokIdentifier, "x"}}));
}

TEST(Conditionals, ThirtyTwoLevelsNestAndTheThirtyThirdIsAnError) {
  std::string nested;
  for (int i = 0; i < 32; ++i) nested += "{$IFDEF WIN32}";
  std::string allowed = nested + "a";
  for (int i = 0; i < 32; ++i) allowed += "{$ENDIF}";
  EXPECT_EQ(visibleText(allowed.c_str()), "a");

  std::string tooDeep = "x\n" + nested + "  {$IFNDEF Y}";
  EXPECT_EQ(errorOf(tooDeep.c_str()),
            "Only 32 nested levels of compiler directives are allowed at Line:2, Char:" +
                std::to_string(32 * 14 + 3) + ". ");
}

TEST(Conditionals, ElseAndEndifOutsideAConditionalAreErrorsAtTheDirective) {
  EXPECT_EQ(errorOf("{$ENDIF}"), "Invalid compiler directive: \"$ENDIF\" at Line:1, Char:1. ");
  EXPECT_EQ(errorOf("a\r\n  {$else}"), "Invalid compiler directive: \"$ELSE\" at Line:2, Char:3. ");
  EXPECT_EQ(errorOf("{$IFDEF X}{$ENDIF}{$ENDIF}"),
            "Invalid compiler directive: \"$ENDIF\" at Line:1, Char:19. ");
}

TEST(Conditionals, AnOpenConditionalAtTheEndOfTheTextIsAnErrorThere) {
  // The position is one past the last character: 11 characters in the first case give column 12.
  // In the fourth, the single ENDIF closes only the inner of two conditionals.
  std::pair<const char*, const char*> cases[] = {
      {"{$IFDEF X}a", "Line:1, Char:12"},
      {"{$IFNDEF WIN32}\nbegin end.", "Line:2, Char:11"},
      {"{$IFOPT R+}{$ELSE}x", "Line:1, Char:20"},
      {"{$IFDEF WIN32}{$IFDEF X}{$ENDIF}", "Line:1, Char:33"},
      // The string swallows the ENDIF, so the conditional is never closed.
      {"{$IFDEF X} 'swallows {$ENDIF} a", "Line:1, Char:32"},
  };
  for (auto [source, position] : cases)
    EXPECT_EQ(errorOf(source),
              std::string("Unterminated conditional directive: {$ENDIF} expected at ") + position + ". ")
        << source;
}

TEST(Conditionals, SavedPositionsKeepTheConditionalState) {
  TModuleParser parser;
  parser.SetSource("a {$IFDEF X} b {$ENDIF} c");
  parser.ReadToken();
  parser.SavePosition();
  // The qualified call runs the base class's scan, which stops at the directive. CondLevel counts
  // from 0, with -1 for none open.
  parser.TCustomQzParser::ScanToken();  // only the directive
  EXPECT_TRUE(parser.Skipping());
  EXPECT_EQ(parser.CondLevel(), 0);
  parser.RestorePosition();
  EXPECT_FALSE(parser.Skipping());
  EXPECT_EQ(parser.CondLevel(), -1);
  // The directive is read a second time and hides b again, so position and state went back
  // together.
  EXPECT_EQ(scanAll(parser), (std::vector<Tok>{{tokIdentifier, "c"}}));
}

// Binary-looking input that opens directives inside directives must not recurse.
TEST(Robustness, DirectiveOpenersInsideDirectivesStayFlat) {
  std::string text;
  // Makes one unclosed comment of 400,001 characters; a nested call per opener would need 200,000
  // stack frames.
  for (int i = 0; i < 200000; ++i) text += "{$";
  text += "x";
  TModuleParser parser;
  parser.SetSource(text.c_str());
  EXPECT_EQ(parser.ScanToken(), tokComment);
  EXPECT_EQ(parser.LexerState(), stBraceComment);
  EXPECT_EQ(parser.ScanToken(), tokEndOfText);
}

struct HookCall {
  std::string name;
  bool isInclude;
  bool operator==(const HookCall&) const = default;
};

struct RecordingParser : TModuleParser {
  std::vector<HookCall> calls;
  void IncludeFile(const std::string& fileName, bool isInclude) override {
    calls.push_back({fileName, isInclude});
  }
};

TEST(IncludeHook, GetsTheFileNameOfIncludeAndResourceDirectives) {
  RecordingParser parser;
  // Quotes and surrounding blanks are dropped, and a name ends at a blank. {$I+} and {$R-} are
  // switches and make no call, nor does a skipped directive, but {$I} without a name reports an
  // empty one.
  parser.SetSource(
      "{$I 'foo.inc'} {$INCLUDE  bar.pas  } {$R *.res} {$RESOURCE x y} {$I+} {$R-} {$i\tlow.inc}"
      "{$IFDEF NOPE}{$I skipped}{$ENDIF} {$I}");
  scanAll(parser);
  EXPECT_EQ(parser.calls, (std::vector<HookCall>{{"foo.inc", true},
                                                 {"bar.pas", true},
                                                 {"*.res", false},
                                                 {"x", false},
                                                 {"low.inc", true},
                                                 {"", true}}));
}

}  // namespace
}  // namespace compiler
