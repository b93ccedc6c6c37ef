// Shared ground of the component tests: the engine stopped after each test, script
// values built and shown compactly, and calls in natural argument order.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/variant.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/engine_context.h"
#include "script_component/call_native.h"
#include "script_component/registry.h"
#include "script_component/wrappers.h"

namespace script_component::testing {

using automation::Variant;
using automation::VariantHolder;

inline VariantHolder str(std::string_view s) { return VariantHolder::adopt(Variant::fromString(s)); }
inline VariantHolder wide(std::u16string_view s) { return VariantHolder::adopt(Variant::fromWide(s)); }
inline VariantHolder num(int32_t v) { return VariantHolder::adopt(Variant::fromInt(v)); }
inline VariantHolder real(double v) { return VariantHolder::adopt(Variant::fromDouble(v)); }
inline VariantHolder boolean(bool v) { return VariantHolder::adopt(Variant::fromBool(v)); }
inline VariantHolder ref(VariantHolder& target) { return VariantHolder::adopt(Variant::refTo(&target.get())); }
// A one-dimensional script array [0..n-1].
VariantHolder array(std::initializer_list<VariantHolder> items);

// "int:5", "bool:true", "double:2.5", "str:abc", "wide:abc", "null", "empty", "disp", ...
std::string show(const Variant& v);

// Args in dispatch order (last first), from a natural-order list.
struct Args {
  explicit Args(std::vector<VariantHolder> natural);
  Variant* data() { return values.empty() ? nullptr : &values.front().get(); }
  int32_t count() const { return static_cast<int32_t>(values.size()); }
  std::vector<VariantHolder> values;
};

// Calls the global routine Name through CallNative; the result shown.
std::string callGlobal(std::string_view name, std::vector<VariantHolder> natural = {});

// Invokes a name on a dispatch object; the status, and the result in result.
automation::HRESULT invoke(automation::IDispatch* target, std::string_view name, uint16_t flags,
                           std::vector<VariantHolder> natural, VariantHolder& result,
                           automation::EXCEPINFO* excep = nullptr);
std::string get(automation::IDispatch* target, std::string_view name, std::vector<VariantHolder> natural = {});
automation::HRESULT put(automation::IDispatch* target, std::string_view name, std::vector<VariantHolder> natural);

// Whether the variant conversions of the automation layer are in (they arrive separately).
bool conversionsAvailable();

// Each test starts with a fresh engine: the stop after it takes every registration.
class RegistryTest : public ::testing::Test {
 protected:
  void TearDown() override;
};

}  // namespace script_component::testing
