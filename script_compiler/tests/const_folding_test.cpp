// Constant folding computes what the machine would compute at run time.
#include <gtest/gtest.h>

#include <climits>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "script_compiler/const_folding.h"
#include "script_vm/opcodes.h"

namespace compiler {
namespace {

using automation::Variant;
using automation::VariantHolder;
using namespace script_vm;

// The holders take over both operands, so these are released even when foldBinary throws. The
// result is left in the first operand, which is why l is returned.
VariantHolder fold(int32_t op, Variant left, Variant right) {
  VariantHolder l = VariantHolder::adopt(left), r = VariantHolder::adopt(right);
  foldBinary(op, l.get(), r.get());
  return l;
}

struct IntCase {
  int32_t op;
  int32_t x, y, expected;
};

TEST(ConstFolding, IntegersFollowTheMachinesFastPath) {
  // Overflow wraps to 32 bits: 65536 * 65536 is 2^32, whose low half is 0. Division truncates
  // toward zero, so -7 by 2 gives quotient -3 and remainder -1. Shift counts use their low five
  // bits (33 acts as 1), and the right shift fills with zeros, which leaves 15 from -1 shifted by
  // 28.
  const IntCase cases[] = {
      {opAdd, INT_MAX, 1, INT_MIN},       {opSub, INT_MIN, 1, INT_MAX},
      {opMul, 65536, 65536, 0},           {opIntDiv, -7, 2, -3},
      {opMod, -7, 2, -1},                 {opIntDiv, INT_MIN, -1, INT_MIN},
      {opShl, 1, 33, 2},                  {opShr, -1, 28, 15},
      {opOr, 1, 2, 3},                    {opXor, 3, 1, 2},
      {opAnd, 6, 3, 2},
  };
  for (const IntCase& c : cases) {
    VariantHolder r = fold(c.op, Variant::fromInt(c.x), Variant::fromInt(c.y));
    ASSERT_TRUE(r->isInt()) << c.op;
    EXPECT_EQ(r->lVal, c.expected) << opcodeInfo(c.op).name << " " << c.x << " " << c.y;
  }
  // A zero divisor must raise the run-time error instead of folding to a value.
  EXPECT_THROW(fold(opIntDiv, Variant::fromInt(1), Variant::fromInt(0)), rtl::EDivByZero);
}

TEST(ConstFolding, ComparisonsAndEqualityGiveBooleans) {
  // A true Variant boolean is stored as -1, not 1.
  EXPECT_EQ(fold(opLess, Variant::fromInt(1), Variant::fromInt(2))->boolVal, -1);
  EXPECT_EQ(fold(opGreaterEq, Variant::fromDouble(1.5), Variant::fromInt(2))->boolVal, 0);
  // Null counts as equal to integer 0; empty does not.
  EXPECT_EQ(fold(opEqual, Variant::null(), Variant::fromInt(0))->boolVal, -1);
  EXPECT_EQ(fold(opEqual, Variant::empty(), Variant::empty())->boolVal, -1);
  EXPECT_EQ(fold(opNotEqual, Variant::empty(), Variant::fromInt(0))->boolVal, -1);
  EXPECT_EQ(fold(opEqual, Variant::fromString("a"), Variant::fromString("a"))->boolVal, -1);
}

TEST(ConstFolding, BooleansAreLogicalAndStringsStayEightBit) {
  VariantHolder r = fold(opXor, Variant::fromBool(true), Variant::fromBool(true));
  EXPECT_TRUE(r->isBool());
  EXPECT_EQ(r->boolVal, 0);
  VariantHolder s = fold(opAdd, Variant::fromString("ab"), Variant::fromString("cd"));
  ASSERT_TRUE(s->isString());
  EXPECT_EQ(automation::varToUtf8(s.get()), "abcd");
}

TEST(ConstFolding, UnaryOperators) {
  Variant v = Variant::fromInt(0);
  // Not complements the bits of an integer but inverts a boolean logically.
  foldNot(v);
  EXPECT_EQ(v.lVal, -1);
  v = Variant::fromBool(true);
  foldNot(v);
  EXPECT_EQ(v.boolVal, 0);
  // INT_MIN has no positive counterpart in 32 bits, so negation wraps back to it.
  v = Variant::fromInt(INT_MIN);
  foldNeg(v);
  EXPECT_EQ(v.lVal, INT_MIN);
  v = Variant::fromDouble(2.5);
  foldNeg(v);
  EXPECT_EQ(v.dblVal, -2.5);
}

}  // namespace
}  // namespace compiler
