// Every operation on every pairing of awkward values either yields a value or raises one of
// the platform's exceptions; the sanitizer build turns any undefined step into a failure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/automation/safe_array.h"
#include "platform/automation/tests/variant_test_values.h"
#include "platform/automation/variant_ops.h"

namespace automation {
namespace {

using namespace testing;

std::vector<VariantHolder> awkwardValues() {
  std::vector<VariantHolder> values;
  // The currency specs sit just inside the range: 922337203685477 scaled by 10000 is
  // 9223372036854770000, below the int64 limit of 9223372036854775807, so the cast in value()
  // stays defined.
  for (const char* spec : {"E", "N", "D", "i:0", "i:-1", "i:2147483647", "i:-2147483648", "s:-32768", "y:255",
                           "l:9223372036854775807", "l:-9223372036854775808", "d:1e308", "d:-1e308", "d:5e-324",
                           "f:3e38", "c:922337203685477", "c:-922337203685477", "t:2958465.99", "t:-1e300", "B:1",
                           "B:0", "a:", "a: ", "a:-", "a:1e309", "a:$FFFFFFFFFFFFFFFF", "a:99999999999999999999",
                           "a:True", "a:\xFF\xFE", "w:𝄞", "w:3.5"})
    values.push_back(value(spec));
  values.push_back(VariantHolder::adopt(Variant::fromDouble(std::numeric_limits<double>::quiet_NaN())));
  values.push_back(VariantHolder::adopt(Variant::fromDouble(-std::numeric_limits<double>::infinity())));
  values.push_back(VariantHolder::adopt(Variant::fromCurrency(std::numeric_limits<int64_t>::min())));
  const SafeArrayBound bounds[] = {{2, 0}};
  // The holder takes over the array pointer without adding a reference, and its destructor
  // releases it.
  values.push_back(VariantHolder::adopt(Variant::adoptArray(safeArrayCreate(varVariant, bounds))));
  // Dereferencing stops at this nil reference, which then classifies as Other: VarCmp raises the
  // invalid-operation error and varChangeType the invalid-cast error.
  values.push_back(VariantHolder::adopt(Variant::refTo(nullptr)));
  return values;
}

template <class F>
void expectValueOrPlatformError(F&& f, size_t& failures) {
  // An exception of another type passes through and fails the test, which is how an error outside
  // the platform's hierarchy shows up.
  try {
    f();
  } catch (const rtl::Exception&) {
    ++failures;
  }
}

TEST(VariantRobustness, AwkwardOperandsNeverEscapeThePlatformErrors) {
  using BinaryOp = void (*)(Variant&, const Variant&);
  const BinaryOp binary[] = {VarAdd, VarSub, VarMul, VarDiv, VarIdiv, VarMod, VarAnd, VarOr, VarXor, VarShl, VarShr};
  const VARTYPE kinds[] = {varEmpty, varNull,  varSmallint, varInteger, varSingle, varDouble, varCurrency,
                           varDate,  varOleStr, varBoolean, varByte,    varWord,   varLongWord, varInt64,
                           varString, varVariant, varDispatch};
  std::vector<VariantHolder> values = awkwardValues();
  size_t failures = 0, runs = 0;
  for (const VariantHolder& a : values) {
    for (const VariantHolder& b : values) {
      for (BinaryOp op : binary) {
        // The operator writes its result into its first operand, so each run starts from a new
        // copy. That copy shares string and array storage with the list, so an operator changing
        // shared storage in place would disturb later pairings.
        VariantHolder x(a);
        expectValueOrPlatformError([&] { op(x.get(), b.get()); }, failures);
        // Counts binary operations alone: 36 values paired with 36 across 11 operators give 14256.
        // Failures also come from comparisons, unary operations and conversions, which makes the
        // closing upper bound stricter than a share of all attempts.
        ++runs;
      }
      expectValueOrPlatformError([&] { VarCmp(a.get(), b.get()); }, failures);
    }
    for (void (*op)(Variant&) : {VarNot, VarNeg}) {
      VariantHolder x(a);
      expectValueOrPlatformError([&] { op(x.get()); }, failures);
    }
    for (VARTYPE kind : kinds) {
      VariantHolder x;
      expectValueOrPlatformError([&] { varChangeType(x.get(), a.get(), kind); }, failures);
    }
    expectValueOrPlatformError([&] { varToInt32(a.get()); }, failures);
    expectValueOrPlatformError([&] { varToCurrency(a.get()); }, failures);
    expectValueOrPlatformError([&] { varToBool(a.get()); }, failures);
    // varToBstr hands its caller a string to free, so a temporary holder takes it.
    expectValueOrPlatformError([&] { BstrHolder(varToBstr(a.get())); }, failures);
  }
  EXPECT_GT(failures, 0u);
  EXPECT_LT(failures, runs);
}

}  // namespace
}  // namespace automation
