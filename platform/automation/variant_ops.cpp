// Variant arithmetic and logic by the OLE Automation coercion rules: null propagates, empty
// counts as 0 (or '' beside a string), text is read as a number, Booleans as -1 and 0, and
// an integer result that leaves 32 bits widens to a 64-bit integer, a 64-bit one to a double.
#include "platform/automation/variant_ops.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/automation/variant_coercion.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"

namespace automation {

using coercion::ValueClass;

namespace {

enum class Arith { Add, Sub, Mul };

bool fitsInt32(int64_t v) noexcept {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The caller must have its result ready first: an operand may be left itself, and clearing left
// ends that operand's value.
void store(Variant& left, const Variant& result) noexcept {
  variantClear(left);
  left = result;
}

// An integer result: 32-bit unless it does not fit or an operand was 64-bit.
Variant ordinalResult(int64_t value, bool wide) noexcept {
  // 2147483647 + 1 gives 2147483648, which does not fit and becomes a 64-bit integer; with wide
  // set even a small result such as 2 stays 64-bit.
  return !wide && fitsInt32(value) ? Variant::fromInt(static_cast<int32_t>(value)) : Variant::fromInt64(value);
}

bool isWideKind(const Variant& v) noexcept { return coercion::classify(v) == ValueClass::Int64; }

// The class an operand takes part in arithmetic as.
ValueClass arithmeticClass(const Variant& v) noexcept {
  // Text counts as a real number, so "2" * 3 gives the double 6. Null does not reach this point
  // from arithmetic(), which returns before it.
  switch (coercion::classify(v)) {
    case ValueClass::Empty:
    case ValueClass::Bool: return ValueClass::Int;
    case ValueClass::String: return ValueClass::Float;
    default: return coercion::classify(v);
  }
}

// The operand of the higher rank decides the class of the result: an integer plus a currency is a
// currency, and anything numeric plus a date is a date.
int rank(ValueClass c) noexcept {
  switch (c) {
    case ValueClass::Int: return 0;
    case ValueClass::Int64: return 1;
    case ValueClass::Float: return 2;
    case ValueClass::Currency: return 3;
    default: return 4;  // date
  }
}

// Runs before the callers look for null, so an unsupported operand raises even when the other one
// is null.
void checkOperands(const Variant& a, const Variant& b) {
  if (coercion::classify(a) == ValueClass::Other || coercion::classify(b) == ValueClass::Other) rtl::raiseInvalidVarOp();
}

// Catches NaN as well as the infinities, and both raise the overflow error.
double finiteResult(double r) {
  if (!std::isfinite(r)) rtl::raiseOverflow();
  return r;
}

double floatArith(Arith op, double x, double y) {
  switch (op) {
    case Arith::Add: return finiteResult(x + y);
    case Arith::Sub: return finiteResult(x - y);
    default: return finiteResult(x * y);
  }
}

// Operands and result are integers scaled by kCurrencyScale. Sums and differences keep that scale;
// a product carries it twice and has to be divided by it once.
int64_t currencyArith(Arith op, int64_t x, int64_t y) {
  int64_t r = 0;
  bool overflow = false;
  switch (op) {
    case Arith::Add: overflow = __builtin_add_overflow(x, y, &r); break;
    case Arith::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
    case Arith::Mul: {
      // Two 64-bit factors can need up to 127 bits, so the product is formed in 128 and only
      // narrowed after the range check.
      const __int128 product = static_cast<__int128>(x) * y;
      __int128 q = product / kCurrencyScale;
      const __int128 rest = product % kCurrencyScale;
      const __int128 twice = 2 * (rest < 0 ? -rest : rest);
      // Rounds half to even. With a scale of 10000, a product of 5000 leaves q = 0 and an exact
      // half, so it stays 0; 15000 leaves q = 1, which is odd, and becomes 2. The direction comes
      // from rest, because q is 0 and has lost the sign for small negative products.
      if (twice > kCurrencyScale || (twice == kCurrencyScale && (q & 1))) q += rest < 0 ? -1 : 1;
      overflow = q < std::numeric_limits<int64_t>::min() || q > std::numeric_limits<int64_t>::max();
      r = static_cast<int64_t>(q);
      break;
    }
  }
  if (overflow) rtl::raiseOverflow();
  return r;
}

// Picks the class by rank, converts both operands to it and computes there. Nulls, unsupported
// operands and the string cases of addition have to be dealt with before the call.
Variant numericArith(Arith op, const Variant& a, const Variant& b) {
  ValueClass ca = arithmeticClass(a), cb = arithmeticClass(b);
  if (op == Arith::Mul) {  // a product of dates is no date
    // As a Float the date now ranks below Currency, so a date times a currency gives a currency.
    if (ca == ValueClass::Date) ca = ValueClass::Float;
    if (cb == ValueClass::Date) cb = ValueClass::Float;
  }
  const ValueClass c = rank(ca) >= rank(cb) ? ca : cb;
  switch (c) {
    case ValueClass::Int: {
      const int64_t x = varToInt64(a), y = varToInt64(b);
      return ordinalResult(op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y, false);
    }
    case ValueClass::Int64: {
      const int64_t x = varToInt64(a), y = varToInt64(b);
      int64_t r = 0;
      const bool overflow = op == Arith::Add   ? __builtin_add_overflow(x, y, &r)
                            : op == Arith::Sub ? __builtin_sub_overflow(x, y, &r)
                                               : __builtin_mul_overflow(x, y, &r);
      if (!overflow) return Variant::fromInt64(r);
      // The wrapped r is dropped and the operation repeated on the operands as doubles:
      // 9223372036854775807 + 1 gives about 9.22e18, with the loss of the low digits that a double
      // brings.
      return Variant::fromDouble(floatArith(op, static_cast<double>(x), static_cast<double>(y)));
    }
    case ValueClass::Float: return Variant::fromDouble(floatArith(op, varToDouble(a), varToDouble(b)));
    // A real or text operand is turned into a scaled integer before the operation, so its digits
    // past the fourth decimal take no part in it.
    case ValueClass::Currency: return Variant::fromCurrency(currencyArith(op, varToCurrency(a), varToCurrency(b)));
    default: {
      const double r = floatArith(op, varToDouble(a), varToDouble(b));
      // The distance between two dates is a number of days.
      if (op == Arith::Sub && ca == ValueClass::Date && cb == ValueClass::Date) return Variant::fromDouble(r);
      return Variant::fromDate(r);
    }
  }
}

// left := a & b for two strings: 8-bit only when both are. When a is left's own string,
// left lets go of it first, so that an append loop grows one buffer in place.
void concatenate(Variant& left, const Variant& a, const Variant& b) {
  if (a.vt == varString && b.vt == varString) {
    // The tail stays valid: its storage is b's, or shared with text when b is left itself.
    const std::string_view tail(b.strVal ? b.strVal : "", ansi::length(b.strVal));
    AnsiString text = AnsiString::share(a.strVal);
    const bool fromLeft = &a == &left;
    if (fromLeft) variantClear(left);
    // A failed append gives left its string back.
    rtl::ScopeGuard giveBack([&] {
      // Runs only when the append throws. Left was cleared above, so the string can be moved back
      // without releasing anything.
      if (fromLeft) left = Variant::adoptString(std::move(text));
    });
    text.append(tail);
    // Must come before the move below; otherwise the guard would overwrite left with the
    // moved-from text on leaving the scope.
    giveBack.dismiss();
    store(left, Variant::adoptString(std::move(text)));
    return;
  }
  // Declared at this level because tail may view it until the append is done.
  std::u16string converted;
  if (b.vt != varOleStr) converted = utf8ToUtf16(varToUtf8(b));
  const std::u16string_view tail = b.vt == varOleStr ? bstrView(b.bstrVal) : std::u16string_view(converted);
  // A raw string owned by this function: after the append it goes either to left or, on failure,
  // back to left or to sysFreeString.
  BSTR text = a.vt == varOleStr ? bstrShare(a.bstrVal) : bstrFromUtf8(varToUtf8(a));
  // When left holds anything but a wide string, text is a fresh conversion, so left can keep its
  // old value until the append has succeeded.
  const bool fromLeft = &a == &left && a.vt == varOleStr;
  if (fromLeft) variantClear(left);
  rtl::ScopeGuard giveBack([&] {
    if (fromLeft) left = Variant::adoptWide(text);
    else sysFreeString(text);
  });
  bstrAppend(text, tail);
  giveBack.dismiss();
  store(left, Variant::adoptWide(text));
}

// Only two strings are joined; a string beside a number is added numerically, so "2" + 3 gives the
// double 5. Subtraction and multiplication treat even two strings as numbers. Two empties match
// none of the string cases and add up to the integer 0.
void arithmetic(Arith op, Variant& left, const Variant& right) {
  const Variant& a = variantDeref(left);
  const Variant& b = variantDeref(right);
  checkOperands(a, b);
  if (a.vt == varNull || b.vt == varNull) return store(left, Variant::null());
  if (op == Arith::Add) {
    const ValueClass ca = coercion::classify(a), cb = coercion::classify(b);
    if (ca == ValueClass::String && cb == ValueClass::String) return concatenate(left, a, b);
    // Empty beside a string is the empty string: the string stays as it is.
    if (ca == ValueClass::String && cb == ValueClass::Empty) {
      // Here left is a reference to the string, and it receives the string itself, as the other
      // paths also replace the reference by a value.
      if (&a != &left) variantCopy(left, a);
      return;
    }
    if (ca == ValueClass::Empty && cb == ValueClass::String) return variantCopy(left, b);
  }
  store(left, numericArith(op, a, b));
}

enum class Division { Idiv, Mod };

// Both operands become 64-bit integers first, whatever their kind. For -7 and 2 the quotient is -3
// and the remainder -1.
void integerDivision(Division op, Variant& left, const Variant& right) {
  const Variant& a = variantDeref(left);
  const Variant& b = variantDeref(right);
  checkOperands(a, b);
  if (a.vt == varNull || b.vt == varNull) return store(left, Variant::null());
  const int64_t x = varToInt64(a), y = varToInt64(b);
  if (y == 0) rtl::raiseDivByZero();
  const bool wide = isWideKind(a) || isWideKind(b);
  if (y == -1) {  // the one quotient that can leave the 64-bit range
    // Answered without dividing, because the lowest 64-bit value % -1 overflows in C++ just as the
    // quotient does.
    if (op == Division::Mod) return store(left, ordinalResult(0, wide));
    // Unlike arithmetic(), which goes on in doubles, an integer division that leaves 64 bits
    // raises.
    if (x == std::numeric_limits<int64_t>::min()) rtl::raiseIntOverflow();
    return store(left, ordinalResult(-x, wide));
  }
  // Both truncate toward zero; the remainder takes the dividend's sign.
  store(left, ordinalResult(op == Division::Idiv ? x / y : x % y, wide));
}

enum class Logic { And, Or, Xor };

// Works in one of three ways: null logic when an operand is null, truth values when a Boolean
// meets a Boolean or a string, and bitwise on 64-bit integers for the rest.
void logic(Logic op, Variant& left, const Variant& right) {
  const Variant& a = variantDeref(left);
  const Variant& b = variantDeref(right);
  checkOperands(a, b);
  const ValueClass ca = coercion::classify(a), cb = coercion::classify(b);
  if (ca == ValueClass::Null || cb == ValueClass::Null) {
    // Three-valued logic: False and Null is False, True or Null is True.
    const Variant& other = ca == ValueClass::Null ? b : a;
    // Only a Boolean can settle the result against null: the integer 0 and Null is still null, and
    // so is Xor with null in every case.
    if (other.vt == varBoolean) {
      if (op == Logic::And && other.boolVal == 0) return store(left, Variant::fromBool(false));
      if (op == Logic::Or && other.boolVal != 0) return store(left, Variant::fromBool(true));
    }
    return store(left, Variant::null());
  }
  // A Boolean beside a number is left out, so True and 6 is computed bitwise as -1 & 6 = 6. Two
  // strings are also taken as integers: "6" and "3" gives 2.
  const bool boolean = (ca == ValueClass::Bool && (cb == ValueClass::Bool || cb == ValueClass::String)) ||
                       (cb == ValueClass::Bool && ca == ValueClass::String);
  if (boolean) {
    const bool x = varToBool(a), y = varToBool(b);
    // Both operands were converted above, so text is converted even where the Boolean alone would
    // decide.
    return store(left, Variant::fromBool(op == Logic::And ? x && y : op == Logic::Or ? x || y : x != y));
  }
  const int64_t x = varToInt64(a), y = varToInt64(b);
  const int64_t r = op == Logic::And ? x & y : op == Logic::Or ? x | y : x ^ y;
  store(left, ordinalResult(r, isWideKind(a) || isWideKind(b)));
}

enum class Shift { Left, Right };

void shift(Shift op, Variant& left, const Variant& right) {
  const Variant& a = variantDeref(left);
  const Variant& b = variantDeref(right);
  checkOperands(a, b);
  if (a.vt == varNull || b.vt == varNull) return store(left, Variant::null());
  const int64_t x = varToInt64(a);
  const int64_t count = varToInt64(b);
  // The count is taken modulo the width, and shr is logical, as the processor does it.
  if (isWideKind(a) || !fitsInt32(x)) {
    // Unsigned, so that the right shift fills with zeros and a left shift may push bits out of the
    // top.
    const uint64_t bits = static_cast<uint64_t>(x);
    // A count of 65 shifts by 1, and -1 shifts by 63.
    const unsigned n = static_cast<unsigned>(count & 63);
    return store(left, Variant::fromInt64(static_cast<int64_t>(op == Shift::Left ? bits << n : bits >> n)));
  }
  // The result stays 32-bit and does not widen: 1 shl 31 gives -2147483648, and -1 shr 1 gives
  // 2147483647. A count of 32 leaves the value as it is.
  const uint32_t bits = static_cast<uint32_t>(x);
  const unsigned n = static_cast<unsigned>(count & 31);
  store(left, Variant::fromInt(static_cast<int32_t>(op == Shift::Left ? bits << n : bits >> n)));
}

}  // namespace

void VarAdd(Variant& left, const Variant& right) { arithmetic(Arith::Add, left, right); }
void VarSub(Variant& left, const Variant& right) { arithmetic(Arith::Sub, left, right); }
void VarMul(Variant& left, const Variant& right) { arithmetic(Arith::Mul, left, right); }

void VarDiv(Variant& left, const Variant& right) {
  const Variant& a = variantDeref(left);
  const Variant& b = variantDeref(right);
  checkOperands(a, b);
  if (a.vt == varNull || b.vt == varNull) return store(left, Variant::null());
  const double y = varToDouble(b);
  if (y == 0) {
    // 0 / 0 has an error of its own, apart from that of any other value divided by 0.
    if (varToDouble(a) == 0) coercion::raiseInvalidFloatOp();
    coercion::raiseZeroDivide();
  }
  // A currency divided by a number stays a currency.
  if (a.vt == varCurrency && b.vt != varDate) {
    // The dividend is still scaled and y is not, so the quotient comes out scaled: 10 is held as
    // 100000, and divided by 4 gives 25000, which is 2.5.
    const long double q = static_cast<long double>(a.cyVal) / y;
    // Under the default rounding mode halves go to the even neighbour: 1 / 2 gives 0 and 3 / 2
    // gives 2, in units of 0.0001.
    const long double rounded = std::nearbyint(q);
    // The upper bound is exclusive because 2^63 itself does not fit. Written as a negated test so
    // that NaN, which fails every comparison, raises too.
    if (!(rounded >= -0x1p63L && rounded < 0x1p63L)) rtl::raiseOverflow();
    return store(left, Variant::fromCurrency(static_cast<int64_t>(rounded)));
  }
  store(left, Variant::fromDouble(finiteResult(varToDouble(a) / y)));
}

void VarIdiv(Variant& left, const Variant& right) { integerDivision(Division::Idiv, left, right); }
void VarMod(Variant& left, const Variant& right) { integerDivision(Division::Mod, left, right); }
void VarAnd(Variant& left, const Variant& right) { logic(Logic::And, left, right); }
void VarOr(Variant& left, const Variant& right) { logic(Logic::Or, left, right); }
void VarXor(Variant& left, const Variant& right) { logic(Logic::Xor, left, right); }
void VarShl(Variant& left, const Variant& right) { shift(Shift::Left, left, right); }
void VarShr(Variant& left, const Variant& right) { shift(Shift::Right, left, right); }

// The result is built in r and stored last, since v may be value itself; an error on the way
// leaves value unchanged.
void VarNot(Variant& value) {
  const Variant& v = variantDeref(value);
  Variant r = Variant::empty();
  switch (v.vt) {
    case varNull: r = Variant::null(); break;
    case varBoolean: r = Variant::fromBool(v.boolVal == 0); break;
    // Integers keep their kind: the bits of their own width are inverted.
    case varSmallint: r = Variant::fromSmallint(static_cast<int16_t>(~v.iVal)); break;
    case varInteger: r = Variant::fromInt(~v.lVal); break;
    case varInt64: r = Variant::fromInt64(~v.llVal); break;
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
      // Copying v takes over its kind; the whole payload is then zeroed so that no old bytes
      // remain around the narrower result.
      r = v;
      r.llVal = 0;
      // ~ works on a promoted int, so the casts cut the result back to its width: a byte 5 gives
      // 250, a word 5 gives 65530.
      r.ulVal = v.vt == varLongWord ? ~v.ulVal : v.vt == varWord ? static_cast<uint16_t>(~v.uiVal) : static_cast<uint8_t>(~v.bVal);
      break;
    case varString:
    case varOleStr: {
      // Numeric text is inverted bitwise as its whole value; Boolean text logically.
      int64_t number = 0;
      try {
        // "12" gives -13, while "True" is no number and goes on to the Boolean reading. Text that
        // varToBool cannot read either raises from the handler.
        number = varToInt64(v);
      } catch (const rtl::EVariantError&) {
        r = Variant::fromBool(!varToBool(v));
        break;
      }
      r = ordinalResult(~number, false);
      break;
    }
    default:
      // Empty is refused here, although VarNeg and the binary operators count it as 0.
      if (coercion::classify(v) == ValueClass::Empty || coercion::classify(v) == ValueClass::Other) rtl::raiseInvalidVarOp();
      r = ordinalResult(~varToInt64(v), false);
      break;
  }
  store(value, r);
}

void VarNeg(Variant& value) {
  const Variant& v = variantDeref(value);
  Variant r = Variant::empty();
  switch (v.vt) {
    case varNull: r = Variant::null(); break;
    case varEmpty: r = Variant::fromInt(0); break;
    case varSmallint:
      // -32768 has no 16-bit counterpart, so its negation 32768 is returned as a 32-bit integer.
      r = v.iVal == std::numeric_limits<int16_t>::min() ? Variant::fromInt(-static_cast<int32_t>(v.iVal))
                                                         : Variant::fromSmallint(static_cast<int16_t>(-v.iVal));
      break;
    case varInt64:
      // The lowest 64-bit value has no positive counterpart; the double holds 9223372036854775808
      // exactly.
      r = v.llVal == std::numeric_limits<int64_t>::min() ? Variant::fromDouble(-static_cast<double>(v.llVal))
                                                          : Variant::fromInt64(-v.llVal);
      break;
    case varSingle: r = Variant::fromSingle(-v.fltVal); break;
    case varDouble: r = Variant::fromDouble(-v.dblVal); break;
    case varDate: r = Variant::fromDate(-v.date); break;
    case varCurrency:
      // A currency has no wider kind to move to, so the lowest value raises.
      if (v.cyVal == std::numeric_limits<int64_t>::min()) rtl::raiseOverflow();
      r = Variant::fromCurrency(-v.cyVal);
      break;
    case varString:
    case varOleStr: r = Variant::fromDouble(-varToDouble(v)); break;
    default:
      if (coercion::classify(v) == ValueClass::Other) rtl::raiseInvalidVarOp();
      // An unsigned 32-bit operand always gives a 64-bit result, even for small values; a
      // varInteger of -2147483648 widens only because 2147483648 does not fit.
      r = ordinalResult(-coercion::ordinalValue(v), v.vt == varLongWord);  // Booleans and the small kinds
      break;
  }
  store(value, r);
}

}  // namespace automation
