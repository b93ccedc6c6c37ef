// Shared ground of the runner tests: a scripter double, an item that answers one method,
// and a runner made, compiled and disposed per test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/bstr.h"
#include "script_component/delphi_runner.h"
#include "script_component/tests/test_support.h"

namespace script_component::testing {

// Records what the runner asks of its scripter.
class FakeScripter final : public IScripterServices {
 public:
  bool UseExceptions() override { return useExceptions; }
  void RaiseError(std::string_view message) override {
    raised.emplace_back(message);
    throw rtl::Exception(std::string(message));
  }
  void LoadUnit(std::string_view unitName) override { loaded.emplace_back(unitName); }
  void UnloadUnit(std::string_view unitName) override { unloaded.emplace_back(unitName); }
  std::string ModuleClassName() const override { return moduleClassName; }
  const vcl::TClass* ModuleClass() const override { return nullptr; }
  bool HasUserVars() const override { return false; }
  int GetUserVarIndex(std::string_view) override { return -1; }
  void GetUserVar(int, automation::Variant& value) override { variantClear(value); }
  automation::HRESULT SetUserVar(int, const automation::Variant&) override {
    return automation::DISP_E_MEMBERNOTFOUND;
  }

  bool useExceptions = false;
  std::string moduleClassName;
  std::vector<std::string> raised, loaded, unloaded;
};

// "Twice(x)" gives 2 * x; anything else is unknown.
class TwiceItem final : public automation::DispatchBase {
 public:
  automation::HRESULT GetIDsOfNames(const automation::IID&, const char16_t* const* names, uint32_t,
                                    automation::LCID, automation::DISPID* ids) override;
  automation::HRESULT Invoke(automation::DISPID member, const automation::IID&, automation::LCID, uint16_t,
                             automation::DISPPARAMS* params, automation::Variant* result,
                             automation::EXCEPINFO*, uint32_t*) override;
};

// One OnError call as the runner made it (0-based position).
struct ReportedError {
  std::string source, description;
  int32_t charNo = 0, lineNo = 0;
};

class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest();
  ~RunnerTest() override;

  // Compiles source; the test fails when compiling raises.
  void compile(const std::string& source);
  // Routes OnError into `errors`, answering Handled with handled.
  void recordErrors(bool handled);
  automation::DISPID idOf(std::string_view name, automation::HRESULT* status = nullptr);
  // Invokes member with natural-order arguments; the status, the result in result.
  automation::HRESULT call(automation::DISPID member, uint16_t flags, std::vector<VariantHolder> natural,
                           VariantHolder& result, automation::EXCEPINFO* excep = nullptr);
  // Runs the main block through the base CallFunction.
  void runMain();
  // The global's value as show() writes it.
  std::string global(std::string_view name);

  FakeScripter scripter;
  TDelphiRunner* runner;
  std::vector<ReportedError> errors;
};

}  // namespace script_component::testing
