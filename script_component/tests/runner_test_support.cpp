/*
 * Builds the runner each test works on and turns the automation calling convention into short
 * helpers. A test normally calls recordErrors, then compile, then runMain or call, and afterwards
 * reads `errors` or a global. Names go through idOf to an id, and call packs the arguments for
 * Invoke. The runner keeps a pointer to the fixture's scripter, so it is disposed in the
 * destructor while that member still exists.
 */
#include "script_component/tests/runner_test_support.h"

namespace script_component::testing {

using automation::DISPID;
using automation::HRESULT;

HRESULT TwiceItem::GetIDsOfNames(const automation::IID&, const char16_t* const* names, uint32_t,
                                 automation::LCID, DISPID* ids) {
  // Only the first name is looked at, and its case must match. On failure `ids` is left untouched.
  if (automation::utf16ToUtf8(names[0]) != "Twice") return automation::DISP_E_UNKNOWNNAME;
  ids[0] = 1;
  return automation::S_OK;
}

HRESULT TwiceItem::Invoke(DISPID member, const automation::IID&, automation::LCID, uint16_t,
                          automation::DISPPARAMS* params, automation::Variant* result, automation::EXCEPINFO*,
                          uint32_t*) {
  if (member != 1) return automation::DISP_E_MEMBERNOTFOUND;
  if (params->cArgs != 1) return automation::DISP_E_BADPARAMCOUNT;
  // A caller that drops the result may pass null. Otherwise the old value is cleared before it is
  // overwritten, and the argument is dereferenced because it may come by reference.
  if (result) {
    variantClear(*result);
    *result = automation::Variant::fromInt(2 * variantDeref(params->rgvarg[0]).asInt());
  }
  return automation::S_OK;
}

RunnerTest::RunnerTest() : runner(new TDelphiRunner(&scripter, "")) {
  // Adopting takes over the reference that comes with the new object. The local one ends with this
  // constructor, and from then on the item lives through the runner's entry.
  automation::ComPtr<TwiceItem> item = automation::ComPtr<TwiceItem>::adopt(new TwiceItem());
  runner->AddItem("obj", true, item.get());
}

RunnerTest::~RunnerTest() {
  runner->Reset();
  runner->Dispose();
}

// A failed assertion here marks the test as failed but only returns from this helper, so the
// calling test still runs its next lines.
void RunnerTest::compile(const std::string& source) {
  try {
    ASSERT_TRUE(runner->Compile(source));
  } catch (const std::exception& e) {
    FAIL() << "compile failed: " << e.what();
  }
}

void RunnerTest::recordErrors(bool handled) {
  // The answer is captured by value, so each later call of recordErrors installs a new handler
  // with its own. The texts are copied out of the record, which belongs to the runner.
  runner->OnError = [this, handled](TScriptRunner* sender, const automation::EXCEPINFO& info, int32_t charNo,
                                    int32_t lineNo, bool& h) {
    EXPECT_EQ(sender, runner);
    errors.push_back({automation::bstrToUtf8(info.bstrSource), automation::bstrToUtf8(info.bstrDescription),
                      charNo, lineNo});
    h = handled;
  };
}

DISPID RunnerTest::idOf(std::string_view name, HRESULT* status) {
  // The array below points into this string, so it has to live until the lookup returns.
  const std::u16string wide = automation::utf8ToUtf16(name);
  const char16_t* names[] = {wide.c_str()};
  DISPID id = 0;
  const HRESULT hr = runner->GetIDsOfNames(automation::IID_NULL, names, 1, 0, &id);
  if (status) *status = hr;
  return id;
}

HRESULT RunnerTest::call(DISPID member, uint16_t flags, std::vector<VariantHolder> natural, VariantHolder& result,
                         automation::EXCEPINFO* excep) {
  // Automation expects the last argument first in DISPPARAMS, while tests pass them in natural
  // order.
  Args args(std::move(natural));
  std::vector<DISPID> named;
  // By the rules of IDispatch, the new value of a property put must be marked as a named argument
  // with DISPID_PROPERTYPUT.
  if (flags & (automation::DISPATCH_PROPERTYPUT | automation::DISPATCH_PROPERTYPUTREF))
    named.push_back(automation::DISPID_PROPERTYPUT);
  automation::DISPPARAMS params{args.data(), named.empty() ? nullptr : named.data(), uint32_t(args.count()),
                                uint32_t(named.size())};
  return runner->Invoke(member, automation::IID_NULL, 0, flags, &params, &result.get(), excep, nullptr);
}

void RunnerTest::runMain() {
  VariantHolder result;
  // The empty name stands for the main block.
  runner->CallFunction("", 0, nullptr, result.get());
}

std::string RunnerTest::global(std::string_view name) {
  VariantHolder value;
  EXPECT_EQ(call(idOf(name), automation::DISPATCH_PROPERTYGET, {}, value), automation::S_OK) << name;
  return show(value.get());
}

}  // namespace script_component::testing
