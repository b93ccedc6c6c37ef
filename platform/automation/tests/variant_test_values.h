// Test values written as short specs ("i:7", "w:abc", "N") and outcomes described as text.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"

namespace automation::testing {

// Kind letter, a colon and the value: E empty, N null, s small integer, i integer, l int64,
// y byte, f single, d double, c currency, t date-time, a 8-bit string, w wide string,
// B Boolean (1 or 0), D a nil dispatch interface.
inline VariantHolder value(std::string_view spec) {
  const char kind = spec.empty() ? 'E' : spec[0];
  const std::string text(spec.size() > 2 ? spec.substr(2) : std::string_view());
  const double number = text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
  const long long whole = std::strtoll(text.c_str(), nullptr, 10);
  switch (kind) {
    case 'N': return VariantHolder::adopt(Variant::null());
    case 's': return VariantHolder::adopt(Variant::fromSmallint(static_cast<int16_t>(whole)));
    case 'i': return VariantHolder::adopt(Variant::fromInt(static_cast<int32_t>(whole)));
    case 'l': return VariantHolder::adopt(Variant::fromInt64(whole));
    case 'y': return VariantHolder::adopt(Variant::fromByte(static_cast<uint8_t>(whole)));
    case 'f': return VariantHolder::adopt(Variant::fromSingle(static_cast<float>(number)));
    case 'd': return VariantHolder::adopt(Variant::fromDouble(number));
    case 'c': return VariantHolder::adopt(Variant::fromCurrency(static_cast<int64_t>(number * kCurrencyScale)));
    case 't': return VariantHolder::adopt(Variant::fromDate(number));
    case 'a': return VariantHolder::adopt(Variant::fromString(text));
    case 'w': return VariantHolder::adopt(Variant::fromUtf8AsWide(text));
    case 'B': return VariantHolder::adopt(Variant::fromBool(number != 0));
    case 'D': return VariantHolder::adopt(Variant::fromDispatch(nullptr));
    default: return VariantHolder();
  }
}

// "kind:text" of a value, for example "3:14" or "8:abc".
inline std::string describe(const Variant& v) { return std::to_string(v.vt) + ":" + varToUtf8(v); }

// Runs f and describes its outcome: what it yields, or "ClassName: message".
template <class F>
std::string outcome(F&& f) {
  try {
    return f();
  } catch (const rtl::Exception& e) {
    return std::string(e.className()) + ": " + e.message();
  }
}

}  // namespace automation::testing
