/*
 * Builds script values, calls routines and members with them, and turns results into short texts
 * that a test can compare. Arguments come in natural order and pass through Args, which reverses
 * them for dispatch. get and put both go through invoke, which looks the member up by name;
 * callGlobal does without a dispatch object and calls the registered routine directly.
 */
#include "script_component/tests/test_support.h"

#include <algorithm>
#include <cstdio>

#include "platform/automation/bstr.h"
#include "platform/automation/safe_array.h"

namespace script_component::testing {

using namespace automation;

VariantHolder array(std::initializer_list<VariantHolder> items) {
  // Lower bound 0, so an element's index is its place in the list. Each value is copied, and the
  // holder returned takes over the array.
  SafeArrayBound bound{static_cast<uint32_t>(items.size()), 0};
  SafeArray* a = safeArrayCreate(varVariant, std::span<const SafeArrayBound>(&bound, 1));
  uint32_t i = 0;
  for (const VariantHolder& item : items) variantCopy(a->pvData[i++], item.get());
  return VariantHolder::adopt(Variant::adoptArray(a));
}

std::string show(const Variant& given) {
  // A reference is followed first, so a variable passed by reference shows as its content.
  const Variant& v = variantDeref(given);
  char buffer[64];
  switch (v.vt) {
    case varEmpty: return "empty";
    case varNull: return "null";
    case varInteger: return "int:" + std::to_string(v.lVal);
    case varInt64: return "int64:" + std::to_string(v.llVal);
    case varBoolean: return v.boolVal ? "bool:true" : "bool:false";
    case varDouble:
      std::snprintf(buffer, sizeof buffer, "double:%g", v.dblVal);
      return buffer;
    case varCurrency: return "cy:" + std::to_string(v.cyVal);
    case varString: return "str:" + std::string(AnsiString::share(v.strVal).view());
    case varOleStr: return "wide:" + bstrToUtf8(v.bstrVal);
    case varDispatch: return v.pdispVal ? "disp" : "disp:nil";
    default: return "kind:" + std::to_string(v.vt);
  }
}

Args::Args(std::vector<VariantHolder> natural) : values(std::move(natural)) {
  std::reverse(values.begin(), values.end());
}

std::string callGlobal(std::string_view name, std::vector<VariantHolder> natural) {
  const TMethodInfo* info = FindMethod(nullptr, name);
  if (!info) return "not registered";
  Args args(std::move(natural));
  VariantHolder result;
  CallNative(TSelfRef{}, *info, args.count(), args.data(), result.get());
  return show(result.get());
}

HRESULT invoke(IDispatch* target, std::string_view name, uint16_t flags, std::vector<VariantHolder> natural,
               VariantHolder& result, EXCEPINFO* excep) {
  Args args(std::move(natural));
  return dispatchInvokeByName(target, name, flags, args.data(), static_cast<uint32_t>(args.count()),
                              &result.get(), excep);
}

std::string get(IDispatch* target, std::string_view name, std::vector<VariantHolder> natural) {
  VariantHolder result;
  // Both flags together let one helper read properties and call functions. A failed call gives its
  // status in eight hex digits, such as hr:80020006 for an unknown name, in place of a value.
  HRESULT hr = invoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(natural), result);
  if (hr != S_OK) {
    char text[32];
    std::snprintf(text, sizeof text, "hr:%08X", static_cast<uint32_t>(hr));
    return text;
  }
  return show(result.get());
}

HRESULT put(IDispatch* target, std::string_view name, std::vector<VariantHolder> natural) {
  VariantHolder result;
  // The new value is the last in natural order, after any indexes, and so becomes the first
  // argument once reversed.
  return invoke(target, name, DISPATCH_PROPERTYPUT, std::move(natural), result);
}

bool conversionsAvailable() {
  try {
    return varToInt32(Variant::fromDouble(2.0)) == 2;
  } catch (const std::exception&) {
    return false;
  }
}

void RegistryTest::TearDown() { rtl::stopEngine(); }

}  // namespace script_component::testing
