/*
 * Checks the arithmetic and random built-ins by calling them by name and comparing the outcome as
 * text. Two tables drive the parameterized tests, one for results and one for the exceptions
 * raised. The remaining tests cover argument conversion, the bounds of Random and its shared seed.
 */
#include <cmath>

#include "script_component/builtins_random.h"
#include "script_component/tests/builtins_test_support.h"

namespace script_component {
namespace {

using namespace testing;

// The expected text carries the kind of the result as well as its value, so an integer 2 and a
// real 2 do not pass for each other.
struct RealCase {
  const char* routine;
  double argument;
  std::string expected;
};

class ArithmeticTest : public BuiltinsTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(ArithmeticTest, GivesThePlatformsResult) {
  const RealCase& c = GetParam();
  EXPECT_EQ(shown(c.routine, {real(c.argument)}), c.expected) << c.routine << "(" << c.argument << ")";
}

// The last values mark the ends of the 32-bit range: 2147483647.9 still fits, because Trunc drops
// the fraction before the range counts.
INSTANTIATE_TEST_SUITE_P(Routines, ArithmeticTest, ::testing::Values(
    RealCase{"Cos", 0, "double:1"}, RealCase{"Sin", 0, "double:0"}, RealCase{"ArcTan", 1, "double:0.785398"},
    RealCase{"Exp", 0, "double:1"}, RealCase{"Ln", 1, "double:0"}, RealCase{"Sqrt", 6.25, "double:2.5"},
    RealCase{"Sqr", -3, "double:9"}, RealCase{"Int", -2.7, "double:-2"}, RealCase{"Frac", -2.75, "double:-0.75"},
    RealCase{"Abs", -4.5, "double:4.5"},
    // Halves go to the even neighbour.
    RealCase{"Round", 2.5, "int:2"}, RealCase{"Round", 3.5, "int:4"}, RealCase{"Round", -2.5, "int:-2"},
    RealCase{"Round", 0.5, "int:0"}, RealCase{"Round", 2.6, "int:3"}, RealCase{"Round", -2147483648.0, "int:-2147483648"},
    RealCase{"Trunc", -2.7, "int:-2"}, RealCase{"Trunc", 2147483647.9, "int:2147483647"}));

// The expected text is the exception's class name, a colon and its message, so a change of wording
// fails the test too.
struct ErrorCase {
  const char* routine;
  double argument;
  std::string expected;
};

class ArithmeticErrorTest : public BuiltinsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ArithmeticErrorTest, RaisesThePlatformsFloatingPointOrRangeError) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(raised(c.routine, {real(c.argument)}), c.expected) << c.routine << "(" << c.argument << ")";
}

// Round and Trunc fail in two ways. 2147483648 is one above the 32-bit maximum and gives a range
// error; 1e30 does not fit even 64 bits and, like NAN and INFINITY, gives an invalid operation.
// Sqr of 1e200 would be 1e400, beyond the largest double of about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Failures, ArithmeticErrorTest, ::testing::Values(
    ErrorCase{"Ln", 0, "EZeroDivide: Плавающая точка: деление на ноль"},
    ErrorCase{"Ln", -1, "EInvalidOp: Неверная операция с плавающей точкой"},
    ErrorCase{"Sqrt", -0.5, "EInvalidOp: Неверная операция с плавающей точкой"},
    ErrorCase{"Exp", 1000, "EOverflow: Переполнение при операции с плавающей точкой"},
    ErrorCase{"Sqr", 1e200, "EOverflow: Переполнение при операции с плавающей точкой"},
    ErrorCase{"Round", 2147483648.0, "ERangeError: Ошибка проверки границ"},
    ErrorCase{"Trunc", -3e9, "ERangeError: Ошибка проверки границ"},
    ErrorCase{"Round", 1e30, "EInvalidOp: Неверная операция с плавающей точкой"},
    ErrorCase{"Trunc", NAN, "EInvalidOp: Неверная операция с плавающей точкой"},
    ErrorCase{"Round", INFINITY, "EInvalidOp: Неверная операция с плавающей точкой"}));

TEST_F(BuiltinsTest, ArithmeticArgumentsAreConvertedToReals) {
  EXPECT_EQ(shown("Sqr", {num(7)}), "double:49");
  // The string is converted to 2.5 first, and the half then goes to the even 2.
  EXPECT_EQ(shown("Round", {str("2.5")}), "int:2");
}

TEST_F(BuiltinsTest, RandomGivesIntegersBelowTheRangeOrRealsBelowOne) {
  call("Randomize");
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    VariantHolder r = call("Random", {num(10)});
    ASSERT_EQ(r->vt, automation::varInteger);
    ASSERT_GE(r->lVal, 0);
    ASSERT_LT(r->lVal, 10);
    // With 2000 even draws from ten values, the chance of missing either end is negligible, so
    // this does not fail by luck.
    sawLow |= r->lVal == 0;
    sawHigh |= r->lVal == 9;
    VariantHolder x = call("Random");
    ASSERT_EQ(x->vt, automation::varDouble);
    ASSERT_GE(x->dblVal, 0.0);
    ASSERT_LT(x->dblVal, 1.0);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // A range of zero gives 0 and raises nothing.
  EXPECT_EQ(shown("Random", {num(0)}), "int:0");
}

TEST_F(BuiltinsTest, RandomFollowsOneProcessWideSeed) {
  setRandSeed(12345);
  std::vector<std::string> first;
  for (int i = 0; i < 5; ++i) first.push_back(shown("Random", {num(1000)}));
  // The same seed must bring back the same five numbers. It is set from C++ while the numbers are
  // drawn through the built-in, which shows that both use one state.
  setRandSeed(12345);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shown("Random", {num(1000)}), first[i]);
}

}  // namespace
}  // namespace script_component
