// Arithmetic routines: the floating-point functions, Round and Trunc, with the platform's
// floating-point errors where the processor would raise them.
#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/exceptions.h"
#include "script_component/builtins.h"
#include "script_component/builtins_random.h"
#include "script_component/native_adapters.h"

namespace script_component {

namespace {

[[noreturn]] void raiseInvalidOp() { throw rtl::EInvalidOp(std::string(rtl::messageText(rtl::Msg::SInvalidOp))); }
[[noreturn]] void raiseZeroDivide() { throw rtl::EZeroDivide(std::string(rtl::messageText(rtl::Msg::SZeroDivide))); }

// A script value holds a double, so a finite argument giving an infinite result overflowed.
double checkedResult(double argument, double result) {
  if (std::isinf(result) && std::isfinite(argument)) rtl::raiseOverflow();
  return result;
}

double cosine(double x) { return std::cos(x); }
double sine(double x) { return std::sin(x); }
double arcTan(double x) { return std::atan(x); }
double exponent(double x) { return checkedResult(x, std::exp(x)); }
double square(double x) { return checkedResult(x, x * x); }
double integerPart(double x) { return std::trunc(x); }
double fraction(double x) { return x - std::trunc(x); }
double absolute(double x) { return std::fabs(x); }

double logarithm(double x) {
  if (x == 0) raiseZeroDivide();
  if (x < 0) raiseInvalidOp();
  return std::log(x);
}

double squareRoot(double x) {
  if (x < 0) raiseInvalidOp();
  return std::sqrt(x);
}

// Beyond the processor's 64-bit conversion the result is undefined (invalid operation);
// beyond Integer it does not fit the result (range error).
int32_t toInteger(double whole) {
  if (!(std::fabs(whole) < 0x1p63)) raiseInvalidOp();
  if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
    rtl::raiseRangeError();
  return static_cast<int32_t>(whole);
}

// nearbyint rounds under the default mode, which takes halves to even.
int32_t roundHalfEven(double x) { return toInteger(std::nearbyint(x)); }
int32_t truncate(double x) { return toInteger(std::trunc(x)); }

}  // namespace

void registerArithmeticRoutines(const vcl::TClass& runnerClass) {
  RegisterRunnerFunction(runnerClass, "Cos", &cosine);
  RegisterRunnerFunction(runnerClass, "Sin", &sine);
  RegisterRunnerFunction(runnerClass, "ArcTan", &arcTan);
  RegisterRunnerFunction(runnerClass, "Exp", &exponent);
  RegisterRunnerFunction(runnerClass, "Ln", &logarithm);
  RegisterRunnerFunction(runnerClass, "Sqrt", &squareRoot);
  RegisterRunnerFunction(runnerClass, "Sqr", &square);
  RegisterRunnerFunction(runnerClass, "Int", &integerPart);
  RegisterRunnerFunction(runnerClass, "Frac", &fraction);
  RegisterRunnerFunction(runnerClass, "Abs", &absolute);
  RegisterRunnerFunction(runnerClass, "Round", &roundHalfEven);
  RegisterRunnerFunction(runnerClass, "Trunc", &truncate);
  registerRandomRoutines(runnerClass);
}

}  // namespace script_component
