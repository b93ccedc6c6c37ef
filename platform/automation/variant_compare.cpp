// VarCmp: the machine's ordering of two values.
#include <algorithm>
#include <cstring>

#include "platform/automation/variant_coercion.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"

namespace automation {

using coercion::ValueClass;

namespace {

template <class T>
VarCompareResult order(T x, T y) noexcept {
  // Equal is what remains when neither side is less, which is also the answer when either side is
  // a NaN.
  return x < y ? VarCompareResult::Less : y < x ? VarCompareResult::Greater : VarCompareResult::Equal;
}

bool isIntegerClass(ValueClass c) noexcept { return c == ValueClass::Int || c == ValueClass::Int64; }

// Code points of UTF-16 text in order: a surrogate sorts above U+E000..U+FFFF, as in UTF-8.
char32_t sortKey(char16_t unit) noexcept {
  // The surrogates move to 0xF800..0xFFFF and the units from 0xE000 up move down to
  // 0xD800..0xF7FF. A leading 0xD834 becomes 0xF834, above 0xFFFF, which becomes 0xF7FF.
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit + 0x2000;
  if (unit >= 0xE000) return unit - 0x800;
  return unit;
}

VarCompareResult compareWide(std::u16string_view x, std::u16string_view y) noexcept {
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return order(sortKey(x[i]), sortKey(y[i]));
  return order(x.size(), y.size());
}

VarCompareResult compareBytes(std::string_view x, std::string_view y) noexcept {
  const int r = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
  // memcmp compares unsigned bytes over the common length; when those agree the length decides, so
  // "ab" is less than "abc".
  return r != 0 ? (r < 0 ? VarCompareResult::Less : VarCompareResult::Greater) : order(x.size(), y.size());
}

// Strings byte by byte (8-bit as UTF-8), case-sensitive; a proper prefix is smaller.
VarCompareResult compareStrings(const Variant& a, const Variant& b) {
  // Pairs of the same kind are compared in place; a mixed pair is first converted to UTF-8 on both
  // sides.
  if (a.vt == varOleStr && b.vt == varOleStr) return compareWide(bstrView(a.bstrVal), bstrView(b.bstrVal));
  if (a.vt == varString && b.vt == varString)
    return compareBytes({a.strVal ? a.strVal : "", ansi::length(a.strVal)}, {b.strVal ? b.strVal : "", ansi::length(b.strVal)});
  return compareBytes(varToUtf8(a), varToUtf8(b));
}

}  // namespace

VarCompareResult VarCmp(const Variant& left, const Variant& right) {
  const Variant& a = variantDeref(left);
  const Variant& b = variantDeref(right);
  const ValueClass ca = coercion::classify(a), cb = coercion::classify(b);
  // This test precedes the one for Null, so Null against Empty raises instead of being ordered.
  if (ca == ValueClass::Empty || cb == ValueClass::Empty || ca == ValueClass::Other || cb == ValueClass::Other)
    rtl::raiseInvalidVarOp();
  if (ca == ValueClass::Null || cb == ValueClass::Null) {
    if (ca == cb) return VarCompareResult::Equal;
    return ca == ValueClass::Null ? VarCompareResult::Less : VarCompareResult::Greater;
  }
  // From here the order of the tests sets the precedence: date, then currency, then floating
  // point. A double of 1.00004 against a currency of 1 is rounded to 10000 scaled units and
  // compares equal.
  if (ca == ValueClass::Date || cb == ValueClass::Date) return order(coercion::varToDate(a), coercion::varToDate(b));
  if (ca == ValueClass::Currency || cb == ValueClass::Currency) return order(varToCurrency(a), varToCurrency(b));
  // An integer and a string meet as doubles, so 9 is less than "10", and text that is not a number
  // raises.
  if (ca == ValueClass::Float || cb == ValueClass::Float || (isIntegerClass(ca) && cb == ValueClass::String) ||
      (ca == ValueClass::String && isIntegerClass(cb)))
    return order(varToDouble(a), varToDouble(b));
  // Compared as 64-bit integers, with no loss through a double. True counts as -1 here, so it is
  // less than 0.
  if ((isIntegerClass(ca) || ca == ValueClass::Bool) && (isIntegerClass(cb) || cb == ValueClass::Bool) &&
      !(ca == ValueClass::Bool && cb == ValueClass::Bool))
    return order(coercion::ordinalValue(a), coercion::ordinalValue(b));
  if (ca == ValueClass::String && cb == ValueClass::String) return compareStrings(a, b);
  // Booleans, or a Boolean and a string: False before True.
  return order(varToBool(a) ? 1 : 0, varToBool(b) ? 1 : 0);
}

}  // namespace automation
