/*
 * Scans texts whose directives pull in real files, and checks the tokens, positions, file lookup
 * and errors that result. The fixture gives each test its own directory; a test writes its files
 * there, hands the main text to a TQzIncludeParser and reads tokens until the end of text. The
 * later tests cover look-ahead, where the parser must return from inside an include, or from
 * beyond its end, to an earlier place with its include stack intact. SourceFileName, where set,
 * has to be assigned before scanning, because lookups start from its directory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_compiler/include_parser.h"
#include "script_compiler/text_compare.h"
#include "script_compiler/tests/token_list.h"

namespace compiler {
namespace {

namespace fs = std::filesystem;
using testing::scanAll;
using testing::Tok;

// A private directory of script files, removed afterwards.
class IncludeFiles : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
  // pattern then holds the real name. The trailing slash lets tests build paths by plain
  // concatenation.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "scriptel-include-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  // oldCwd_ is empty unless enterDirectory was called. The process must leave the directory before
  // it is deleted.
  void TearDown() override {
    if (!oldCwd_.empty()) fs::current_path(oldCwd_);
    fs::remove_all(dir_);
  }

  // Parent directories are created first, so names such as "sub/outer.inc" work. Binary mode keeps
  // line ends exactly as given.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(dir_ + name).parent_path());
    std::ofstream(dir_ + name, std::ios::binary) << text;
  }
  void enterDirectory() {
    oldCwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The visible token texts of a main text that lies in the directory as main.pas.
  std::string visible(const std::string& source) {
    // main.pas does not exist on disk: the text comes from SetSource, and the name tells the
    // parser where to look for includes.
    TQzIncludeParser parser;
    parser.SourceFileName = dir_ + "main.pas";
    parser.SetSource(source.c_str());
    return joined(parser);
  }
  static std::string joined(TQzIncludeParser& parser) {
    std::string out;
    for (const Tok& t : scanAll(parser)) out += (out.empty() ? "" : " ") + t.text;
    return out;
  }
  // Scans to the end and returns the first error's message, or a marker text when there is none.
  static std::string errorOf(TQzIncludeParser& parser) {
    try {
      scanAll(parser);
    } catch (const rtl::Exception& e) {
      return e.message();
    }
    return "no error";
  }

  std::string dir_;
  fs::path oldCwd_;
};

TEST_F(IncludeFiles, AreScannedInPlaceWithTheirOwnLineCount) {
  write("inc.pas", "x\n  y");
  TQzIncludeParser parser;
  parser.SourceFileName = dir_ + "main.pas";
  std::string source = "a\nb {$I inc.pas} c";
  parser.SetSource(source.c_str());
  struct Seen {
    std::string text;
    int line, column;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  while (parser.ReadToken() != tokEndOfText)
    seen.push_back({parser.TokenText(), parser.LineNumber, parser.TokenColumn()});
  EXPECT_EQ(seen, (std::vector<Seen>{{"a", 0, 0}, {"b", 1, 0}, {"x", 0, 0}, {"y", 1, 2}, {"c", 1, 15}}));
  EXPECT_TRUE(parser.IncludeStack().empty());
  EXPECT_EQ(parser.SavedPositionCount(), 0u);
  ASSERT_EQ(parser.IncludedFiles().size(), 1u);
  // File names are recorded with their directory and in upper case.
  EXPECT_EQ(parser.IncludedFiles()[0].Name, upperCase(dir_ + "inc.pas"));
  // Flag 1 marks a scanned include, 0 a resource.
  EXPECT_EQ(parser.IncludedFiles()[0].Flag, 1);
}

TEST_F(IncludeFiles, ResolveAgainstTheIncludingFileThenTheSearchPaths) {
  write("inc.pas", "plain");
  write("sub/outer.inc", "{$I inner.inc}");
  write("sub/inner.inc", "nested");
  write("lib/util.pas", "searched");
  TQzIncludeParser parser;
  parser.SourceFileName = dir_ + "main.pas";
  parser.SearchPaths = {dir_ + "nowhere/", dir_ + "lib/"};
  // Four lookups: a name without extension finds inc.pas, sub/outer.inc finds inner.inc beside
  // itself, util is found in the second search path after the first fails, and a full path is used
  // as it stands.
  std::string source = "{$I inc} {$I sub/outer.inc} {$I util} {$I " + dir_ + "inc.pas}";
  parser.SetSource(source.c_str());
  EXPECT_EQ(joined(parser), "plain nested searched plain");
}

TEST_F(IncludeFiles, FallBackToTheCurrentDirectory) {
  write("top.inc", "top");
  write("sub/outer.inc", "outer {$I top.inc}");
  enterDirectory();
  TQzIncludeParser parser;  // no SourceFileName, as the compiler uses it
  // top.inc is named twice: from sub/outer.inc, where it is not beside the including file and the
  // current directory has to serve, and from the main text.
  parser.SetSource("{$I sub/outer.inc} {$I top.inc}");
  EXPECT_EQ(joined(parser), "outer top top");
}

TEST_F(IncludeFiles, MissingIncludeIsAnErrorAtItsDirective) {
  write("lib/util.pas", "");
  TQzIncludeParser parser;
  parser.SourceFileName = dir_ + "main.pas";
  parser.SearchPaths = {dir_ + "lib/"};
  // The directive is on the second line after two blanks. Messages count from 1, unlike LineNumber
  // and TokenColumn, so this is Line:2, Char:3.
  parser.SetSource("x\n  {$I nope.inc}");
  EXPECT_EQ(errorOf(parser), "File nope.inc not found at Line:2, Char:3. ");
  // A name with a directory part is not looked for in the search paths.
  parser.SetSource("{$I x/util}");
  EXPECT_EQ(errorOf(parser), "File x/util not found at Line:2, Char:1. ");
}

TEST_F(IncludeFiles, FindFileHandlerMayRenameOrGiveUp) {
  write("real.inc", "found");
  // Travels through the Data pointer, since the handler is a lambda without captures.
  struct Context {
    std::string target;
    std::vector<std::string> asked;
  } context{dir_ + "real.inc", {}};
  TQzIncludeParser parser;
  parser.OnFindFile.Data = &context;
  // The handler is asked again after each rename that leads to no file: alias becomes
  // still-missing, which becomes the real path. Giving up on gone skips the directive without an
  // error, so scanning goes on to end.
  parser.OnFindFile.Code = [](void* data, TQzIncludeParser&, std::string& name, bool& giveUp) {
    auto& c = *static_cast<Context*>(data);
    c.asked.push_back(name);
    if (name == "alias") name = "still-missing";
    else if (name == "still-missing") name = c.target;
    else giveUp = true;
  };
  parser.SetSource("{$I alias} {$I gone} end");
  EXPECT_EQ(joined(parser), "found end");
  EXPECT_EQ(context.asked, (std::vector<std::string>{"alias", "still-missing", "gone"}));
}

TEST_F(IncludeFiles, ResourcesAreListedOrSilentlyIgnored) {
  write("main.res", "");
  write("icons.res", "");
  write("inc.pas", "i");
  TQzIncludeParser parser;
  parser.SourceFileName = dir_ + "main.pas";
  // The star stands for the main file's own name, giving main.res, and icons gets the extension
  // .res. missing.res is neither listed nor an error. inc.pas is scanned twice but listed once,
  // and {$R+} names no file.
  parser.SetSource("{$R *.res} {$R icons} {$R missing.res} {$I inc.pas} {$I inc.pas} {$R+} z");
  EXPECT_EQ(joined(parser), "i i z");
  EXPECT_THAT(parser.IncludedFiles(),
              ::testing::ElementsAre(::testing::Field(&TIncludedFile::Name, upperCase(dir_ + "main.res")),
                                     ::testing::Field(&TIncludedFile::Name, upperCase(dir_ + "icons.res")),
                                     ::testing::Field(&TIncludedFile::Name, upperCase(dir_ + "inc.pas"))));
  EXPECT_EQ(parser.IncludedFiles()[0].Flag, 0);
  EXPECT_EQ(parser.IncludedFiles()[2].Flag, 1);
}

TEST_F(IncludeFiles, ConditionalsAreClosedInTheFileThatOpensThemAndDefinesStay) {
  write("inc.pas", "{$DEFINE FROM_INC} {$IFDEF NOPE} hidden {$ENDIF}");
  // The define made inside the include still holds after it, so c is visible, while hidden is
  // skipped.
  EXPECT_EQ(visible("a {$I inc.pas} b {$IFDEF FROM_INC} c {$ENDIF}"), "a b c");
  // Inside a conditional of the including text, the include's own levels are what counts.
  EXPECT_EQ(visible("{$IFDEF WIN32} a {$I inc.pas} b {$ENDIF}"), "a b");

  write("open.inc", "x\n{$IFDEF NOPE} hidden");
  TQzIncludeParser parser;
  parser.SourceFileName = dir_ + "main.pas";
  parser.SetSource("a {$I open.inc} b");
  // The open conditional is reported at the end of open.inc, not in the main text: its second line
  // has 20 characters, so the position is Char:21.
  EXPECT_EQ(errorOf(parser), "Unterminated conditional directive: {$ENDIF} expected at Line:2, Char:21. ");
}

TEST_F(IncludeFiles, SelfInclusionStopsAtTheNestingLimit) {
  // The include directive follows "x ", which puts it at Char:3 of its own file in the error.
  write("self.inc", "x {$I self.inc}");
  TQzIncludeParser parser;
  parser.SourceFileName = dir_ + "main.pas";
  parser.SetSource("{$I self.inc}");
  EXPECT_EQ(errorOf(parser), "Only 32 nested levels of include files are allowed at Line:1, Char:3. ");
  // A guarded self inclusion is fine.
  write("guarded.inc", "{$IFNDEF G}{$DEFINE G} x {$I guarded.inc}{$ENDIF} y");
  // The first pass defines G, yields x and includes the file again; the second pass skips the
  // guarded part and yields y; the first then yields its own y.
  EXPECT_EQ(visible("{$I guarded.inc}"), "x y y");
}

// Scanning with a look-ahead of one and of two tokens before every read must give the same
// tokens, lines and columns as scanning straight through.
TEST_F(IncludeFiles, LookAheadAcrossTheStartAndEndOfIncludesIsExact) {
  write("f1.inc", "b\n c");
  write("f0.inc", "p {$I f1.inc}");
  write("empty.inc", "");
  write("cond.inc", "q {$IFDEF NOPE} hidden {$IFDEF WIN32} {$ENDIF}{$ENDIF}");
  // The layouts put an include in the middle, at the very start and at the end of the text, next
  // to another one, nested, empty, and with conditionals inside.
  const char* layouts[] = {
      "a {$I f1.inc} z",
      "a {$I f0.inc} z",
      "a {$I f0.inc}",
      "{$I f0.inc}{$I f0.inc}\n{$I f1.inc}",
      "a {$I empty.inc} {$I empty.inc} b",
      "a {$I cond.inc} b",
  };
  struct Seen {
    std::string text;
    int line, column;
    bool operator==(const Seen&) const = default;
  };
  // Also records what each look-ahead saw: the next token's text and the one after it.
  auto scan = [&](const char* source, bool peek, std::vector<std::string>* ahead) {
    TQzIncludeParser parser;
    parser.SourceFileName = dir_ + "main.pas";
    parser.SetSource(source);
    std::vector<Seen> seen;
    for (;;) {
      if (peek) {
        // Saved positions nest: the inner restore returns to just after the first look-ahead
        // token, the outer one to before both. Each save needs its restore, or the count checked
        // at the end would not be 0.
        parser.SavePosition();
        parser.ReadToken();
        parser.SavePosition();
        parser.ReadToken();
        // Records the second token ahead first and the next one after the restores; the expected
        // list is built in the same order.
        ahead->push_back(parser.TokenText());
        parser.RestorePosition();
        parser.RestorePosition();
        ahead->push_back(parser.PeekText());
      }
      if (parser.ReadToken() == tokEndOfText) break;
      seen.push_back({parser.TokenText(), parser.LineNumber, parser.TokenColumn()});
    }
    EXPECT_TRUE(parser.IncludeStack().empty()) << source;
    EXPECT_EQ(parser.SavedPositionCount(), 0u) << source;
    return seen;
  };
  for (const char* layout : layouts) {
    std::vector<Seen> straight = scan(layout, false, nullptr);
    ASSERT_FALSE(straight.empty());
    std::vector<std::string> ahead;
    EXPECT_EQ(scan(layout, true, &ahead), straight) << layout;
    std::vector<std::string> expected;
    // Runs one step past the last token because the pass that meets the end of the text also looks
    // ahead. Beyond the end the text is empty.
    for (size_t i = 0; i <= straight.size(); ++i) {
      expected.push_back(i + 1 < straight.size() ? straight[i + 1].text : "");
      expected.push_back(i < straight.size() ? straight[i].text : "");
    }
    EXPECT_EQ(ahead, expected) << layout;
  }
}

TEST_F(IncludeFiles, PlainLookAheadStopsBeforeDirectivesAndTheEndOfAnIncludeOnly) {
  write("f1.inc", "b\n c");
  // Each token as the straight scan gives it, marked '!' where a plain look-ahead from the
  // token before had to stop; elsewhere the look-ahead ended where the straight scan does.
  struct Case {
    // In the third text the look-ahead from a stops at the directive, b to c stays within the
    // include, and from c it stops at the include's end. That gives "a !b c !z". Comments alone do
    // not stop it.
    const char* source;
    const char* marked;
  } cases[] = {
      {"a (* c\n d *) b // e\n { f\n g } c", "a b c"},
      {"a {$DEFINE X} b {$IFDEF X} c {$ENDIF}", "a !b !c"},
      {"a {$I f1.inc} z", "a !b c !z"},
      {"a 'q''s' 1.5e3 $1F ; asm mov end", "a 'q''s' 1.5e3 $1F ; asm mov end"},
  };
  for (const Case& c : cases) {
    TQzIncludeParser parser;
    parser.SourceFileName = dir_ + "main.pas";
    parser.SetSource(c.source);
    std::string marked;
    for (;;) {
      // Takes note of the state a look-ahead could disturb, so that it can be compared after
      // MoveTo.
      const TCustomQzParser::ScanPlace from = parser.Place();
      const std::vector<std::string> defines = parser.Defines();
      const size_t includes = parser.IncludeStack().size();
      const size_t saved = parser.SavedPositionCount();
      parser.SetPlainLookAhead(true);
      const int ahead = parser.ReadToken();
      EXPECT_EQ(parser.TokenKind(), ahead) << c.source;
      // Must be off again before the real read, which has to process directives and follow
      // includes.
      parser.SetPlainLookAhead(false);
      const TCustomQzParser::ScanPlace to = parser.Place();
      parser.MoveTo(from);
      EXPECT_EQ(parser.Defines(), defines) << c.source;
      EXPECT_EQ(parser.IncludeStack().size(), includes) << c.source;
      EXPECT_EQ(parser.SavedPositionCount(), saved) << c.source;
      if (parser.ReadToken() == tokEndOfText) break;
      if (ahead != tokStateChange) {
        // Where the look-ahead was not stopped, it must have ended at exactly the place the real
        // read reaches from the same start.
        EXPECT_TRUE(parser.Place() == to) << c.source << " at " << parser.TokenText();
      }
      marked += (marked.empty() ? "" : " ") + std::string(ahead == tokStateChange ? "!" : "") +
                std::string(parser.RawTokenText());
    }
    EXPECT_EQ(marked, c.marked) << c.source;
  }
}

// Tokens are read in the order a, b, c, d, z, with positions saved at a and at c.
TEST_F(IncludeFiles, DestroyingWhileIncludesAndSavedPositionsAreOpenFreesThem) {
  write("f1.inc", "b c");
  write("f0.inc", "{$I f1.inc} d");
  TQzIncludeParser parser;
  parser.SourceFileName = dir_ + "main.pas";
  parser.SetSource("a {$I f0.inc} z");
  parser.ReadToken();
  parser.SavePosition();
  parser.ReadToken();
  parser.ReadToken();
  parser.SavePosition();
  parser.ReadToken();
  parser.ReadToken();
  EXPECT_EQ(parser.TokenText(), "z");
  // Both includes have been left by now, yet the position saved at c still needs them.
  EXPECT_EQ(parser.IncludeStack().size(), 0u);
  parser.RestorePosition();
  EXPECT_EQ(parser.TokenText(), "c");
  // Restoring brings back f0.inc and f1.inc as open includes. The parser is then destroyed with
  // both open and the position at a still saved.
  EXPECT_EQ(parser.IncludeStack().size(), 2u);
}

}  // namespace
}  // namespace compiler
