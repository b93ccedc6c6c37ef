// The built-ins as scripts reach them: by name through the runner's own wrapper.
#include "platform/automation/bstr.h"
#include "script_component/runner_link.h"
#include "script_component/tests/builtins_test_support.h"

namespace script_component {
namespace {

using namespace testing;
using namespace automation;

// The least a wrapper needs from a runner: there is no module, and the index -1 says that no name
// is a user variable, so names are left to the built-ins of the test runner class.
class TestRunner final : public IScriptRunnerLink {
 public:
  const vcl::TClass* RunnerClass() const override { return &testRunnerClass(); }
  int GetUserVarIndex(std::string_view) override { return -1; }
  void GetUserVar(int, Variant&) override {}
  HRESULT SetUserVar(int, const Variant&) override { return DISP_E_MEMBERNOTFOUND; }
  std::string ModuleClassName() const override { return ""; }
  const vcl::TClass* ModuleClass() const override { return nullptr; }
};

TEST_F(BuiltinsTest, RunnerWrapperCallsBuiltinsWithReferencesAndReportsTheirErrors) {
  TestRunner runner;
  ComPtr<IDispatch> own = TQzompWrapper::createRunnerWrapper(&runner);
  // The name is found without regard to case, and a start index of 0 works like 1.
  EXPECT_EQ(get(own.get(), "copy", {str("abc"), num(0), num(2)}), "str:ab");
  // True is stored as -1 in a Variant; 255 is its low byte.
  EXPECT_EQ(get(own.get(), "ORD", {boolean(true)}), "int:255");

  VariantHolder s = str("abcdef");
  VariantHolder result;
  // Two characters from position 2 go, "bc", and the shortened string comes back through the
  // reference.
  ASSERT_EQ(invoke(own.get(), "Delete", DISPATCH_METHOD, {ref(s), num(2), num(2)}, result), S_OK);
  EXPECT_EQ(show(s.get()), "str:adef");

  TempDir dir;
  VariantHolder f;
  ASSERT_EQ(invoke(own.get(), "AssignFile", DISPATCH_METHOD, {ref(f), str(dir.file("x.txt"))}, result), S_OK);
  EXPECT_EQ(f->vt, varUnknown);
  EXCEPINFO excep{};
  // AssignFile did not create the file, so Reset fails. The exception crosses the dispatch call as
  // DISP_E_EXCEPTION, with its class name as the source and its message as the description.
  EXPECT_EQ(invoke(own.get(), "Reset", DISPATCH_METHOD, {ref(f)}, result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(bstrToUtf8(excep.bstrSource), "EInOutError");
  EXPECT_EQ(bstrToUtf8(excep.bstrDescription), "Ошибка ввода/вывода 2");
  clearExcepInfo(excep);
}

}  // namespace
}  // namespace script_component
