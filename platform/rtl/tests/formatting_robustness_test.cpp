// Random pictures and formats: every routine either returns text or raises the run-time
// library's own exception, never anything else (the sanitizer build checks memory).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/rtl/date_format.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/format.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/number_text.h"

namespace rtl {
namespace {

// The length runs from 0 to maxLength inclusive, so empty texts occur too. The alphabet must not
// be empty, since its size is the divisor. A character repeated in it is drawn more often.
std::string randomText(std::mt19937& rng, std::string_view alphabet, size_t maxLength) {
  std::string text(rng() % (maxLength + 1), ' ');
  for (char& c : text) c = alphabet[rng() % alphabet.size()];
  return text;
}

// The order of the handlers matters: the library's own exceptions are accepted by the first, and
// anything else, such as std::out_of_range, falls to the second and is reported with its input.
template <class F>
void expectOnlyRtlErrors(F call, const std::string& input) {
  try {
    call();
  } catch (const Exception&) {
  } catch (...) {
    ADD_FAILURE() << "foreign exception for [" << input << "]";
  }
}

TEST(FormattingRobustness, RandomInputsNeverEscapeAsForeignErrors) {
  // The fixed seed repeats the same sequence of draws on every run, so a failure can be
  // reproduced.
  std::mt19937 rng(20240305);
  const FormatSettings s;
  const std::vector<FormatArg> args = {FormatArg::integer(-7),        FormatArg::extended(-1234.5678), FormatArg::ansiString("Дом"),
                                       FormatArg::currency(-125000),  FormatArg::int64(1), FormatArg::pointer(&rng),
                                       FormatArg::character('x'),     FormatArg::boolean(true),        FormatArg::extended(1e300)};
  // Mixes signed zeros, tiny and huge magnitudes and plausible dates; the last one lies on the
  // first day of year 1.
  const double values[] = {0, -0.0, 1.5, -2.5e-300, 1e308, 123456789.987654321, 45356.5, -693593.25};
  for (int round = 0; round < 3000; ++round) {
    // Four of the 32 characters are percent signs, so about one in eight starts a specifier.
    const std::string spec = randomText(rng, "%%%%0123456789:-.*dDuexfgnmpsSz ", 12);
    expectOnlyRtlErrors([&] { format(spec, args, s); }, spec);
    const std::string picture = randomText(rng, "0#.,;Ee+-'\"x% ", 14);
    const double value = values[rng() % std::size(values)];
    expectOnlyRtlErrors([&] { formatFloat(picture, value, s); }, picture);
    // Widening before the multiplication avoids unsigned wrap-around. The result lies between
    // -2^40 and about 4.3e15, well inside 64 bits.
    expectOnlyRtlErrors([&] { formatCurr(picture, static_cast<int64_t>(rng()) * 1000003 - (int64_t{1} << 40), s); },
                        picture);
    // Precision and digits run from -10 to 29. The cast to int comes before the subtraction, which
    // would otherwise wrap round instead of going negative.
    expectOnlyRtlErrors([&] { floatToStrF(value, static_cast<FloatFormat>(rng() % 5), int(rng() % 40) - 10, int(rng() % 40) - 10, s); },
                        "floatToStrF");
    const std::string dateFormat = randomText(rng, "cdmyhnsztap/:'\" AMPx", 14);
    expectOnlyRtlErrors([&] { formatDateTime(dateFormat, value, s); }, dateFormat);
    const std::string text = randomText(rng, "0123456789.: -+$xeEAPMap", 16);
    expectOnlyRtlErrors([&] { strToDateTime(text, s); }, text);
    expectOnlyRtlErrors([&] { strToTime(text, s); }, text);
    // Results are dropped, because what counts is the kind of exception and not the value.
    expectOnlyRtlErrors([&] { strToInt(text); }, text);
    expectOnlyRtlErrors([&] { strToFloat(text, '.'); }, text);
  }
}

}  // namespace
}  // namespace rtl
