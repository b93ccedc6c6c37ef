/*
 * Checks the formatting routine that fills percent specifiers from a list of typed arguments. One
 * table covers the texts, another the errors, and smaller tests cover quoting limits, oversized
 * fields and changed settings. Failures are expected as EConvertError, whose message must name the
 * offending format. The fmt helper supplies default settings, so the tests that use it depend on
 * nothing but format and arguments.
 */
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/exceptions.h"

// Expected texts from Free Pascal (fpc -Mdelphi, SysUtils) with the same settings, except
// where a comment names the platform's rule that differs from it.
namespace rtl {
namespace {

using A = FormatArg;

// The qualified name is needed because the parameter hides the function of the same name.
std::string fmt(std::string_view format, std::vector<FormatArg> args) {
  return rtl::format(format, args, FormatSettings{});
}

TEST(Format, Specifiers) {
  // An explicit index also moves the place from which later specifiers count, so "%1:s %0:s %s"
  // ends with argument 1 again and gives "b a b". A star takes an integer argument ahead of the
  // value. A negative star width loses its sign without turning on left alignment: -5 with "%*d"
  // still pads on the left. For %u and %x the size of the argument decides the result, so -1 shows
  // as 32 or 64 bits. Surplus arguments are ignored.
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* text;
  } cases[] = {
      {"%d items", {A::integer(3)}, "3 items"},
      {"%5d|%-5d|%.5d|%5.3d", {A::integer(42), A::integer(42), A::integer(-42), A::integer(7)}, "   42|42   |-00042|  007"},
      {"%d|%D", {A::integer(-2147483647 - 1), A::int64(12345678901)}, "-2147483648|12345678901"},
      {"%u|%u", {A::integer(-1), A::int64(-1)}, "4294967295|18446744073709551615"},
      {"%x %.4x %X %x", {A::integer(255), A::integer(255), A::integer(-1), A::int64(-1)}, "FF 00FF FFFFFFFF FFFFFFFFFFFFFFFF"},
      {"%f|%.0f|%.1f", {A::extended(2.5), A::extended(2.5), A::extended(0.05)}, "2.50|3|0.1"},
      // At most 18 decimals, of the 17 digits a double carries.
      {"%-10.3f|%.20f", {A::extended(3.14159), A::extended(0.1)}, "3.142     |0.100000000000000010"},
      {"%.3e|%10.4e|", {A::extended(-0.000123), A::extended(1.5)}, "-1.23E-004|1.500E+000|"},
      // The default precision of %e and %g is 15 (Free Pascal takes 17).
      {"%e", {A::extended(1234.5)}, "1.23450000000000E+003"},
      {"%g|%g|%.3g|%g|%g", {A::extended(1234.5), A::extended(1e15), A::extended(3.14159), A::extended(0.00001), A::extended(1e-7)},
       "1234.5|1E15|3.14|0.00001|1E-7"},
      {"%n|%.1n", {A::extended(1234567.891), A::extended(-1234.55)}, "1,234,567.89|-1,234.6"},
      {"%m|%.0m", {A::extended(1234.5), A::extended(-2.5)}, "1,234.50 р.|-3 р."},
      {"%f|%m|%n|%g", {A::currency(125000), A::currency(125000), A::currency(125000), A::currency(125000)},
       "12.50|12.50 р.|12.50|12.5"},
      {"%s|%5s|%-5s|%.2s|", {A::ansiString("abc"), A::ansiString("ab"), A::shortString("ab"), A::wideString("abc")},
       "abc|   ab|ab   |ab|"},
      {"%s%s|%5.1s|%.0s|", {A::character('c'), A::ansiString(""), A::ansiString("abc"), A::ansiString("abc")}, "c|    a||"},
      // Width and precision count characters, so a UTF-8 letter is never split.
      {"%.2s|%4s|", {A::ansiString("Дом"), A::ansiString("Да")}, "До|  Да|"},
      {"%p", {A::pointer(nullptr)}, "0000000000000000"},
      {"%1:s %0:s %s", {A::ansiString("a"), A::ansiString("b")}, "b a b"},
      {"%*d|%-*d|%.*f|%*.*f", {A::integer(6), A::integer(42), A::integer(6), A::integer(42), A::integer(2),
                                A::extended(3.14159), A::integer(8), A::integer(2), A::extended(3.14159)},
       "    42|42    |3.14|    3.14"},
      {"%-*d|%*d|", {A::integer(-5), A::integer(1), A::integer(-5), A::integer(1)}, "1    |    1|"},
      {"%%|100%%", {}, "%|100%"},
      {"", {}, ""},
      {"no specifiers", {A::integer(1)}, "no specifiers"},
  };
  for (const Case& c : cases) EXPECT_EQ(fmt(c.format, c.args), c.text) << c.format;
}

TEST(Format, ErrorsNameTheFormat) {
  const std::string invalid = "Формат '%s' неверен или несовместим с аргументами";
  const std::string missing = "Не найден аргумент для формата '%s'";
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    // A reference to one of the two strings above, which therefore have to outlive the table.
    const std::string& message;
  } cases[] = {
      // A wrong kind is an invalid format, a missing argument its own error (Free Pascal
      // reports both as a bad index); unknown or unfinished specifiers are invalid.
      {"%d", {A::ansiString("x")}, invalid},
      {"%d", {A::extended(1.5)}, invalid},
      {"%s", {A::integer(1)}, invalid},
      {"%s", {A::boolean(true)}, invalid},
      {"%s", {A::pointer(nullptr)}, invalid},
      {"%f", {A::integer(1)}, invalid},
      {"%p", {A::integer(1)}, invalid},
      {"%*d", {A::ansiString("x"), A::integer(1)}, invalid},
      {"%z", {A::integer(1)}, invalid},
      {"%", {A::integer(1)}, invalid},
      {"abc%5", {A::integer(1)}, invalid},
      {"%5%", {A::integer(1)}, invalid},
      {"%d %d", {A::integer(1)}, missing},
      {"%2:d", {A::integer(1), A::integer(2)}, missing},
      {"%*d", {A::integer(1)}, missing},
      {"%e", {}, missing},
  };
  for (const Case& c : cases) {
    try {
      fmt(c.format, c.args);
      // A non-fatal failure, so the remaining rows still run.
      ADD_FAILURE() << c.format;
    } catch (const EConvertError& e) {
      std::string expected = c.message;
      // Puts the format where the two-byte placeholder stands, which gives the full message
      // expected from the library.
      expected.replace(expected.find("%s"), 2, c.format);
      EXPECT_EQ(e.message(), expected) << c.format;
    }
  }
}

TEST(Format, ErrorQuotesAtMostThirtyOneBytesOfTheFormat) {
  try {
    fmt("%s and then a very long format text %d", {A::ansiString("x")});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.message(), "Не найден аргумент для формата '%s and then a very long format '");
  }
  try {
    fmt("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ%d", {});  // byte 31 is inside a letter
    FAIL();
  } catch (const EConvertError& e) {
    // Each letter takes two bytes, so fifteen fill 30 bytes and the sixteenth would need bytes 31
    // and 32. The quote stops before it instead of splitting it.
    EXPECT_EQ(e.message(), "Не найден аргумент для формата 'ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ'");
  }
}

TEST(Format, HugeFieldsAreRefused) {
  // The width has more digits than a 64-bit integer can hold, so it has to be refused while it is
  // being read.
  EXPECT_THROW(fmt("%999999999999999999999d", {A::integer(1)}), EConvertError);
  EXPECT_THROW(fmt("%.*f", {A::integer(2147483647), A::extended(1)}), EConvertError);
  // The default of two decimals then applies.
  EXPECT_EQ(fmt("%.*f", {A::integer(-3), A::extended(1)}), "1.00");  // a negative precision means none
}

TEST(Format, UsesTheSettings) {
  FormatSettings s;
  s.decimalSeparator = ',';
  s.thousandSeparator = ' ';
  s.currencyString = "EUR";
  s.currencyFormat = 2;
  s.currencyDecimals = 1;
  const std::vector<FormatArg> args = {A::extended(1234.5), A::extended(1234.5)};
  // %n keeps two decimals, while %m takes its count from currencyDecimals and so shows one.
  EXPECT_EQ(format("%n|%m", args, s), "1 234,50|EUR 1 234,5");
  // The inserted text is not scanned again, so its own "%d" comes through unchanged.
  EXPECT_EQ(formatMessage(Msg::SInvalidInteger, "x%d"), "'x%d' не является целым числом");
}

}  // namespace
}  // namespace rtl
