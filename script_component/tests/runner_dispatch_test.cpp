// The Pascal runner as an automation object: member numbers, routines, variables, items
// and constants.
#include <gtest/gtest.h>

#include "script_component/tests/runner_test_support.h"

namespace script_component::testing {
namespace {

using automation::DISPATCH_METHOD;
using automation::DISPATCH_PROPERTYGET;
using automation::DISPATCH_PROPERTYPUT;
using automation::DISPID;
using automation::HRESULT;

// Sub subtracts so that swapped arguments would show, and Add has a default to fill. TM.B and
// TForm1.C carry different prefixes for the lookup through a module's name and through its class
// name. Twice is not declared here: it comes from the item added to the runner.
constexpr const char* kScript = R"(const K = 42; Greeting = 'hi';
var arr: array[1..3] of Integer;
var g;
function Sub(a, b: Integer): Integer;
begin
  Result := a - b;
end;
function Add(a: Integer; b: Integer = 5): Integer;
var local;
begin
  Result := a + b;
end;
procedure TM.B;
begin
  g := 'TM.B';
end;
procedure TForm1.C;
begin
end;
begin
  arr[1] := 10;
  arr[2] := 20;
  arr[3] := 30;
  g := Twice(21);
end.)";

class RunnerDispatchTest : public RunnerTest {
 protected:
  // Compiles only; tests that need arr or g filled call runMain themselves.
  void SetUp() override { compile(kScript); }
  // Routines and variables are numbered by their place in the identifier table plus one, which
  // keeps 0 free as a number without a member.
  DISPID entryId(std::string_view name) { return runner->Compiler()->Idents().IndexOf(name) + 1; }
};

TEST_F(RunnerDispatchTest, RoutinesTakeArgumentsLastFirstAndCheckTheirCount) {
  struct Case {
    const char* routine;
    std::vector<int32_t> args;  // natural order
    HRESULT status;
    const char* result;
  };
  // Sub with 10 and 3 must give 7; -7 would mean that the arguments arrived swapped. Add with 1
  // alone gives 1 + 5 = 6, but the default of b does not make a optional. A wrong count leaves the
  // result empty.
  const Case cases[] = {
      {"Sub", {10, 3}, automation::S_OK, "int:7"},
      {"Sub", {10}, automation::DISP_E_BADPARAMCOUNT, "empty"},
      {"Sub", {10, 3, 1}, automation::DISP_E_BADPARAMCOUNT, "empty"},
      {"Add", {1, 2}, automation::S_OK, "int:3"},
      {"Add", {1}, automation::S_OK, "int:6"},  // the default fills b
      {"Add", {}, automation::DISP_E_BADPARAMCOUNT, "empty"},
  };
  for (const Case& c : cases) {
    std::vector<VariantHolder> args;
    for (int32_t v : c.args) args.push_back(num(v));
    VariantHolder result;
    EXPECT_EQ(call(idOf(c.routine), DISPATCH_METHOD, std::move(args), result), c.status) << c.routine;
    EXPECT_EQ(show(result.get()), c.result) << c.routine << " with " << c.args.size();
  }
}

TEST_F(RunnerDispatchTest, BaseCallFunctionRunsTheMainBlockAndRoutines) {
  runMain();
  EXPECT_EQ(global("g"), "int:42");  // through the item's Twice
  Args args({num(9), num(4)});
  VariantHolder result;
  runner->CallFunction("Sub", args.count(), args.data(), result.get());
  EXPECT_EQ(show(result.get()), "int:5");
  // Every level entered by the main block and by Sub must have been left again.
  EXPECT_EQ(runner->CallDepth.load(), 0);
}

TEST_F(RunnerDispatchTest, PropertyReadIndexesAndPropertyWriteReplaces) {
  runMain();
  VariantHolder element;
  EXPECT_EQ(call(idOf("arr"), DISPATCH_PROPERTYGET, {num(2)}, element), automation::S_OK);
  EXPECT_EQ(show(element.get()), "int:20");

  VariantHolder none;
  EXPECT_EQ(call(idOf("g"), DISPATCH_PROPERTYPUT, {str("new")}, none), automation::S_OK);
  EXPECT_EQ(global("g"), "str:new");

  // Indices in source order, the value last.
  EXPECT_EQ(call(idOf("arr"), DISPATCH_PROPERTYPUT, {num(3), num(99)}, none), automation::S_OK);
  EXPECT_EQ(call(idOf("arr"), DISPATCH_PROPERTYGET, {num(3)}, element), automation::S_OK);
  EXPECT_EQ(show(element.get()), "int:99");

  // A property read of a routine runs it.
  EXPECT_EQ(call(idOf("TM.B"), DISPATCH_PROPERTYGET, {}, none), automation::S_OK);
  EXPECT_EQ(global("g"), "str:TM.B");
}

TEST_F(RunnerDispatchTest, UnsupportedFlagsAndNumbersAreNotMembers) {
  VariantHolder result;
  // A variable cannot be called and a routine cannot be assigned, so both count as missing
  // members. A write to g without a value is different: the member exists, but the argument count
  // is wrong.
  EXPECT_EQ(call(idOf("g"), DISPATCH_METHOD, {}, result), automation::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(idOf("Sub"), DISPATCH_PROPERTYPUT, {num(1)}, result), automation::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(idOf("g"), DISPATCH_PROPERTYPUT, {}, result), automation::DISP_E_BADPARAMCOUNT);
  // None of these numbers belongs to anything in this program, though -5 is negative like the
  // number of an item; they must be refused, not used as an index.
  EXPECT_EQ(call(0, DISPATCH_PROPERTYGET, {}, result), automation::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(-5, DISPATCH_PROPERTYGET, {}, result), automation::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(64000, DISPATCH_PROPERTYGET, {}, result), automation::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(65003, DISPATCH_PROPERTYGET, {}, result), automation::DISP_E_MEMBERNOTFOUND);
}

TEST_F(RunnerDispatchTest, ItemsAndConstantsHaveTheirOwnNumbers) {
  HRESULT status = 0;
  // Item 0 has the number -1, which idOf also gives for an unknown name, so only the status tells
  // the two apart.
  EXPECT_EQ(idOf("OBJ", &status), -1);  // item 0
  EXPECT_EQ(status, automation::S_OK);
  VariantHolder item;
  EXPECT_EQ(call(-1, DISPATCH_PROPERTYGET, {}, item), automation::S_OK);
  EXPECT_EQ(show(item.get()), "disp");
  // An item can be read but not replaced by a script value.
  EXPECT_EQ(call(-1, DISPATCH_PROPERTYPUT, {num(1)}, item), automation::DISP_E_MEMBERNOTFOUND);

  const DISPID k = idOf("k");
  EXPECT_GE(k, TDelphiRunner::kConstantBase);
  VariantHolder value;
  EXPECT_EQ(call(k, DISPATCH_PROPERTYGET, {}, value), automation::S_OK);
  EXPECT_EQ(show(value.get()), "int:42");
  EXPECT_EQ(call(idOf("Greeting"), DISPATCH_PROPERTYGET, {}, value), automation::S_OK);
  EXPECT_EQ(show(value.get()), "wide:hi");  // as an automation value
}

TEST_F(RunnerDispatchTest, NamesAreLookedUpInOrderWithModuleMethods) {
  vcl::TComponent module(nullptr);
  module.SetName("M");
  runner->Module = &module;
  scripter.moduleClassName = "TForm1";
  // A bare name is found directly when the program declares it, as with sub. B is found because
  // the module is named M, which leads to TM.B, and C because the scripter's module class is
  // TForm1, which leads to TForm1.C.
  EXPECT_EQ(idOf("sub"), entryId("Sub"));
  EXPECT_EQ(idOf("B"), entryId("TM.B"));
  EXPECT_EQ(idOf("C"), entryId("TForm1.C"));
  HRESULT status = 0;
  EXPECT_EQ(idOf("Nowhere", &status), -1);
  EXPECT_EQ(status, automation::DISP_E_UNKNOWNNAME);

  // Named-argument names get -1.
  const char16_t* names[] = {u"Sub", u"a", u"b"};
  // Starts from zeros, so the -1 for both argument names must really have been written.
  DISPID ids[3] = {0, 0, 0};
  EXPECT_EQ(runner->GetIDsOfNames(automation::IID_NULL, names, 3, 0, ids), automation::S_OK);
  EXPECT_EQ(ids[0], entryId("Sub"));
  EXPECT_EQ(ids[1], -1);
  EXPECT_EQ(ids[2], -1);
  // The module lives on this test's stack, so the runner must let go of it before it is destroyed.
  runner->Module = nullptr;
}

TEST_F(RunnerDispatchTest, TheNameCacheIsExactAndResetByANewProgram) {
  vcl::TComponent module(nullptr);
  module.SetName("M");
  runner->Module = &module;
  // Puts B into the cache while the module still leads to TM.B. Once the module is gone a fresh
  // search fails, as the lower-case b shows, so the later answer for B can only come from the
  // cache, which compares spelling exactly.
  const DISPID b = idOf("B");
  runner->Module = nullptr;
  EXPECT_EQ(idOf("B"), b);   // the cache answers, without a search
  EXPECT_EQ(idOf("b"), -1);  // another spelling searches again

  const DISPID before = idOf("g");
  // Three variables now stand before g, so its number changes; a cache kept from the old program
  // would still give the former one. B was cached too and must be forgotten.
  compile("var a1, a2, a3, g;\nbegin\nend.");
  const DISPID after = idOf("g");
  EXPECT_NE(after, before);
  EXPECT_EQ(after, entryId("g"));
  EXPECT_EQ(idOf("B"), -1);
}

TEST_F(RunnerDispatchTest, VariableNamesLeaveOutFunctionResults) {
  // The old entry must vanish, as the list is replaced and not extended. Names come sorted without
  // regard to case, parameters and locals carry their routine's name, and the results of Sub and
  // Add are missing.
  std::vector<std::string> names{"stale"};
  runner->GetVariableNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Add.a", "Add.b", "Add.local", "arr", "g", "Sub.a", "Sub.b"}));
}

TEST_F(RunnerDispatchTest, EvaluateSeesVariablesRoutinesAndItems) {
  runMain();
  struct Case {
    const char* text;
    const char* value;
  };
  // The main block leaves g at Twice(21) = 42, from which 43 and 40 follow; K is 42 as well, so
  // Twice gives 84.
  const Case cases[] = {{"", "empty"}, {"g + 1", "int:43"}, {"Sub(g, 2)", "int:40"}, {"Twice(K)", "int:84"}, {"Greeting", "wide:hi"}};
  for (const Case& c : cases) {
    // Starts at -1, so that the empty text must clear the result and not merely leave it alone.
    VariantHolder result = num(-1);
    runner->Evaluate(c.text, result.get());
    EXPECT_EQ(show(result.get()), c.value) << c.text;
  }
}

}  // namespace
}  // namespace script_component::testing
