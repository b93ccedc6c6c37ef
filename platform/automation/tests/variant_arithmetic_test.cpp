/*
 * Runs the variant operators over tables of operands written as short text and compares the
 * outcome as text. An operand is a kind letter, a colon and a value; a result is the numeric kind,
 * a colon and the value, so "3:14" is an integer 14 and "20:14" a 64-bit one. A row that must fail
 * names the expected message instead. The operators work in place, so each case builds fresh
 * operands and reads the result from the left or only one. Both the kind and the value are
 * therefore checked in each row.
 */
#include <gtest/gtest.h>

#include "platform/automation/tests/variant_messages.h"
#include "platform/automation/tests/variant_test_values.h"
#include "platform/automation/variant_ops.h"

namespace automation {
namespace {

using namespace testing;

using BinaryOp = void (*)(Variant&, const Variant&);

// The name serves only the failure message. Expected holds either a described result or one of the
// error messages, as outcome turns both into text.
struct BinaryCase {
  BinaryOp op;
  const char* name;
  const char* left;
  const char* right;
  const char* expected;
};

// The operands are built inside the callback, so an error raised while making them is also turned
// into text, and the holders release them on either path.
std::string run(const BinaryCase& c) {
  return outcome([&] {
    VariantHolder left = value(c.left);
    VariantHolder right = value(c.right);
    c.op(left.get(), right.get());
    return describe(left.get());
  });
}

void expectAll(std::initializer_list<BinaryCase> cases) {
  for (const BinaryCase& c : cases) EXPECT_EQ(run(c), c.expected) << c.left << " " << c.name << " " << c.right;
}

// Currency outranks double, and text combined with an integer gives a double. In the row with
// 0.00016 the order of rounding shows: it becomes 0.0002 first and gives 0.0005, while multiplying
// before rounding would give 0.0004.
TEST(VariantArithmetic, ResultKindsFollowTheCoercionRules) {
  expectAll({
      {VarAdd, "+", "i:7", "i:7", "3:14"},
      {VarAdd, "+", "s:7", "y:7", "3:14"},  // the small kinds give an integer
      {VarAdd, "+", "y:200", "y:100", "3:300"},
      {VarAdd, "+", "i:7", "d:2.5", "5:9.5"},
      {VarAdd, "+", "f:2.5", "f:2.5", "5:5"},
      {VarAdd, "+", "i:7", "l:7", "20:14"},
      {VarAdd, "+", "i:7", "c:2.5", "6:9.5"},
      {VarAdd, "+", "d:2.5", "c:2.5", "6:5"},
      {VarSub, "-", "c:2.5", "i:7", "6:-4.5"},
      {VarMul, "*", "c:2.5", "c:0.0002", "6:0.0005"},
      {VarMul, "*", "c:2.5", "d:0.00016", "6:0.0005"},  // the double becomes a currency first
      {VarAdd, "+", "B:1", "B:1", "3:-2"},             // Booleans count as -1 and 0
      {VarAdd, "+", "B:1", "i:7", "3:6"},
      {VarSub, "-", "i:7", "B:1", "3:8"},
      {VarAdd, "+", "a:3", "i:7", "5:10"},  // text is read as a number
      {VarAdd, "+", "w:3", "d:0.5", "5:3.5"},
      {VarAdd, "+", "a:3", "c:1.5", "6:4.5"},
      {VarAdd, "+", "a:3", "B:1", "5:2"},
      {VarSub, "-", "a:3", "a:4", "5:-1"},
      {VarMul, "*", "a:6", "w:7", "5:42"},
  });
}

// An integer result moves to 64 bits only when it no longer fits, so 2147483647 + -1 stays an
// integer. A 64-bit overflow falls back to a double, at the cost of digits. Double and currency
// have nothing wider to go to and report an overflow: twice 900000000000000 is beyond the currency
// range of about 922 trillion.
TEST(VariantArithmetic, IntegersWidenInsteadOfOverflowing) {
  expectAll({
      {VarAdd, "+", "i:2147483647", "i:1", "20:2147483648"},
      {VarSub, "-", "i:-2147483648", "i:1", "20:-2147483649"},
      {VarMul, "*", "i:65536", "i:65536", "20:4294967296"},
      {VarAdd, "+", "i:2147483647", "i:-1", "3:2147483646"},
      {VarAdd, "+", "l:9223372036854775807", "i:1", "5:9.22337203685478E18"},
      {VarMul, "*", "l:4294967296", "l:4294967296", "5:1.84467440737096E19"},
      {VarMul, "*", "d:1e300", "d:1e300", kOverflow},
      {VarAdd, "+", "c:900000000000000", "c:900000000000000", kOverflow},
  });
}

// A date is a count of days from 30.12.1899, with the time as the fraction. So 2.5 + 7 = 9.5 is
// noon on 08.01.1900, and 7 - 2.5 = 4.5 is noon on 03.01.1900. Adding keeps the date kind, while
// the difference of two dates and a product become plain doubles.
TEST(VariantArithmetic, DateArithmetic) {
  expectAll({
      {VarAdd, "+", "t:2.5", "i:7", "7:08.01.1900 12:00:00"},
      {VarSub, "-", "i:7", "t:2.5", "7:03.01.1900 12:00:00"},
      {VarAdd, "+", "t:1", "c:1", "7:01.01.1900"},
      {VarAdd, "+", "a:3", "t:1", "7:03.01.1900"},
      {VarSub, "-", "t:2.5", "t:1", "5:1.5"},  // between two dates: days
      {VarMul, "*", "t:2", "i:3", "5:6"},
  });
}

// Plus joins two texts, and the result is wide as soon as one side is. Empty acts as "" beside
// text for plus, but as 0 for minus, so Empty - "3" is -3. Null wins before text is read as a
// number, which is why "x" * Null does not fail, yet an operand of kind D fails even beside Null.
TEST(VariantArithmetic, StringsConcatenateAndEmptyAndNullHaveTheirRules) {
  expectAll({
      {VarAdd, "+", "a:3", "a:4", "256:34"},
      {VarAdd, "+", "w:3", "a:4", "8:34"},
      {VarAdd, "+", "a:3", "w:4", "8:34"},
      {VarAdd, "+", "w:ab", "w:cd", "8:abcd"},
      {VarAdd, "+", "a:Привет, ", "w:мир", "8:Привет, мир"},
      {VarAdd, "+", "E", "E", "3:0"},
      {VarAdd, "+", "E", "i:7", "3:7"},
      {VarSub, "-", "i:7", "E", "3:7"},
      {VarAdd, "+", "E", "a:x", "256:x"},
      {VarAdd, "+", "w:x", "E", "8:x"},
      {VarSub, "-", "E", "a:3", "5:-3"},
      {VarAdd, "+", "N", "i:7", "1:"},
      {VarMul, "*", "a:x", "N", "1:"},
      {VarAdd, "+", "N", "E", "1:"},
      {VarAdd, "+", "a:abc", "i:1", kInvalidCast},
      {VarSub, "-", "a:abc", "a:1", kInvalidCast},
      {VarAdd, "+", "a:", "i:1", kInvalidCast},
      {VarAdd, "+", "D", "i:1", kInvalidOp},
      {VarAdd, "+", "N", "D", kInvalidOp},
  });
}

// Zero divided by zero is a different error from another number divided by zero, and Null as the
// dividend gives Null before the divisor is looked at. The currency row rounds to four decimals:
// 2.5 / 7 = 0.35714... becomes 0.3571.
TEST(VariantDivision, RealDivision) {
  expectAll({
      {VarDiv, "/", "i:7", "i:2", "5:3.5"},
      {VarDiv, "/", "a:7", "s:2", "5:3.5"},
      {VarDiv, "/", "c:2.5", "i:7", "6:0.3571"},  // a currency divided by a number stays one
      {VarDiv, "/", "i:7", "c:2.5", "5:2.8"},
      {VarDiv, "/", "c:2.5", "t:2.5", "5:1"},
      {VarDiv, "/", "t:5", "i:2", "5:2.5"},
      {VarDiv, "/", "i:1", "i:0", kZeroDivide},
      {VarDiv, "/", "c:1", "E", kZeroDivide},
      {VarDiv, "/", "i:0", "E", kInvalidFloatOp},
      {VarDiv, "/", "d:1e300", "d:1e-300", kOverflow},
      {VarDiv, "/", "N", "i:0", "1:"},
  });
}

// Operands are rounded to integers before dividing, so 7.5 mod 5 is 8 mod 5 = 3. The lowest
// integer divided by -1 does not fit its own kind: 32 bits widen to 64, but 64 bits have no wider
// integer and overflow. The remainder of the same pair is simply 0, so mod must not fail there.
TEST(VariantDivision, DivAndModTruncateTowardZero) {
  expectAll({
      {VarIdiv, "div", "i:7", "i:2", "3:3"},
      {VarIdiv, "div", "i:-7", "i:2", "3:-3"},
      {VarIdiv, "div", "i:7", "i:-2", "3:-3"},
      {VarMod, "mod", "i:-7", "i:2", "3:-1"},  // the dividend's sign
      {VarMod, "mod", "i:7", "i:-2", "3:1"},
      {VarIdiv, "div", "d:7.5", "i:1", "3:8"},  // operands round half to even
      {VarIdiv, "div", "d:2.5", "i:1", "3:2"},
      {VarMod, "mod", "c:7.5", "i:5", "3:3"},
      {VarIdiv, "div", "a:7", "a:2", "3:3"},
      {VarIdiv, "div", "l:7", "i:2", "20:3"},
      {VarIdiv, "div", "i:-2147483648", "i:-1", "20:2147483648"},
      {VarMod, "mod", "i:-2147483648", "i:-1", "3:0"},
      {VarIdiv, "div", "l:-9223372036854775808", "i:-1", kIntOverflow},
      {VarMod, "mod", "l:-9223372036854775808", "i:-1", "20:0"},
      {VarIdiv, "div", "i:7", "i:0", kDivByZero},
      {VarMod, "mod", "i:7", "E", kDivByZero},
      {VarIdiv, "div", "d:1e20", "i:1", kOverflow},
      {VarMod, "mod", "N", "i:0", "1:"},
      {VarIdiv, "div", "a:x", "i:1", kInvalidCast},
  });
}

// With Booleans, Null stays unknown unless the other side decides the result: Null and False is
// False, Null or True is True, and xor is never decided. This does not extend to numbers, where
// Null and 0 is Null. A Boolean beside a number counts as -1, all bits set, so True and 7 is 7.
TEST(VariantLogic, BooleansLogicalNumbersBitwiseNullThreeValued) {
  expectAll({
      {VarAnd, "and", "B:1", "B:0", "11:False"},
      {VarOr, "or", "B:1", "B:0", "11:True"},
      {VarXor, "xor", "B:1", "B:1", "11:False"},
      {VarAnd, "and", "a:True", "B:1", "11:True"},
      {VarOr, "or", "B:0", "a:0", "11:False"},
      {VarAnd, "and", "i:12", "i:10", "3:8"},
      {VarOr, "or", "i:12", "i:10", "3:14"},
      {VarXor, "xor", "i:12", "i:10", "3:6"},
      {VarAnd, "and", "B:1", "i:7", "3:7"},
      {VarOr, "or", "d:2.5", "i:1", "3:3"},
      {VarAnd, "and", "a:12", "a:10", "3:8"},
      {VarOr, "or", "l:1", "i:2", "20:3"},
      {VarOr, "or", "E", "i:5", "3:5"},
      {VarAnd, "and", "N", "B:0", "11:False"},
      {VarAnd, "and", "B:1", "N", "1:"},
      {VarOr, "or", "N", "B:1", "11:True"},
      {VarOr, "or", "B:0", "N", "1:"},
      {VarXor, "xor", "N", "B:1", "1:"},
      {VarAnd, "and", "N", "i:0", "1:"},
      {VarAnd, "and", "a:x", "B:1", kInvalidCast},
      {VarOr, "or", "D", "B:1", kInvalidOp},
  });
}

// The count is reduced to the width of the left operand: for 32 bits, 33 shifts by 1 and -1 by 31.
// A right shift fills with zeros even for negative values, so -8 shr 1 is 2147483644 and not -4. A
// 64-bit operand can be shifted by 40.
TEST(VariantLogic, ShiftsTakeTheCountModuloTheWidthAndShrIsLogical) {
  expectAll({
      {VarShl, "shl", "i:1", "i:31", "3:-2147483648"},
      {VarShl, "shl", "i:7", "i:33", "3:14"},
      {VarShl, "shl", "i:1", "i:-1", "3:-2147483648"},
      {VarShr, "shr", "i:-8", "i:1", "3:2147483644"},
      {VarShr, "shr", "a:256", "d:4", "3:16"},
      {VarShl, "shl", "l:1", "i:40", "20:1099511627776"},
      {VarShl, "shl", "N", "i:1", "1:"},
  });
}

struct UnaryCase {
  const char* operand;
  const char* expected;
};

// The operator replaces its operand, so v is both input and result, and each row needs a new one.
void expectUnary(void (*op)(Variant&), std::initializer_list<UnaryCase> cases) {
  for (const UnaryCase& c : cases) {
    EXPECT_EQ(outcome([&] {
                VariantHolder v = value(c.operand);
                op(v.get());
                return describe(v.get());
              }),
              c.expected)
        << c.operand;
  }
}

// The smaller integer kinds are kept, so a byte 7 becomes 255 - 7 = 248. A double is rounded
// first: 2.5 becomes 2, whose complement is -3. Text spelling a Boolean is negated logically,
// other text as a number.
TEST(VariantUnary, NotIsLogicalOnBooleansAndBitwiseOnNumbers) {
  expectUnary(VarNot, {
                          {"B:1", "11:False"},
                          {"B:0", "11:True"},
                          {"i:7", "3:-8"},
                          {"s:7", "2:-8"},
                          {"y:7", "17:248"},
                          {"l:7", "20:-8"},
                          {"d:2.5", "3:-3"},
                          {"a:3", "3:-4"},
                          {"w:True", "11:False"},
                          {"N", "1:"},
                          {"E", kInvalidOp},
                          {"D", kInvalidOp},
                          {"a:abc", kInvalidCast},
                      });
}

// The value decides the kind: smallint -32768 gives 32768, which needs an integer, and the lowest
// 64-bit value goes on to a double. A byte becomes an integer because it cannot hold a negative.
// Empty gives 0 here, although not refuses it.
TEST(VariantUnary, NegKeepsTheKindUnlessTheValueLeavesIt) {
  expectUnary(VarNeg, {
                          {"i:7", "3:-7"},
                          {"i:-2147483648", "20:2147483648"},
                          {"s:5", "2:-5"},
                          {"s:-32768", "3:32768"},
                          {"y:7", "3:-7"},
                          {"l:-9223372036854775808", "5:9.22337203685478E18"},
                          {"B:1", "3:1"},
                          {"f:2.5", "4:-2.5"},
                          {"d:2.5", "5:-2.5"},
                          {"c:2.5", "6:-2.5"},
                          {"a:3", "5:-3"},
                          {"E", "3:0"},
                          {"N", "1:"},
                          {"D", kInvalidOp},
                      });
}

TEST(VariantArithmetic, ReferencesAreFollowedAndTheResultReplacesTheReference) {
  VariantHolder target = value("i:40");
  VariantHolder left = VariantHolder::adopt(Variant::refTo(&target.get()));
  VariantHolder two = value("i:2");
  VariantHolder rightRef = VariantHolder::adopt(Variant::refTo(&two.get()));
  // Both sides are references, yet the sum must replace only the reference in left. Writing
  // through it would change target, which the last check rules out by still expecting 40.
  VarAdd(left.get(), rightRef.get());
  EXPECT_EQ(describe(left.get()), "3:42");
  EXPECT_EQ(describe(target.get()), "3:40");
}

}  // namespace
}  // namespace automation
