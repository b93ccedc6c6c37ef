// Conversions of variants to plain values and between kinds.
#include <cfloat>
#include <cmath>
#include <limits>
#include <strings.h>

#include "platform/automation/variant_coercion.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/number_text.h"

namespace automation {

namespace coercion {

// A kind carrying the array or by-reference flag matches no case and falls to Other, as do objects
// and error codes.
ValueClass classify(VARTYPE vt) noexcept {
  switch (vt) {
    case varEmpty: return ValueClass::Empty;
    case varNull: return ValueClass::Null;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return ValueClass::Int;
    case varLongWord:
    case varInt64: return ValueClass::Int64;
    case varSingle:
    case varDouble: return ValueClass::Float;
    case varCurrency: return ValueClass::Currency;
    case varDate: return ValueClass::Date;
    case varString:
    case varOleStr: return ValueClass::String;
    case varBoolean: return ValueClass::Bool;
    default: return ValueClass::Other;
  }
}

// Reads the union member that belongs to the kind. Any nonzero Boolean gives -1, and a kind
// outside these classes gives 0, so callers classify first.
int64_t ordinalValue(const Variant& v) noexcept {
  switch (v.vt) {
    case varSmallint: return v.iVal;
    case varInteger: return v.lVal;
    case varShortInt: return v.cVal;
    case varByte: return v.bVal;
    case varWord: return v.uiVal;
    case varLongWord: return v.ulVal;
    case varInt64: return v.llVal;
    case varBoolean: return v.boolVal ? -1 : 0;
    default: return 0;
  }
}

int64_t roundToInt64(double value) {
  // The default rounding mode rounds half to even, as the FPU does by default.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so that a NaN fails it too. The upper bound is exclusive
  // because 2^63 itself does not fit. Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (!(rounded >= -0x1p63 && rounded < 0x1p63)) rtl::raiseOverflow();
  return static_cast<int64_t>(rounded);
}

int64_t doubleToCurrency(double value) {
  // The product is formed in long double, which keeps more digits where that type is wider than
  // double. For example, 1.23456 scales to 12345.6 and rounds to 12346.
  const long double scaled = std::nearbyint(static_cast<long double>(value) * kCurrencyScale);
  if (!(scaled >= -0x1p63L && scaled < 0x1p63L)) rtl::raiseOverflow();
  return static_cast<int64_t>(scaled);
}

int64_t currencyToInt64(int64_t scaled) noexcept {
  int64_t whole = scaled / kCurrencyScale;
  const int64_t rest = scaled % kCurrencyScale;
  const int64_t twice = 2 * (rest < 0 ? -rest : rest);
  // Division truncates toward zero, so the remainder has the value's sign and the correction moves
  // away from zero. 25000 leaves 5000, a tie with an even 2, and stays 2; 35000 goes from 3 to 4,
  // and -35000 from -3 to -4.
  if (twice > kCurrencyScale || (twice == kCurrencyScale && (whole & 1))) whole += rest < 0 ? -1 : 1;
  return whole;
}

[[noreturn]] void raiseZeroDivide() { throw rtl::EZeroDivide(std::string(rtl::messageText(rtl::Msg::SZeroDivide))); }
[[noreturn]] void raiseInvalidFloatOp() { throw rtl::EInvalidOp(std::string(rtl::messageText(rtl::Msg::SInvalidOp))); }

namespace {
// The text of a string value as UTF-8 bytes; wide text is converted into storage.
std::string_view textOf(const Variant& v, std::string& storage) {
  // For an 8-bit string the view points into the variant, for a wide one into storage, so both
  // must outlive it. The length is taken from the string header, not from a terminator.
  if (v.vt == varString) return ansi::length(v.strVal) ? std::string_view(v.strVal, ansi::length(v.strVal)) : std::string_view();
  storage = bstrToUtf8(v.bstrVal);
  return storage;
}

double textToDouble(std::string_view text) {
  double value = 0;
  switch (rtl::textToFloat(text, value, rtl::decimalSeparator())) {
    case rtl::ParseStatus::Ok: return value;
    // A number out of range and text that is no number raise different errors, so callers can tell
    // them apart.
    case rtl::ParseStatus::Overflow: rtl::raiseOverflow();
    default: rtl::raiseInvalidVarCast();
  }
}
}  // namespace

double varToDate(const Variant& src) {
  const Variant& v = variantDeref(src);
  if (classify(v) != ValueClass::String) return varToDouble(v);
  std::string storage;
  std::string_view text = textOf(v, storage);
  double value = 0;
  // The numeric reading comes first and any failure, overflow included, moves on to the date
  // reading. The invalid-cast error is raised when both have failed.
  if (rtl::textToFloat(text, value, rtl::decimalSeparator()) == rtl::ParseStatus::Ok) return value;
  if (rtl::textToDateTime(text, value, rtl::formatSettings())) return value;
  rtl::raiseInvalidVarCast();
}

}  // namespace coercion

using coercion::ValueClass;

// Empty reads as 0, while Null, objects, arrays and unresolved references raise the invalid-cast
// error. A currency is divided by its scale: 12345 gives 1.2345.
double varToDouble(const Variant& src) {
  const Variant& v = variantDeref(src);
  switch (v.vt) {
    case varEmpty: return 0;
    case varSingle: return v.fltVal;
    case varDouble: return v.dblVal;
    case varDate: return v.date;
    case varCurrency: return static_cast<double>(v.cyVal) / kCurrencyScale;
    case varString:
    case varOleStr: {
      std::string storage;
      return coercion::textToDouble(coercion::textOf(v, storage));
    }
    default:
      // True becomes -1 here, and 64-bit integers beyond 2^53 may lose their low digits.
      if (coercion::classify(v) == ValueClass::Int || coercion::classify(v) == ValueClass::Int64 || v.vt == varBoolean)
        return static_cast<double>(coercion::ordinalValue(v));
      rtl::raiseInvalidVarCast();
  }
}

int64_t varToInt64(const Variant& src) {
  const Variant& v = variantDeref(src);
  switch (coercion::classify(v)) {
    case ValueClass::Empty: return 0;
    case ValueClass::Int:
    case ValueClass::Int64:
    case ValueClass::Bool: return coercion::ordinalValue(v);
    case ValueClass::Float:
    case ValueClass::Date: return coercion::roundToInt64(varToDouble(v));
    case ValueClass::Currency: return coercion::currencyToInt64(v.cyVal);
    case ValueClass::String: {
      std::string storage;
      std::string_view text = coercion::textOf(v, storage);
      int64_t value = 0;
      // Whole numbers are read exactly; anything else as a number, rounded.
      switch (rtl::textToInt64(text, value)) {
        case rtl::ParseStatus::Ok: return value;
        // A whole number too large for 64 bits raises at once and is not retried as a double,
        // which would drop digits.
        case rtl::ParseStatus::Overflow: rtl::raiseOverflow();
        // Text such as "2.5" arrives here and rounds half to even, giving 2.
        default: return coercion::roundToInt64(coercion::textToDouble(text));
      }
    }
    default: rtl::raiseInvalidVarCast();
  }
}

int32_t varToInt32(const Variant& src) {
  const Variant& v = variantDeref(src);
  if (v.vt == varInteger) return v.lVal;
  const int64_t value = varToInt64(v);
  // The range is checked after rounding: 2147483647.4 becomes 2147483647 and passes, while
  // 2147483647.5 becomes 2147483648 and raises.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) rtl::raiseOverflow();
  return static_cast<int32_t>(value);
}

int64_t varToCurrency(const Variant& src) {
  const Variant& v = variantDeref(src);
  switch (coercion::classify(v)) {
    case ValueClass::Empty: return 0;
    case ValueClass::Currency: return v.cyVal;
    case ValueClass::Int:
    case ValueClass::Int64:
    case ValueClass::Bool: {
      int64_t scaled = 0;
      // The built-in reports overflow without performing an undefined signed multiplication. The
      // largest integer that passes is 922337203685477, and True gives -10000, a currency of -1.
      if (__builtin_mul_overflow(coercion::ordinalValue(v), kCurrencyScale, &scaled)) rtl::raiseOverflow();
      return scaled;
    }
    case ValueClass::Float:
    case ValueClass::Date: return coercion::doubleToCurrency(varToDouble(v));
    case ValueClass::String: {
      std::string storage;
      int64_t scaled = 0;
      // Text is parsed straight into scaled units and does not pass through a double, which could
      // not hold all digits of a large amount.
      switch (rtl::textToCurrency(coercion::textOf(v, storage), scaled, rtl::decimalSeparator())) {
        case rtl::ParseStatus::Ok: return scaled;
        case rtl::ParseStatus::Overflow: rtl::raiseOverflow();
        default: rtl::raiseInvalidVarCast();
      }
    }
    default: rtl::raiseInvalidVarCast();
  }
}

bool varToBool(const Variant& src) {
  const Variant& v = variantDeref(src);
  switch (coercion::classify(v)) {
    case ValueClass::Empty: return false;
    case ValueClass::Int:
    case ValueClass::Int64:
    case ValueClass::Bool: return coercion::ordinalValue(v) != 0;
    case ValueClass::Currency: return v.cyVal != 0;
    case ValueClass::Float:
    case ValueClass::Date: return varToDouble(v) != 0;
    case ValueClass::String: {
      std::string storage;
      std::string_view text = coercion::textOf(v, storage);
      // The length is compared first so that longer words starting with "true" do not match;
      // letter case is ignored. Other text must be a number, so "2" is true, "0" is false and
      // "yes" raises.
      if (text.size() == 4 && strncasecmp(text.data(), "true", 4) == 0) return true;
      if (text.size() == 5 && strncasecmp(text.data(), "false", 5) == 0) return false;
      return coercion::textToDouble(text) != 0;
    }
    default: rtl::raiseInvalidVarCast();
  }
}

std::string varToUtf8(const Variant& src) {
  const Variant& v = variantDeref(src);
  switch (coercion::classify(v)) {
    case ValueClass::Empty:
    // Null prints as empty text here, although convertedValue refuses to turn Null into a string.
    case ValueClass::Null: return {};
    case ValueClass::Int:
    case ValueClass::Int64: return std::to_string(coercion::ordinalValue(v));
    case ValueClass::Bool: return v.boolVal ? "True" : "False";
    case ValueClass::Float: return rtl::floatToStr(varToDouble(v), rtl::decimalSeparator());
    case ValueClass::Currency: return rtl::currToStr(v.cyVal, rtl::decimalSeparator());
    case ValueClass::Date: return rtl::dateTimeToStr(v.date, rtl::formatSettings());
    case ValueClass::String:
      // The explicit length keeps embedded zero bytes, and a nil pointer is replaced because
      // std::string cannot be built from one.
      return v.vt == varString ? std::string(v.strVal ? v.strVal : "", ansi::length(v.strVal)) : bstrToUtf8(v.bstrVal);
    default: rtl::raiseInvalidVarCast();
  }
}

AnsiString varToAnsiString(const Variant& src) {
  const Variant& v = variantDeref(src);
  // An 8-bit string shares its buffer; the other kinds are printed into a new one.
  if (v.vt == varString) return AnsiString::share(v.strVal);
  return AnsiString(varToUtf8(v));
}

// The caller receives a BSTR to free, whether it is shared with the source or newly made.
BSTR varToBstr(const Variant& src) {
  const Variant& v = variantDeref(src);
  if (v.vt == varOleStr) return bstrShare(v.bstrVal);
  return bstrFromUtf8(varToUtf8(v));
}

namespace {

template <class T>
T checkedNarrow(int64_t value) {
  // Both limits fit in 64 bits for the types used here, so the comparison is exact: 40000 raises
  // for int16_t and -1 raises for uint8_t.
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) rtl::raiseOverflow();
  return static_cast<T>(value);
}

// The converted value, owning its storage.
Variant convertedValue(const Variant& v, VARTYPE type) {
  // Null converts to Null alone. Testing it first keeps the string branches below from turning it
  // into empty text and the varEmpty branch from accepting it.
  if (v.vt == varNull) {
    if (type == varNull) return Variant::null();
    rtl::raiseInvalidVarCast();
  }
  Variant r = Variant::empty();
  switch (type) {
    case varEmpty: return r;
    case varSmallint: r = Variant::fromSmallint(checkedNarrow<int16_t>(varToInt64(v))); break;
    case varInteger: r = Variant::fromInt(varToInt32(v)); break;
    // This kind has no factory function, so the kind and its member are set by hand on r, whose
    // remaining payload bytes are already zero.
    case varShortInt: r.vt = varShortInt; r.cVal = checkedNarrow<int8_t>(varToInt64(v)); break;
    case varByte: r = Variant::fromByte(checkedNarrow<uint8_t>(varToInt64(v))); break;
    case varWord: r.vt = varWord; r.uiVal = checkedNarrow<uint16_t>(varToInt64(v)); break;
    case varLongWord: r.vt = varLongWord; r.ulVal = checkedNarrow<uint32_t>(varToInt64(v)); break;
    case varInt64: r = Variant::fromInt64(varToInt64(v)); break;
    case varSingle: {
      const double d = varToDouble(v);
      // Converting a finite double beyond the float range is undefined, so 1e308 raises before the
      // cast; infinities and NaN pass through.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) rtl::raiseOverflow();
      r = Variant::fromSingle(static_cast<float>(d));
      break;
    }
    case varDouble: r = Variant::fromDouble(varToDouble(v)); break;
    case varCurrency: r = Variant::fromCurrency(varToCurrency(v)); break;
    case varDate: r = Variant::fromDate(coercion::varToDate(v)); break;
    case varBoolean: r = Variant::fromBool(varToBool(v)); break;
    // The adopting constructors take over the reference just obtained, so no extra one is added.
    case varString: r = Variant::adoptString(varToAnsiString(v)); break;
    case varOleStr: r = Variant::adoptWide(varToBstr(v)); break;
    case varDispatch:
      if (v.vt != varDispatch) rtl::raiseInvalidVarCast();
      variantCopy(r, v);
      break;
    default:
      // Remaining kinds are copied when they already match and are not converted. A request for
      // varNull from a value that is not Null also ends here and raises.
      if (type != v.vt) rtl::raiseInvalidVarCast();
      variantCopy(r, v);  // an array to its own kind
      break;
  }
  return r;
}

}  // namespace

void varChangeType(Variant& dst, const Variant& src, VARTYPE type) {
  const Variant& v = variantDeref(src);
  if (v.vt == varValueRef) rtl::raiseInvalidVarCast();  // a reference to no value
  // varVariant asks for the value as it is, so it is copied with its own kind, Null included. A
  // failed conversion raises before dst is cleared and leaves dst unchanged.
  Variant converted = type == varVariant ? Variant::empty() : convertedValue(v, type);
  if (type == varVariant) variantCopy(converted, v);
  // Built apart first: src may be dst itself or live inside it.
  variantClear(dst);
  // The plain copy hands the storage of converted to dst, so converted must not be cleared as
  // well.
  dst = converted;
}

}  // namespace automation
