// The routines this unit shares with Free Pascal's SysUtils, called both ways: a Pascal
// program compiled with fpc -Mdelphi prints each result, and the registry's call must give
// the same text. Known, explained differences are left out of the table:
// - CompareStr returns the length difference (2 for 'abcd' and 'ab'); fpc returns 1.
// - AdjustLineBreaks makes CR LF; fpc on Linux makes LF.
// - DateTimeToFileDate and friends speak the DOS date-time; fpc on Linux the Unix time.
// - AnsiCompareStr and the file-name comparisons follow this system's rules, not fpc's.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/format_settings.h"
#include "script_library/tests/library_test_support.h"

namespace script_library::testing {
namespace {

// One call written twice, as Pascal source and as registry arguments. Nothing checks that the two
// agree, so a change to one has to be made in the other.
struct DiffCase {
  // Pasted into the generated program as it stands, so it must be a Pascal expression that writeln
  // accepts. Quotes are doubled the Pascal way, while doubled backslashes are C++ escapes for one.
  const char* pascal;  // the call as Pascal text
  const char* routine;
  std::vector<VariantHolder> (*args)();
};

// Yields a function that builds the arguments on demand; the values must share one type, and there
// must be at least one.
#define ARGS(...) [] { std::vector<VariantHolder> v; for (auto& x : {__VA_ARGS__}) v.push_back(x); return v; }

// Built on first use and then kept. The test walks it twice, once to write the program and once to
// compare, and pairs output lines with rows by position. A row's result must therefore print as
// exactly one line.
const std::vector<DiffCase>& cases() {
  static const std::vector<DiffCase> table = {
      {"Format('%d items', [3])", "Format", ARGS(str("%d items"), array({num(3)}))},
      {"Format('%8.3e|%g|%n|%u|%.3d', [12345.678, 0.1, 1234567.891, 42, 7])", "Format",
       ARGS(str("%8.3e|%g|%n|%u|%.3d"), array({real(12345.678), real(0.1), real(1234567.891), num(42), num(7)}))},
      {"Format('%-6s|%6s|%x|%.2f|%.0f', ['ab', 'cd', 48879, 0.125, 2.5])", "Format",
       ARGS(str("%-6s|%6s|%x|%.2f|%.0f"), array({str("ab"), str("cd"), num(48879), real(0.125), real(2.5)}))},
      {"Format('%2:s %0:s %s', ['a', 'b', 'c'])", "Format", ARGS(str("%2:s %0:s %s"), array({str("a"), str("b"), str("c")}))},
      {"FloatToStr(1234567.125)", "FloatToStr", ARGS(real(1234567.125))},
      {"FloatToStr(0.000012345)", "FloatToStr", ARGS(real(0.000012345))},
      {"FloatToStr(-1E100)", "FloatToStr", ARGS(real(-1e100))},
      {"FloatToStrF(1234.5678, ffExponent, 5, 2)", "FloatToStrF", ARGS(real(1234.5678), num(1), num(5), num(2))},
      {"FloatToStrF(1234.5678, ffFixed, 15, 1)", "FloatToStrF", ARGS(real(1234.5678), num(2), num(15), num(1))},
      {"FloatToStrF(-0.5, ffGeneral, 15, 0)", "FloatToStrF", ARGS(real(-0.5), num(0), num(15), num(0))},
      {"FormatFloat('0.00E+00', 12345.0)", "FormatFloat", ARGS(str("0.00E+00"), real(12345.0))},
      {"FormatFloat('#,##0.###;(#);zero', -1234.5)", "FormatFloat", ARGS(str("#,##0.###;(#);zero"), real(-1234.5))},
      {"FormatFloat('#,##0.###;(#);zero', 0)", "FormatFloat", ARGS(str("#,##0.###;(#);zero"), real(0))},
      {"IntToStr(-2147483647)", "IntToStr", ARGS(num(-2147483647))},
      {"IntToHex(-255, 2)", "IntToHex", ARGS(num(-255), num(2))},
      {"IntToHex(255, 4)", "IntToHex", ARGS(num(255), num(4))},
      {"StrToInt('$7FFFFFFF')", "StrToInt", ARGS(str("$7FFFFFFF"))},
      {"StrToIntDef('x', -1)", "StrToIntDef", ARGS(str("x"), num(-1))},
      {"FormatDateTime('dddd d mmm yy hh:nn:ss.zzz am/pm', 43895.297326388889)", "FormatDateTime",
       ARGS(str("dddd d mmm yy hh:nn:ss.zzz am/pm"), real(43895.297326388889))},
      {"FormatDateTime('c', 43895.5)", "FormatDateTime", ARGS(str("c"), real(43895.5))},
      {"DateToStr(2)", "DateToStr", ARGS(real(2))},
      {"DateTimeToStr(43895.75)", "DateTimeToStr", ARGS(real(43895.75))},
      {"IncMonth(43861, 13)", "IncMonth", ARGS(real(43861), num(13))},
      {"DayOfWeek(43895)", "DayOfWeek", ARGS(real(43895))},
      {"Trim(#9' a '#13)", "Trim", ARGS(str("\t a \r"))},
      {"QuotedStr('it''s')", "QuotedStr", ARGS(str("it's"))},
      {"UpperCase('aBz')", "UpperCase", ARGS(str("aBz"))},
      {"CompareText('ABC', 'abd')", "CompareText", ARGS(str("ABC"), str("abd"))},
      {"IsValidIdent('a_1')", "IsValidIdent", ARGS(str("a_1"))},
      {"ExtractFileName('C:\\x\\y.pas')", "ExtractFileName", ARGS(str("C:\\x\\y.pas"))},
      {"ExtractFilePath('/a/b/c.txt')", "ExtractFilePath", ARGS(str("/a/b/c.txt"))},
      {"ExtractFileDir('a\\b\\c')", "ExtractFileDir", ARGS(str("a\\b\\c"))},
      {"ExtractFileExt('/a.b/c.tar.gz')", "ExtractFileExt", ARGS(str("/a.b/c.tar.gz"))},
      {"ChangeFileExt('/a/b.txt', '.pas')", "ChangeFileExt", ARGS(str("/a/b.txt"), str(".pas"))},
      {"ExtractRelativePath('/a/b/c/', '/a/d/e.txt')", "ExtractRelativePath", ARGS(str("/a/b/c/"), str("/a/d/e.txt"))},
      {"LastDelimiter('./', 'a/b.c')", "LastDelimiter", ARGS(str("./"), str("a/b.c"))},
      {"IsLeapYear(2000)", "IsLeapYear", ARGS(num(2000))},
      {"EncodeDate(1999, 12, 31)", "EncodeDate", ARGS(num(1999), num(12), num(31))},
  };
  return table;
}

// The registry's result as Pascal's writeln prints it; reals are printed with six decimals
// on both sides (writeln(x:0:6)).
std::string asPrinted(const Variant& result) {
  // Follows a by-reference result to the value it points at before its type is examined.
  const Variant& v = automation::variantDeref(result);
  // Pascal writes Boolean values in capitals, unlike show, which gives "bool:true".
  if (v.vt == automation::varBoolean) return v.boolVal ? "TRUE" : "FALSE";
  if (v.vt == automation::varDouble) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v.dblVal);
    return text;
  }
  std::string shown = show(v);
  // Cuts the type at the first colon, so colons in the value stay: "str:12:00:00" becomes
  // "12:00:00". With no colon, find gives npos, and npos + 1 wraps to 0, which keeps the whole
  // text.
  return shown.substr(shown.find(':') + 1);
}

VariantHolder call(const DiffCase& c) {
  const script_component::TMethodInfo* info = script_component::FindMethod(nullptr, c.routine);
  Args args(c.args());
  VariantHolder result;
  // A routine that is not registered leaves the result as it was constructed, so the row fails in
  // the comparison and not on a null pointer.
  if (info) script_component::CallNative({}, *info, args.count(), args.data(), result.get());
  return result;
}

// Returns what the command writes to standard output. The exit status is dropped, and a pipe that
// cannot be opened gives an empty string, so callers judge by the text alone.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
    ::pclose(p);
  }
  return out;
}

// Skips its test on machines without the compiler, and otherwise gives it a directory for the
// source and the built program.
class FreePascalDifferenceTest : public SysutilsTest {
 protected:
  void SetUp() override {
    // "command -v" prints where the compiler is, or nothing when it is absent. The skip returns
    // from SetUp at once, so dir stays empty.
    if (run("command -v fpc").empty()) GTEST_SKIP() << "fpc is not installed";
    // The settings belong to the process, so another test may have changed them. They must equal
    // those the generated program sets for itself.
    rtl::setFormatSettings(rtl::FormatSettings{});
    SysutilsTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("sysutils-fpc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    // Google Test calls TearDown after a skip too, when dir is still empty; the overload with an
    // error code reports a failure there instead of throwing.
    std::filesystem::remove_all(dir, ignored);
    SysutilsTest::TearDown();
  }
  std::filesystem::path dir;
};

// Works in three steps: call each routine through the registry while writing the matching writeln,
// compile and run the program, then compare its output line by line with the stored results.
TEST_F(FreePascalDifferenceTest, SharedRoutinesGiveTheSameText) {
  // The settings this library starts with, given to fpc explicitly.
  std::ofstream program(dir / "diff.pas");
  // Rows such as FormatDateTime('c'), DateToStr and Format with %n depend on these variables, so a
  // default changed in the library has to be changed here as well.
  program << "uses SysUtils;\nbegin\n"
          << "  DecimalSeparator := '.'; ThousandSeparator := ','; DateSeparator := '.'; TimeSeparator := ':';\n"
          << "  ShortDateFormat := 'dd.mm.yyyy'; LongTimeFormat := 'hh:nn:ss'; TimeAMString := 'AM';\n"
          << "  TimePMString := 'PM';\n";
  std::vector<VariantHolder> results;
  for (const DiffCase& c : cases()) {
    // The registry is called before the line is written, because the type of its result decides
    // how Pascal must print the value.
    results.push_back(call(c));
    // Without a width and a number of decimals, writeln prints reals in scientific notation. With
    // ":0:6" the last row gives 36525.000000 on both sides.
    bool real = results.back()->vt == automation::varDouble;
    program << "  writeln(" << c.pascal << (real ? ":0:6" : "") << ");\n";
  }
  program << "end.\n";
  // Flushes and closes the source before the compiler opens it.
  program.close();
  // The compiler's own messages are thrown away, so only the program's lines come back. If the
  // compilation fails, "&&" keeps the program from running, and the output is empty.
  std::string build = run("cd '" + dir.string() + "' && fpc -Mdelphi -O1 diff.pas >/dev/null 2>&1 && ./diff");
  std::istringstream lines(build);
  for (size_t i = 0; i < cases().size(); ++i) {
    std::string expected;
    // Stops at the first missing line, since the rows after it would have none either. A failed
    // build shows up here, at row 0.
    ASSERT_TRUE(std::getline(lines, expected)) << "fpc printed nothing for " << cases()[i].pascal;
    EXPECT_EQ(asPrinted(results[i].get()), expected) << cases()[i].pascal;
  }
}

#undef ARGS

}  // namespace
}  // namespace script_library::testing
