/*
 * Computes operators on compile-time constants in place: the left or only operand receives the
 * result. foldBinary sends two varInteger operands to foldIntegers, where arithmetic wraps at 32
 * bits. Other pairs go to the variant operations, to logic for or, and and xor, or to
 * constantsEqual and ordered for comparisons, whose Boolean replaces the operand through store.
 */
#include "script_compiler/const_folding.h"

#include <climits>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "script_vm/opcodes.h"

namespace compiler {

using namespace automation;
using namespace script_vm;

namespace {

// Clears target before overwriting it, so a string it held is released. The value must be computed
// beforehand, since it usually derives from target.
void store(Variant& target, Variant value) {
  variantClear(target);
  target = value;
}

// The machine's integer fast path: 32-bit two's complement without overflow checks.
void foldIntegers(int32_t op, Variant& left, int32_t y) {
  const int32_t x = left.lVal;
  const uint32_t ux = uint32_t(x), uy = uint32_t(y);
  switch (op) {
    case opAdd: left.lVal = int32_t(ux + uy); return;
    case opSub: left.lVal = int32_t(ux - uy); return;
    case opMul: left.lVal = int32_t(ux * uy); return;
    case opIntDiv:
    case opMod:
      // Checked before the C++ division, which is undefined for a zero divisor.
      if (y == 0) rtl::raiseDivByZero();
      // INT_MIN div -1 wraps, as the processor's result is taken without a check.
      if (x == INT_MIN && y == -1) left.lVal = op == opIntDiv ? INT_MIN : 0;
      else left.lVal = op == opIntDiv ? x / y : x % y;
      return;
    // Only the low five bits of the count matter: 1 shl 33 shifts by 1 and gives 2.
    case opShl: left.lVal = int32_t(ux << (uy & 31)); return;
    // Shifting the unsigned copy brings in zeros, so -1 shr 28 gives 15 and not -1.
    case opShr: left.lVal = int32_t(ux >> (uy & 31)); return;
    case opOr: left.lVal = x | y; return;
    case opXor: left.lVal = x ^ y; return;
    case opAnd: left.lVal = x & y; return;
    case opDivide: VarDiv(left, Variant::fromInt(y)); return;
    case opGreaterEq: store(left, Variant::fromBool(x >= y)); return;
    case opEqual: store(left, Variant::fromBool(x == y)); return;
    case opLessEq: store(left, Variant::fromBool(x <= y)); return;
    case opNotEqual: store(left, Variant::fromBool(x != y)); return;
    case opGreater: store(left, Variant::fromBool(x > y)); return;
    case opLess: store(left, Variant::fromBool(x < y)); return;
    default: break;
  }
}

// A result that is none of Less, Equal and Greater would satisfy >= and <= but neither > nor <.
bool ordered(int32_t op, VarCompareResult r) {
  switch (op) {
    case opGreaterEq: return r != VarCompareResult::Less;
    case opLessEq: return r != VarCompareResult::Greater;
    case opGreater: return r == VarCompareResult::Greater;
    default: return r == VarCompareResult::Less;  // opLess
  }
}

void logic(int32_t op, Variant& left, const Variant& right) {
  if (left.vt == varBoolean && right.vt == varBoolean) {
    // Any nonzero boolVal counts as true, so operands are reduced to bool before xor compares
    // them.
    const bool x = left.boolVal != 0, y = right.boolVal != 0;
    const bool r = op == opOr ? (x || y) : op == opAnd ? (x && y) : (x != y);
    store(left, Variant::fromBool(r));
    return;
  }
  if (op == opOr) VarOr(left, right);
  else if (op == opAnd) VarAnd(left, right);
  else VarXor(left, right);
}

bool isSmallNumberKind(VARTYPE vt) {
  return vt == varEmpty || vt == varNull || vt == varSmallint || vt == varInteger;
}

int32_t smallNumber(const Variant& v) {
  if (v.vt == varSmallint) return v.iVal;
  if (v.vt == varInteger) return v.lVal;
  return 0;  // null counts as 0
}

}  // namespace

// Empty equals only empty, while null counts as 0: null = 0 holds, empty = 0 and empty = null do
// not.
bool constantsEqual(const Variant& a, const Variant& b) {
  if (!isSmallNumberKind(a.vt) || !isSmallNumberKind(b.vt))
    return VarCmp(a, b) == VarCompareResult::Equal;
  if (a.vt == varEmpty) return b.vt == varEmpty;
  if (b.vt == varEmpty) return false;
  return smallNumber(a) == smallNumber(b);
}

void foldBinary(int32_t op, Variant& left, const Variant& right) {
  // Both operands must be varInteger; a varSmallint with a varInteger takes the variant rules
  // below.
  if (left.vt == varInteger && right.vt == varInteger) return foldIntegers(op, left, right.lVal);
  switch (op) {
    // A sum of 8-bit strings stays one: the image can carry no other string kind.
    case opAdd: VarAdd(left, right); return;
    case opSub: VarSub(left, right); return;
    case opMul: VarMul(left, right); return;
    case opIntDiv: VarIdiv(left, right); return;
    case opMod: VarMod(left, right); return;
    case opShl: VarShl(left, right); return;
    case opShr: VarShr(left, right); return;
    case opOr:
    case opXor:
    case opAnd: logic(op, left, right); return;
    case opDivide: VarDiv(left, right); return;
    case opEqual: store(left, Variant::fromBool(constantsEqual(left, right))); return;
    case opNotEqual: store(left, Variant::fromBool(!constantsEqual(left, right))); return;
    default: store(left, Variant::fromBool(ordered(op, VarCmp(left, right)))); return;
  }
}

void foldNot(Variant& value) {
  // Integers are inverted bit by bit, so not 5 gives -6; Booleans are negated logically.
  if (value.vt == varInteger) value.lVal = ~value.lVal;
  else if (value.vt == varBoolean) value.boolVal = value.boolVal != 0 ? kVariantFalse : kVariantTrue;
  else VarNot(value);
}

void foldNeg(Variant& value) {
  // Subtracting as unsigned makes the negation of INT_MIN wrap back to INT_MIN instead of
  // overflowing.
  if (value.vt == varInteger) value.lVal = int32_t(0u - uint32_t(value.lVal));
  else VarNeg(value);
}

}  // namespace compiler
