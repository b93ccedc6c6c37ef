// The scriptel program as script writers call it: the short forms, usage errors, exit
// statuses, error lines (also inside include files), #! scripts, legacy code pages and the
// list of names.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "apps/scriptel/tests/child_process.h"

namespace scriptel::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Each test gets a fixture object of its own, and with it a fresh folder. Runs start inside that
// folder, so scripts are named without a path and error lines show the same short names.
class CommandLineTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, std::string_view text) { return folder_.write(name, text); }
  // Runs over pipes, not a terminal, which keeps standard output and standard error apart for the
  // checks.
  ProcessResult scriptel(std::vector<std::string> args, std::string_view input = {},
                         std::vector<std::pair<std::string, std::string>> env = {}) {
    return runScriptel(folder_.options(std::move(args), false, std::move(env)), input);
  }
  fs::path dir() const { return folder_.path(); }
  std::string tmp() const { return folder_.tmp(); }

 private:
  ScriptFolder folder_;
};

// Prints its parameters joined by blanks, so the output shows exactly which words reached the
// script and which the program kept for itself.
constexpr const char* kEcho = "begin Writeln(GetParamStr); end.";

// Each row is one way to name the script. The rows with --trace, -V or --timeout after the script
// prove that these words are printed as parameters and not acted on.
TEST_F(CommandLineTest, ShortFormsRunAScriptAsRunDoes) {
  write("echo.pas", kEcho);
  write("-dash.pas", "begin Writeln('dash'); end.");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {"a bare script", {"echo.pas", "a", "b"}, "", "a b\n"},
      {"run - reads the script from standard input", {"run", "-", "p"}, kEcho, "p\n"},
      {"a bare - too", {"-"}, "begin Writeln('in'); end.", "in\n"},
      {"-e runs a statement list", {"-e", "Writeln(1 + 2); Writeln('x')"}, "", "3\nx\n"},
      {"-e with its code in the same word", {"-eWriteln(7)"}, "", "7\n"},
      {"-e takes parameters", {"run", "-e", "Writeln(GetParamStr)", "q", "r"}, "", "q r\n"},
      {"after the script, options are the script's", {"echo.pas", "--trace", "-e", "--", "-V"}, "",
       "--trace -e -- -V\n"},
      {"after -e CODE too", {"-e", "Writeln(GetParamStr)", "--timeout", "1"}, "", "--timeout 1\n"},
      {"-- before a script whose name starts with a dash", {"run", "--", "-dash.pas"}, "", "dash\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult r = scriptel(c.args, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    // Had --trace been taken as the program's own option, its trace lines would show up here.
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CommandLineTest, TheVersionAndTheCommandsOptionsBeforeTheScript) {
  for (const char* flag : {"--version", "-V"}) {
    const ProcessResult r = scriptel({flag});
    EXPECT_EQ(r.status, 0);
    // MatchesRegex must match the whole text, so nothing may stand before or after the one version
    // line.
    EXPECT_THAT(r.out, MatchesRegex("scriptel [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"));
  }
  write("two_lines.pas", "begin\n  Writeln('x');\nend.");
  const ProcessResult traced = scriptel({"--trace", "two_lines.pas"});
  EXPECT_EQ(traced.out, "x\n");
  EXPECT_EQ(traced.err, "two_lines.pas:2\n");
}

// Covers a missing script, an unknown option, an option without its value, values that do not fit
// (-1, many), an unknown first word and one word too many. The word eval gives 2, while
// missing.pas in the next test counts as a script that cannot be found and gives 1.
TEST_F(CommandLineTest, UsageErrorsExitTwoWithTheUsageLine) {
  write("echo.pas", kEcho);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"run"},
      {"run", "--bogus", "echo.pas"},
      {"run", "--timeout"},
      {"run", "--timeout", "-1", "echo.pas"},
      {"run", "--max-steps", "many", "echo.pas"},
      {"eval", "echo.pas"},
      {"names", "a", "b"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult r = scriptel(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, StartsWith("scriptel: "));
    // The leading line break requires the usage to start a line of its own after the message.
    EXPECT_THAT(r.err, HasSubstr("\nUsage: scriptel "));
  }
}

TEST_F(CommandLineTest, TheExitStatusTellsHowTheRunEnded) {
  struct Case {
    const char* name;
    const char* source;
    int status;
  };
  // The last value of ExitCode counts: 4 and then 0 ends with 0. An unhandled error gives 1 even
  // after ExitCode := 3, while an error caught by except leaves the later 5 in force.
  const Case cases[] = {
      {"a plain run", "begin end.", 0},
      {"ExitCode", "begin ExitCode := 4; end.", 4},
      {"ExitCode set twice", "begin ExitCode := 4; ExitCode := 0; end.", 0},
      {"a run-time error wins over ExitCode", "var Z: Integer;\nbegin ExitCode := 3; Z := 0; Z := 1 div Z; end.", 1},
      {"a compile error", "begin x := ; end.", 1},
      {"an error a try handles is none", "begin try raise('x'); except end; ExitCode := 5; end.", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round overwrites the same file, so the rows do not depend on each other.
    write("status.pas", c.source);
    EXPECT_EQ(scriptel({"status.pas"}).status, c.status);
  }
  EXPECT_EQ(scriptel({"missing.pas"}).status, 1);
}

TEST_F(CommandLineTest, ErrorLinesNameTheFileLineAndTheColumnWhereTheOffendingTokenStarts) {
  write("Shared.pas", "unit Shared;\ninterface\nimplementation\nprocedure Fail;\nvar Z: Integer;\n"
                      "begin\n  Z := 0;\n  Z := 1 div Z;\nend;\nbegin\nend.");
  write("caller.pas", "uses Shared;\nbegin\n  Shared.Fail;\nend.");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string source;  // written as script.pas, or given on standard input
    std::string line;    // the first line on stderr
  };
  // Lines and columns count from 1. In "  Writeln(;" two blanks, seven letters and the bracket
  // fill columns 1 to 10, so the semicolon is at 11. For run-time errors the column may lie past
  // the operation: in "  Writeln(10 div Z);" column 19 is the closing bracket after Z. With -e,
  // the semicolon of "Writeln(;" is at 9, counted in the code as typed.
  const Case cases[] = {
      {"a compile error", {"script.pas"}, "begin\n  Writeln(;\nend.",
       "script.pas:2:11: error: Expression expected but ; found"},
      {"a missing semicolon points at what follows", {"script.pas"}, "var a;\nbegin\n  a := 1\n  a := 2;\nend.",
       "script.pas:4:3: error: Ожидалось ;"},
      {"a run-time error", {"script.pas"}, "var Z: Integer;\nbegin\n  Z := 0;\n  Writeln(10 div Z);\nend.",
       "script.pas:4:19: error: Деление на ноль"},
      {"an unknown routine", {"script.pas"}, "begin\n  NoSuchRoutine(1);\nend.",
       "script.pas:2:18: error: Undeclared identifier: NoSuchRoutine"},
      {"the tokenizer's own error", {"script.pas"}, "const\n  C: Integer = 1;\nbegin end.",
       "script.pas:2:4: error: Typed constants aren't supported"},
      {"an error in a unit names the unit", {"caller.pas"}, "", "Shared.pas:8:14: error: Деление на ноль"},
      {"a script from standard input", {"-"}, "begin\n  Writeln(;\nend.",
       "<stdin>:2:11: error: Expression expected but ; found"},
      {"-e counts columns in the code given", {"-e", "Writeln(;"}, "", "-e:1:9: error: Expression expected but ; found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows that do not name script.pas pass their source as standard input; for caller.pas and -e
    // it is empty.
    const bool fromFile = c.args[0] == "script.pas";
    if (fromFile) write("script.pas", c.source);
    const ProcessResult r = scriptel(c.args, fromFile ? std::string() : c.source);
    EXPECT_EQ(r.status, 1);
    // Only the first line is compared, as more of the report may follow. Without a line break,
    // find gives npos and substr takes the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.line) << r.err;
  }
}

TEST_F(CommandLineTest, ACompileErrorInsideAnIncludeFileNamesTheFileAsFoundWithItsLineAndColumn) {
  // lib/outer.inc includes inner.inc, found beside it; each is longer than the error's line.
  fs::create_directory(dir() / "lib");
  // write only opens the file and makes no folders, so lib has to exist before this.
  write("lib/outer.inc", "procedure Outer;\nbegin\n  Writeln(1);\nend;\n{$I inner.inc}\n");
  write("lib/inner.inc", "procedure Inner;\nbegin\n  Writeln(2);\nend;\n");
  write("lib/broken.inc", "procedure Broken;\nbegin\n  Writeln(1);\n    Writeln(1 + );\nend;\n");
  write("lib/nested.inc", "procedure Nested;\nbegin\nend;\n{$I deeper.inc}\n");
  write("lib/deeper.inc", "\n\nprocedure Deeper;\nbegin\n  Writeln(;\nend;\n");
  struct Case {
    const char* name;
    std::string source;  // written as main.pas
    std::string line;    // the first line on stderr
  };
  const Case cases[] = {
      {"an error in the script after an include", "{$I lib/outer.inc}\nbegin\n  Outer;\n Writeln(;\nend.",
       "main.pas:4:10: error: Expression expected but ; found"},
      {"an error inside the include", "program main;\n{$I lib/broken.inc}\nbegin\nend.",
       "lib/broken.inc:4:17: error: Expression expected but ) found"},
      {"an error inside a nested include", "{$I lib/nested.inc}\nbegin\nend.",
       "lib/deeper.inc:5:11: error: Expression expected but ; found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("main.pas", c.source);
    const ProcessResult r = scriptel({"main.pas"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.line) << r.err;
    // The system's own report that follows stays as it was.
    EXPECT_THAT(r.err, HasSubstr("\nFile : main.pas\n")) << r.err;
  }
}

TEST_F(CommandLineTest, AHashBangLineMakesTheScriptAProgramAndKeepsTheLineNumbers) {
  const std::string script = write("greet", "#!/usr/bin/env scriptel\nbegin\n  Writeln('hi ' + GetParamStr);\n  x := ;\nend.");
  ::chmod(script.c_str(), 0755);
  // The folder of the built program goes first, so that env finds this scriptel and not an
  // installed one.
  std::string path = fs::path(scriptelPath()).parent_path().string() + ":" + std::getenv("PATH");
  write("ok", "#!/usr/bin/env scriptel\nbegin Writeln('hi ' + GetParamStr); end.");
  ::chmod((dir() / "ok").c_str(), 0755);
  // The system runs env with scriptel, the path of the script and then these arguments. The
  // script's path thus comes before --trace, which makes --trace a parameter of the script.
  const ProcessResult ran =
      runScriptel({.args = {"you", "--trace"}, .program = (dir() / "ok").string(), .dir = dir().string(),
                   .env = {{"PATH", path}, {"TMPDIR", tmp()}}});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "hi you --trace\n");
  const ProcessResult failed = runScriptel({.program = script, .dir = dir().string(), .env = {{"PATH", path}}});
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.err, StartsWith(script + ":4:8: error: "));
}

TEST_F(CommandLineTest, ASourceInTheLegacyCodePageIsReadAsSuchWithANote) {
  // "Привет" in windows-1251, then in KOI8-R.
  write("legacy.pas", "begin Writeln('\xcf\xf0\xe8\xe2\xe5\xf2'); end.");
  // Neither text can pass as UTF-8: a lead byte such as 0xCF or 0xF0 is followed by a byte that is
  // no continuation byte. That failure is what makes the program turn to a code page.
  write("koi.pas", "begin Writeln('\xf0\xd2\xc9\xd7\xc5\xd4'); end.");
  const ProcessResult byDefault = scriptel({"legacy.pas"});
  EXPECT_EQ(byDefault.status, 0);
  EXPECT_EQ(byDefault.out, "Привет\n");
  EXPECT_EQ(byDefault.err,
            "scriptel: note: legacy.pas is not valid UTF-8; read as windows-1251 (SCRIPTEL_SOURCE_CODEPAGE)\n");
  // The setting replaces the default code page; the same bytes read as windows-1251 would give
  // other letters.
  const ProcessResult named = scriptel({"koi.pas"}, {}, {{"SCRIPTEL_SOURCE_CODEPAGE", "koi8-r"}});
  EXPECT_EQ(named.out, "Привет\n");
  EXPECT_THAT(named.err, HasSubstr("read as koi8-r"));
  // Standard input gets the same treatment, with <stdin> in place of a file name.
  const ProcessResult piped = scriptel({"-"}, "begin Writeln('\xcf\xf0\xe8\xe2\xe5\xf2'); end.");
  EXPECT_EQ(piped.out, "Привет\n");
  EXPECT_THAT(piped.err, HasSubstr("note: <stdin> is not valid UTF-8"));
}

TEST_F(CommandLineTest, AnIncludeFileInTheLegacyCodePageIsReadAsSuchWithOneNoteNamingIt) {
  // A UTF-8 script; "Привет" in windows-1251 in one include file, in UTF-8 in the other.
  write("legacy.inc", "Writeln('\xcf\xf0\xe8\xe2\xe5\xf2');");
  write("utf8.inc", "Writeln('Привет');");
  // The last Writeln holds a UTF-8 letter after the legacy includes, so a code page that leaked
  // from one file into the rest of the script would spoil it.
  write("twice.pas", "begin\n{$I legacy.inc}\n{$I legacy.inc}\n{$I utf8.inc}\nWriteln('ё');\nend.");
  const std::string note =
      "scriptel: note: legacy.inc is not valid UTF-8; read as windows-1251 (SCRIPTEL_SOURCE_CODEPAGE)\n";
  const ProcessResult ran = scriptel({"twice.pas"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Привет\nПривет\nПривет\nё\n");
  // An exact match: the file included twice gets one note, and the UTF-8 include and the script
  // get none.
  EXPECT_EQ(ran.err, note);
  // dump must read the include files in the same way, with the same single note.
  const ProcessResult dumped = scriptel({"dump", "twice.pas"});
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_EQ(dumped.err, note);
  EXPECT_THAT(dumped.out, HasSubstr("Привет"));
}

TEST_F(CommandLineTest, AScriptFromStandardInputFindsItsUnitsInTheCurrentDirectory) {
  write("Twice.pas", "unit Twice;\ninterface\nimplementation\nfunction Double(X: Integer): Integer;\n"
                     "begin Result := X * 2; end;\nbegin\nend.");
  // A script from standard input has no folder of its own; the run starts in the test's folder,
  // where Twice.pas lies.
  const ProcessResult r = scriptel({"-"}, "uses Twice;\nbegin Writeln(Double(21)); end.");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "42\n");
}

TEST_F(CommandLineTest, NamesListsTheUnitsAndWhatEachRegistered) {
  const ProcessResult units = scriptel({"names"});
  EXPECT_EQ(units.status, 0);
  for (const char* unit : {"builtins\n", "sysutils_imp\n", "SYSTEM_imp\n", "UnitParamStr_imp\n"})
    EXPECT_THAT(units.out, HasSubstr(unit));
  struct Case {
    const char* unit;
    std::vector<std::string> lines;
  };
  // The listing shows UnitParamStr_imp, yet the first row asks for it in small letters: a unit is
  // found whatever the case of its name.
  const Case cases[] = {
      {"unitparamstr_imp", {"routine    GetParamStr"}},
      {"SYSTEM_imp", {"variable   ExitCode", "class      TObject", "constant   varEmpty", "routine    VarArrayOf"}},
      {"sysutils_imp", {"record     TSearchRec", "routine    IntToStr"}},
      {"builtins", {"routine    Writeln", "routine    Copy", "routine    Chr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const ProcessResult r = scriptel({"names", c.unit});
    EXPECT_EQ(r.status, 0);
    // The line breaks on both sides demand a whole line; the one put before r.out lets the first
    // line match too.
    for (const std::string& line : c.lines) EXPECT_THAT("\n" + r.out, HasSubstr("\n" + line + "\n"));
  }
  const ProcessResult unknown = scriptel({"names", "no_such_imp"});
  // An unknown unit gives 1, unlike the 2 for a surplus word after names: the command line itself
  // was in order.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "scriptel: no library unit no_such_imp (scriptel names lists them)\n");
}

}  // namespace
}  // namespace scriptel::testing
