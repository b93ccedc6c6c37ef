// The value classes and number coercions that the variant operations share (internal).
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"

namespace automation::coercion {

// How an operation sees a value's kind.
enum class ValueClass : uint8_t {
  Empty,
  Null,
  Int,       // small integer, integer, short integer, byte, word: fits 32 bits
  Int64,     // 64-bit integer, long word
  Float,     // single, double
  Currency,
  Date,
  String,    // 8-bit or wide
  Bool,
  Other,     // dispatch, error, unknown, arrays, references: no arithmetic
};

ValueClass classify(VARTYPE vt) noexcept;
inline ValueClass classify(const Variant& v) noexcept { return classify(v.vt); }

// The exact value of a value of class Int, Int64 or Bool.
int64_t ordinalValue(const Variant& v) noexcept;

// Double to a whole number, half to even; outside the 64-bit range raises the overflow error.
int64_t roundToInt64(double value);
// Double to a currency scaled by 10000, half to even, range-checked.
int64_t doubleToCurrency(double value);
// The currency's whole value, half to even.
int64_t currencyToInt64(int64_t scaled) noexcept;

// A date-time: text is read as a number or as date-time text; other kinds as varToDouble.
double varToDate(const Variant& v);

// The floating-point failures, with the catalogue's messages.
[[noreturn]] void raiseZeroDivide();
[[noreturn]] void raiseInvalidFloatOp();

}  // namespace automation::coercion
