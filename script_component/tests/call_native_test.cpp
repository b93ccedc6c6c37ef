/*
 * Checks how script variants become native C++ arguments and how native results become variants
 * again. Small native routines are registered by name, called through the registry with variants,
 * and the result is compared as "kind:value" text. A parameter table covers the plain conversions;
 * separate tests cover write-back to variables, open arrays, raw routines, exceptions and missing
 * arguments. Most routines echo their argument or change it slightly, so a difference in the text
 * points to the conversion. The Real48 test at the end works on the type directly.
 */
#include <cmath>
#include <string>

#include "platform/rtl/exceptions.h"
#include "script_component/native_adapters.h"
#include "script_component/tests/test_support.h"

namespace script_component {
namespace {

using namespace testing;
using automation::AnsiString;

// Carries the high bound seen by countStrings out to the open-array test, because the routine's
// return value is already used for the total length.
int32_t received = 0;

uint16_t takeWord(uint16_t w) { return w; }
uint8_t takeByte(uint8_t b) { return b; }
char takeChar(char c) { return c; }
int8_t takeShortInt(int8_t b) { return b; }
int16_t takeSmallInt(int16_t v) { return v; }
int32_t takeInt(int32_t v) { return v; }
bool takeBool(bool b) { return b; }
double takeDouble(double d) { return d; }
float takeSingle(float f) { return f; }
// Doubling shows that the routine worked on the number itself: 1.25 comes back as 2.5.
long double takeExtended(long double x) { return x * 2; }
vcl::Comp takeComp(vcl::Comp c) { return c; }
// Works on the scaled integer without going through floating point, so 12500 gives exactly 25000.
vcl::Currency takeCurrency(vcl::Currency c) { return vcl::Currency{c.Scaled * 2}; }
Real48 takeReal48(Real48 r) { return r; }
int64_t takeInt64(int64_t v) { return v; }
// Tells a null pointer from a pointer to an empty string, which pcharEcho cannot do because both
// come back as "str:".
int32_t pcharIsNil(const char* p) { return p == nullptr; }
const char* pcharEcho(const char* p) { return p; }
// Returns -1 for null so that it stays distinct from the length 0 of an empty string. The length
// is in UTF-16 units.
int32_t pwideLength(const char16_t* p) { return p ? static_cast<int32_t>(std::u16string_view(p).size()) : -1; }
AnsiString upper(const AnsiString& s) {
  std::string t = s.str();
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a signed char gives for bytes above 127.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return AnsiString(t);
}
std::u16string reversed(std::u16string s) { return std::u16string(s.rbegin(), s.rend()); }
// The type holds at most 255 characters, so the 300-character argument in the table comes back cut
// to 255.
vcl::ShortString shortEcho(vcl::ShortString s) { return s; }
automation::Variant variantEcho(const automation::Variant& v) {
  automation::Variant copy = automation::Variant::empty();
  automation::variantCopy(copy, v);
  return copy;
}
enum class Colour : int32_t { Red, Green, Blue };
// Wraps after the last value: 2 becomes (2 + 1) % 3 = 0, which is Red. The enum crosses the script
// boundary as an integer in both directions.
Colour nextColour(Colour c) { return static_cast<Colour>((static_cast<int>(c) + 1) % 3); }

// One call and the text its result must show. The arguments come from a function, so they are
// built when the test runs; the routine name also becomes part of the test's name.
struct ConversionCase {
  const char* routine;
  std::vector<VariantHolder> (*args)();
  std::string expected;
};

class ConversionTest : public RegistryTest, public ::testing::WithParamInterface<ConversionCase> {
 protected:
  // Runs before every table row, so each case finds the whole set registered although it calls a
  // single routine.
  void SetUp() override {
    RegisterFunction("TakeWord", &takeWord);
    RegisterFunction("TakeByte", &takeByte);
    RegisterFunction("TakeChar", &takeChar);
    RegisterFunction("TakeShortInt", &takeShortInt);
    RegisterFunction("TakeSmallInt", &takeSmallInt);
    RegisterFunction("TakeInt", &takeInt);
    RegisterFunction("TakeBool", &takeBool);
    RegisterFunction("TakeDouble", &takeDouble);
    RegisterFunction("TakeSingle", &takeSingle);
    RegisterFunction("TakeExtended", &takeExtended);
    RegisterFunction("TakeComp", &takeComp);
    RegisterFunction("TakeCurrency", &takeCurrency);
    RegisterFunction("TakeReal48", &takeReal48);
    RegisterFunction("TakeInt64", &takeInt64);
    RegisterFunction("PCharIsNil", &pcharIsNil);
    RegisterFunction("PCharEcho", &pcharEcho);
    RegisterFunction("PWideLength", &pwideLength);
    RegisterFunction("Upper", &upper);
    RegisterFunction("Reversed", &reversed);
    RegisterFunction("ShortEcho", &shortEcho);
    RegisterFunction("VariantEcho", &variantEcho);
    RegisterFunction("NextColour", &nextColour);
  }
};

TEST_P(ConversionTest, ConvertsArgumentAndResultByTheHandlerOfTheType) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(callGlobal(c.routine, c.args()), c.expected) << c.routine;
}

// Makes a captureless lambda, which converts to the function pointer in ConversionCase. The
// elements of the braced list are const, so push_back copies them. The list needs at least one
// argument and all must have the same type, or the loop's type cannot be deduced. Being variadic,
// the macro accepts commas between arguments.
#define ARGS(...) [] { std::vector<VariantHolder> v; for (auto& x : {__VA_ARGS__}) v.push_back(x); return v; }

// Results widen on the way back: the small integer types, and char too, show as int, and single,
// extended, comp and Real48 show as double. Where a row passes a boolean to a number, the target
// type decides: true gives 1 for a word but -1 for a signed byte.
INSTANTIATE_TEST_SUITE_P(
    HandlerTable, ConversionTest,
    ::testing::Values(
        ConversionCase{"TakeWord", ARGS(boolean(true)), "int:1"},  // true counts as 1
        ConversionCase{"TakeWord", ARGS(num(65537)), "int:1"},     // truncated to 16 bits
        ConversionCase{"TakeByte", ARGS(str("A")), "int:65"},
        ConversionCase{"TakeChar", ARGS(str("A")), "int:65"},      // a one-character string: its code
        ConversionCase{"TakeChar", ARGS(wide(u"Zed")), "int:90"},
        ConversionCase{"TakeChar", ARGS(str("")), "int:0"},
        ConversionCase{"TakeChar", ARGS(boolean(true)), "int:1"},
        ConversionCase{"TakeShortInt", ARGS(boolean(true)), "int:-1"},  // no true-as-one rule for signed bytes
        ConversionCase{"TakeSmallInt", ARGS(num(-5)), "int:-5"},
        ConversionCase{"TakeInt", ARGS(boolean(true)), "int:1"},
        ConversionCase{"TakeInt", ARGS(boolean(false)), "int:0"},
        ConversionCase{"TakeBool", ARGS(num(7)), "bool:true"},
        ConversionCase{"TakeBool", ARGS(num(0)), "bool:false"},
        ConversionCase{"TakeBool", ARGS(wide(u"x")), "bool:true"},  // the first character of a wide string
        ConversionCase{"TakeBool", ARGS(wide(u"")), "bool:false"},
        ConversionCase{"TakeDouble", ARGS(num(3)), "double:3"},
        ConversionCase{"TakeSingle", ARGS(real(0.5)), "double:0.5"},
        ConversionCase{"TakeExtended", ARGS(real(1.25)), "double:2.5"},
        ConversionCase{"TakeComp", ARGS(real(2.5)), "double:2"},  // rounded to even, returned as a real
        ConversionCase{"TakeComp", ARGS(real(3.5)), "double:4"},
        ConversionCase{"TakeCurrency", ARGS(VariantHolder::adopt(Variant::fromCurrency(12500))), "cy:25000"},
        ConversionCase{"TakeReal48", ARGS(real(-1234.5)), "double:-1234.5"},
        ConversionCase{"TakeReal48", ARGS(real(0)), "double:0"},
        ConversionCase{"TakeInt64", ARGS(VariantHolder::adopt(Variant::fromInt64(1LL << 40))), "int64:1099511627776"},
        ConversionCase{"PCharIsNil", ARGS(num(0)), "int:1"},  // the integer 0 gives nil
        ConversionCase{"PCharIsNil", ARGS(str("")), "int:0"},
        ConversionCase{"PCharEcho", ARGS(str("abc")), "str:abc"},
        ConversionCase{"PCharEcho", ARGS(num(0)), "str:"},  // nil reads as the empty string
        ConversionCase{"PWideLength", ARGS(num(0)), "int:-1"},
        ConversionCase{"PWideLength", ARGS(wide(u"héllo")), "int:5"},
        ConversionCase{"Upper", ARGS(str("abc")), "str:ABC"},
        ConversionCase{"Reversed", ARGS(wide(u"abc")), "wide:cba"},
        ConversionCase{"ShortEcho", ARGS(str(std::string(300, 'x'))), "str:" + std::string(255, 'x')},
        ConversionCase{"VariantEcho", ARGS(str("kept")), "str:kept"},
        ConversionCase{"NextColour", ARGS(num(2)), "int:0"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) {
      // The index keeps the names unique, as the framework requires, because routines such as
      // TakeChar occur in several rows.
      return std::string(info.param.routine) + "_" + std::to_string(info.index);
    });

#undef ARGS

// Conversions through the automation layer's general rules (strings to numbers and back).
TEST_F(RegistryTest, GeneralConversionsOfTheAutomationLayer) {
  // Leaves before anything is registered when the general conversions are unavailable, so the test
  // is reported as skipped instead of failed.
  if (!conversionsAvailable()) GTEST_SKIP() << "variant conversions not in yet";
  RegisterFunction("TakeInt", &takeInt);
  RegisterFunction("Upper", &upper);
  RegisterFunction("Reversed", &reversed);
  EXPECT_EQ(callGlobal("TakeInt", {str("42")}), "int:42");
  EXPECT_EQ(callGlobal("TakeInt", {real(2.0)}), "int:2");
  EXPECT_EQ(callGlobal("Upper", {wide(u"wide")}), "str:WIDE");
  EXPECT_EQ(callGlobal("Upper", {num(12)}), "str:12");
  EXPECT_EQ(callGlobal("Reversed", {str("abc")}), "wide:cba");
}

void increment(int32_t& x) { ++x; }
void appendBang(AnsiString& s) { s.append("!"); }
void swapWords(uint16_t& a, uint16_t& b) { std::swap(a, b); }
// Clears the old value before overwriting it, since the caller's variable may hold a string, as it
// does in the test below.
void resetVariant(automation::Variant& v) {
  automation::variantClear(v);
  v = automation::Variant::fromInt(99);
}

TEST_F(RegistryTest, VarParametersAreWrittenBackThroughReferencesOnly) {
  RegisterFunction("Increment", &increment);
  RegisterFunction("AppendBang", &appendBang);
  RegisterFunction("SwapWords", &swapWords);
  RegisterFunction("ResetVariant", &resetVariant);

  VariantHolder counter = num(41);
  // A routine without a return value leaves the result variant empty; the new number is seen only
  // in the variable.
  EXPECT_EQ(callGlobal("Increment", {ref(counter)}), "empty");
  EXPECT_EQ(show(counter.get()), "int:42");

  VariantHolder constant = num(41);  // passed by value: nothing is written back
  std::vector<VariantHolder> byValue;
  byValue.push_back(constant);
  callGlobal("Increment", std::move(byValue));
  EXPECT_EQ(show(constant.get()), "int:41");

  VariantHolder text = str("hi");
  callGlobal("AppendBang", {ref(text)});
  EXPECT_EQ(show(text.get()), "str:hi!");

  // Both arrive as the word 1, so the swap itself cannot be seen in the values. What shows is that
  // b comes back as an integer and no longer as a boolean, which proves the write-back.
  VariantHolder a = num(1), b = boolean(true);
  callGlobal("SwapWords", {ref(a), ref(b)});
  EXPECT_EQ(show(a.get()), "int:1");  // true arrived as 1
  EXPECT_EQ(show(b.get()), "int:1");

  // A reference to a reference is followed to the variable at its end.
  VariantHolder target = str("old");
  // The variable inner holds a reference itself, so the call below passes two levels. The write
  // must land in target, which is the one checked.
  VariantHolder inner = ref(target);
  callGlobal("ResetVariant", {ref(inner)});
  EXPECT_EQ(show(target.get()), "int:99");
}

// Returns the sum of the string lengths, not the number of strings: "a", "bc" and "def" give 1 + 2
// + 3 = 6. The high bound is the last index, so three items give 2 and an empty array gives -1
// with the loop skipped.
int32_t countStrings(OpenArray<AnsiString> items) {
  received = items.High;
  int32_t total = 0;
  for (const AnsiString& s : items) total += static_cast<int32_t>(s.size());
  return total;
}
double sumReals(OpenArray<double> items) {
  double sum = 0;
  for (double d : items) sum += d;
  return sum;
}
// Writes each element as a type letter and its value, followed by a space, so the result shows
// which tag the dispatcher chose. Extended and currency values are reached through pointers.
// Cutting the real to four characters turns "2.500000" into "2.50".
AnsiString describe(ConstArray items) {
  std::string out;
  for (const TVarRec& r : items) {
    switch (r.VType) {
      case TVarRec::vtInteger: out += "I" + std::to_string(r.VInteger) + " "; break;
      case TVarRec::vtExtended: out += "E" + std::to_string(static_cast<double>(*r.VExtended)).substr(0, 4) + " "; break;
      case TVarRec::vtCurrency: out += "C" + std::to_string(*r.VCurrency) + " "; break;
      // A null pointer is replaced by "" because building a std::string from null is undefined.
      case TVarRec::vtAnsiString: out += "S" + std::string(r.VAnsiString ? r.VAnsiString : "") + " "; break;
      case TVarRec::vtObject: out += r.VObject ? "O " : "O? "; break;
      default: out += "? "; break;
    }
  }
  return AnsiString(out);
}

TEST_F(RegistryTest, OpenArraysAndArraysOfConstAreBuiltFromScriptArrays) {
  RegisterFunction("CountStrings", &countStrings);
  RegisterFunction("SumReals", &sumReals);
  RegisterFunction("Describe", &describe);

  EXPECT_EQ(callGlobal("CountStrings", {array({str("a"), str("bc"), str("def")})}), "int:6");
  EXPECT_EQ(received, 2);  // three strings, high bound 2
  EXPECT_EQ(callGlobal("CountStrings", {array({})}), "int:0");
  EXPECT_EQ(received, -1);
  EXPECT_EQ(callGlobal("SumReals", {array({num(1), real(2.5)})}), "double:3.5");

  VariantHolder money = VariantHolder::adopt(Variant::fromCurrency(15000));
  // The wide string arrives under the same tag as the narrow one, and the boolean arrives as the
  // integer 0, hence "Sw" and "I0". The currency prints its scaled integer.
  EXPECT_EQ(callGlobal("Describe", {array({num(5), real(2.5), money, wide(u"w"), str("s"), boolean(true)})}),
            "str:I5 E2.50 C15000 Sw Ss I0 ");

  try {
    callGlobal("CountStrings", {num(3)});
    FAIL() << "a value without array data must be refused";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "Parameter type mismatch");
  }
}

// Appends each argument as a decimal digit, so the result reveals their order. The natural order
// 1, 2, 3 gives 3, then 32, then 321: a raw routine finds the last argument at index 0. It reads
// lVal directly, so the arguments must be integers.
automation::Variant rawSum(int32_t argCount, automation::Variant* args) {
  int32_t total = 0;
  for (int32_t i = 0; i < argCount; ++i) total = total * 10 + args[i].lVal;  // dispatch order shows
  return automation::Variant::fromInt(total);
}

TEST_F(RegistryTest, RawRoutinesTakeTheArgumentsUnchanged) {
  RegisterRawFunction("RawSum", &rawSum);
  // The lower-case name finds "RawSum", so lookup ignores case; the null class asks for a global
  // routine.
  const TMethodInfo* info = FindMethod(nullptr, "rawsum");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->CallKind, ckRawRoutine);
  EXPECT_EQ(callGlobal("RawSum", {num(1), num(2), num(3)}), "int:321");
}

int32_t fails(const AnsiString& text) { throw rtl::EConvertError("bad: " + text.str()); }

TEST_F(RegistryTest, NativeExceptionsPassOutAfterTheTemporariesAreReleased) {
  RegisterFunction("Fails", &fails);
  try {
    callGlobal("Fails", {str("x")});
    // Reached only if the call returns normally. Catching the derived class below also checks that
    // the exception keeps its type on the way out.
    FAIL();
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.message(), "bad: x");  // the sanitizer build checks the string slot was released
  }
}

TEST_F(RegistryTest, MissingArgumentsArriveEmptyInsteadOfReadingPastTheArray) {
  RegisterFunction("TakeInt", &takeInt);
  RegisterFunction("PCharEcho", &pcharEcho);
  // The routine declares one parameter but gets none. An empty variant converts to 0, and for the
  // text pointer below the result reads as an empty string.
  EXPECT_EQ(callGlobal("TakeInt"), "int:0");
  EXPECT_EQ(callGlobal("PCharEcho"), "str:");
}

// Byte 0 is the exponent with a bias of 129, so 1.0 stores 129. The leading 1 of the mantissa is
// implied, which leaves the other bytes zero. The sign is the top bit of byte 5, so -2.0 has 0x80
// there.
TEST(Real48, RoundTripsAndKeepsItsByteLayout) {
  Real48 one = Real48::fromDouble(1.0);
  EXPECT_EQ(one.Bytes[0], 129);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(one.Bytes[i], 0);
  EXPECT_EQ(Real48::fromDouble(-2.0).Bytes[5], 0x80);
  // The tolerance scales with the value, since one fixed bound could not suit both 1e30 and 1e-30.
  // A 39-bit mantissa has a relative error near 1e-12, within the 1e-11 allowed.
  for (double v : {0.1, 3.14159, -1e30, 1e-30, 123456789.0}) EXPECT_NEAR(Real48::fromDouble(v).toDouble(), v, std::fabs(v) * 1e-11);
  EXPECT_EQ(Real48::fromDouble(1e-300).toDouble(), 0.0);  // below the range: zero
}

}  // namespace
}  // namespace script_component
