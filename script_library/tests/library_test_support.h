// Shared ground of the library tests: sysutils_imp started for each test and stopped after
// it, and calls of its routines through the registry as the machine makes them.
#pragma once

#include <gtest/gtest.h>

#include "script_component/tests/test_support.h"
#include "script_library/sysutils_imp.h"

namespace script_library::testing {

using namespace script_component::testing;
using automation::Variant;
using automation::VariantHolder;

class SysutilsTest : public ::testing::Test {
 protected:
  void SetUp() override { sysutils_imp().start(); }
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }
  // The message of the exception that calling name raises, or "no exception".
  static std::string errorOf(std::string_view name, std::vector<VariantHolder> natural) {
    try {
      callGlobal(name, std::move(natural));
    } catch (const rtl::Exception& e) {
      return std::string(e.className()) + ": " + e.message();
    }
    return "no exception";
  }
  static VariantHolder wrapperFrom(std::string_view creator) {
    const script_component::TMethodInfo* info = script_component::FindMethod(nullptr, creator);
    VariantHolder result;
    if (info) script_component::CallNative({}, *info, 0, nullptr, result.get());
    return result;
  }
};

}  // namespace script_library::testing
