// The runner's life: items, disposal with outstanding references, termination, saved
// programs, the debugger hooks, and the base runner's own behaviour.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>

#include "script_component/external_proc.h"
#include "script_component/runner_registry.h"
#include "script_component/scripter_routines.h"
#include "script_component/tests/runner_test_support.h"

namespace script_component::testing {
namespace {

using automation::ComPtr;
using automation::DISPATCH_METHOD;
using automation::DISPATCH_PROPERTYGET;
using automation::IDispatch;

// A runner with nothing but the base behaviour.
class BareRunner final : public TScriptRunner {
 public:
  using TScriptRunner::TScriptRunner;
  bool Compile(std::string_view) override { return false; }
  void GetVariableNames(std::vector<std::string>& list) override { list.clear(); }
};

// The result starts as 5 so that the clearing done by the base CallFunction becomes visible. The
// base Evaluate answers 1 whatever text it is given.
TEST(ScriptRunnerBase, SlotsKeepTheirBaseBehaviour) {
  FakeScripter scripter;
  auto* runner = new BareRunner(&scripter, "bare");
  EXPECT_EQ(runner->Name, "bare");
  EXPECT_FALSE(runner->GetDispatch());
  EXPECT_EQ(runner->GetIDOfName("x"), -1);
  EXPECT_EQ(runner->GetSelfName(), "");
  VariantHolder result = num(5);
  runner->CallFunction("x", 0, nullptr, result.get());
  EXPECT_EQ(show(result.get()), "empty");
  runner->Evaluate("anything", result.get());
  EXPECT_EQ(show(result.get()), "int:1");
  std::vector<uint8_t> stream;
  // The unary plus turns each lambda into a plain function pointer. Two lambdas have two different
  // types, and the braced list needs a single one.
  for (auto slot : {+[](TScriptRunner& r, std::vector<uint8_t>& s) { r.WriteProgram(s); },
                    +[](TScriptRunner& r, std::vector<uint8_t>& s) { r.ReadProgram(s); }}) {
    try {
      slot(*runner, stream);
      ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.message(), "Not implemented");
    }
  }
  runner->Dispose();
}

// Item names match without regard to case, so "OBJ" finds the fixture's "obj" and leaves its
// interface alone, yet it is still appended to GlobalItems. "zed" is not global and goes into
// Items only, while a null interface enters neither list. That leaves two entries in each.
TEST_F(RunnerTest, ItemsKeepTheFirstInterfaceAndGlobalItemsEveryAddition) {
  ComPtr<TwiceItem> second = ComPtr<TwiceItem>::adopt(new TwiceItem());
  IDispatch* first = runner->Items[runner->Items.IndexOf("obj")].Disp.get();
  runner->AddItem("OBJ", true, second.get());
  runner->AddItem("zed", false, second.get());
  runner->AddItem("nil", true, nullptr);
  ASSERT_EQ(runner->Items.Count(), 2);
  EXPECT_EQ(runner->Items[0].Name, "obj");
  EXPECT_EQ(runner->Items[0].Disp.get(), first);
  EXPECT_EQ(runner->Items[1].Name, "zed");
  ASSERT_EQ(runner->GlobalItems.size(), 2u);
  EXPECT_EQ(runner->GlobalItems[1].Disp.get(), second.get());

  // Releasing drops the interface but keeps the entry, so the indexes of the other items do not
  // move.
  runner->ReleaseItem("Zed");
  EXPECT_FALSE(runner->Items[1].Disp);

  // SelfWrapper is a plain pointer that is still used after Reset. The reference in `self` keeps
  // the wrapper alive for the list lookup and for detachRunner.
  ComPtr<IDispatch> self = TQzompWrapper::createRunnerWrapper(runner);
  runner->SelfWrapper = static_cast<TQzompWrapper*>(self.get());
  EXPECT_TRUE(WrapperList().contains(runner->SelfWrapper));
  runner->Reset();
  EXPECT_FALSE(WrapperList().contains(runner->SelfWrapper));
  EXPECT_EQ(runner->Items.Count(), 0);
  EXPECT_TRUE(runner->GlobalItems.empty());
  runner->SelfWrapper->detachRunner();
}

TEST(DelphiRunnerLife, DisposeWaitsForTheLastReference) {
  FakeScripter scripter;
  auto* runner = new TDelphiRunner(&scripter, "");
  runner->Compile("var g;\nbegin\n  g := 3;\nend.");
  // This reference is what keeps the runner usable after Dispose. Without it, reading FFreePending
  // below would touch a freed object.
  ComPtr<IDispatch> held = runner->GetDispatch();
  runner->Dispose();
  EXPECT_TRUE(runner->FFreePending);
  // Still alive: the script is reachable through the held interface.
  VariantHolder result;
  // The empty name runs the main block, which sets g to 3, so this call has to come before g is
  // read.
  EXPECT_EQ(automation::dispatchInvokeByName(held.get(), "", DISPATCH_METHOD, nullptr, 0, &result.get(), nullptr),
            automation::S_OK);
  EXPECT_EQ(automation::dispatchInvokeByName(held.get(), "g", DISPATCH_PROPERTYGET, nullptr, 0, &result.get(),
                                             nullptr),
            automation::S_OK);
  EXPECT_EQ(show(result.get()), "int:3");
  void* unknown = nullptr;
  EXPECT_EQ(held->QueryInterface(automation::IID_IUnknown, &unknown), automation::S_OK);
  // The successful QueryInterface added a reference. It is given back here so that `held` is the
  // last one when it is emptied. The refused query below hands out nothing to release.
  static_cast<automation::IUnknown*>(unknown)->Release();
  EXPECT_EQ(held->QueryInterface(automation::IID_NULL, &unknown), automation::E_NOINTERFACE);
  held = {};  // frees the runner (the sanitizer build checks)
}

// The owner's Dispose and the last outside release may meet on two threads: the runner goes
// exactly once (the sanitizer builds see a leak or a second free otherwise).
TEST(DelphiRunnerLife, DisposeAndTheLastReleaseOnTwoThreadsFreeTheRunnerOnce) {
  FakeScripter scripter;
  // Which thread gets there first is up to the scheduler, so many rounds are run to meet different
  // orders.
  for (int round = 0; round < 200; ++round) {
    auto* runner = new TDelphiRunner(&scripter, "");
    // Detaching takes the reference out of its smart pointer, so the other thread's Release is the
    // only one that gives it back.
    IDispatch* held = runner->GetDispatch().detach();
    std::thread other([held] { held->Release(); });
    runner->Dispose();
    // Each round waits for its thread, so no release is still running when the next runner is made
    // or when the scripter goes out of scope.
    other.join();
  }
}

// The fake scripter notes the message before it throws, so the one empty string shows that
// Terminate went through RaiseError. The stop flag must be set even though Terminate ends in an
// exception.
TEST_F(RunnerTest, TerminateStopsTheProgramAndRaisesThroughTheScripter) {
  compile("begin\nend.");
  EXPECT_THROW(runner->Terminate(), rtl::Exception);
  EXPECT_TRUE(runner->Program()->FStopRequested.load());
  EXPECT_EQ(scripter.raised, std::vector<std::string>{""});
}

// Add(1) takes its default of 5 for b and gives 6, and Twice makes that 12. The loaded program
// reaches 12 only if the default value and the call to the item both survive saving.
TEST_F(RunnerTest, SavedProgramRunsLikeItsSource) {
  std::vector<uint8_t> saved;
  try {
    runner->WriteProgram(saved);
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "Script is not parsed");
  }
  compile("var g;\nfunction Add(a: Integer; b: Integer = 5): Integer;\nbegin\n  Result := a + b;\nend;\n"
          "begin\n  g := Twice(Add(1));\nend.");
  runner->WriteProgram(saved);
  ASSERT_FALSE(saved.empty());

  FakeScripter otherScripter;
  auto* loaded = new TDelphiRunner(&otherScripter, "");
  ComPtr<TwiceItem> item = ComPtr<TwiceItem>::adopt(new TwiceItem());
  // The second runner starts without the fixture's item, so it gets one of its own to answer
  // Twice.
  loaded->AddItem("obj", true, item.get());
  loaded->ReadProgram(saved);
  // A program loaded from bytes brings no source text with it.
  EXPECT_TRUE(loaded->FSource.empty());
  VariantHolder result;
  loaded->CallFunction("", 0, nullptr, result.get());
  ComPtr<IDispatch> disp = loaded->GetDispatch();
  EXPECT_EQ(automation::dispatchInvokeByName(disp.get(), "g", DISPATCH_PROPERTYGET, nullptr, 0, &result.get(),
                                             nullptr),
            automation::S_OK);
  EXPECT_EQ(show(result.get()), "int:12");
  // Saving what was loaded gives the same bytes.
  std::vector<uint8_t> again;
  loaded->WriteProgram(again);
  EXPECT_EQ(again, saved);
  // The interface is let go before Dispose, as an outstanding reference would put off the freeing
  // of the runner.
  disp = {};
  loaded->Reset();
  loaded->Dispose();
}

TEST_F(RunnerTest, TruncatedSavedProgramLeavesNoProgram) {
  compile("var g;\nbegin\n  g := 1;\nend.");
  std::vector<uint8_t> saved;
  runner->WriteProgram(saved);
  // The cuts cover an empty stream, one that ends after three bytes, one that ends halfway and one
  // that lacks just its last byte.
  for (size_t cut : {size_t(0), size_t(3), saved.size() / 2, saved.size() - 1}) {
    // Every round compiles a good program first, so the null checks show that a failed read drops
    // the program that was there before.
    compile("begin\nend.");
    const std::vector<uint8_t> part(saved.begin(), saved.begin() + std::ptrdiff_t(cut));
    EXPECT_THROW(runner->ReadProgram(part), std::exception) << cut;
    EXPECT_EQ(runner->Program(), nullptr) << cut;
    EXPECT_EQ(runner->Compiler(), nullptr) << cut;
  }
}

// Counts what the machine tells a debugger.
class CountingHooks final : public script_vm::IDebuggerHooks {
 public:
  void OnStatement(int32_t, int32_t) override { ++statements; }
  // The name arrives as a view, so a string copy is kept that stays valid after the callback
  // returns.
  void OnEnter(int32_t, int32_t, const automation::Variant*, int32_t, std::string_view name) override {
    entered.emplace_back(name);
  }
  void OnLeave(int32_t, int32_t) override {}
  void OnException(const std::exception&) override {}
  int32_t Depth() override { return 0; }
  void SetDepth(int32_t) override {}
  void Break() override {}

  int statements = 0;
  std::vector<std::string> entered;
};

TEST_F(RunnerTest, DebuggerHooksFollowAttachAndDetach) {
  CountingHooks hooks;
  runner->AttachDebugger(&hooks);  // before compiling: the new program gets them
  compile("procedure P;\nbegin\nend;\nbegin\n  P;\n  P;\nend.");
  runMain();
  EXPECT_GT(hooks.statements, 0);
  EXPECT_EQ(hooks.entered, (std::vector<std::string>{"", "P", "P"}));  // the main block first
  // Detaching reaches the program already compiled, not only later ones: its debugging flag goes
  // off, and a second run leaves the statement count as it was.
  runner->DetachDebugger();
  EXPECT_FALSE(runner->Program()->FDebugging);
  const int before = hooks.statements;
  runMain();
  EXPECT_EQ(hooks.statements, before);
}

TEST_F(RunnerTest, RoutinesAndNamesServeSeveralThreadsAtOnce) {
  compile("function Sub(a, b: Integer): Integer;\nbegin\n  Result := a - b;\nend;\nvar g;\nbegin\nend.");
  // The id is looked up before the second thread starts and serves both threads as the value to
  // compare with.
  const automation::DISPID sub = idOf("Sub");
  // Each call computes (seed + i) - i, so a thread must get its own seed back every time, 1000 on
  // one and 7 on the other. A result mixed up between the threads would show as a different
  // number.
  auto work = [&](int32_t seed, int& failures) {
    for (int32_t i = 0; i < 300; ++i) {
      // Alternating names keep the shared name cache changing hands.
      if (idOf(i % 2 ? "Sub" : "g") != (i % 2 ? sub : idOf("g"))) ++failures;
      VariantHolder result;
      if (call(sub, DISPATCH_METHOD, {num(seed + i), num(i)}, result) != automation::S_OK ||
          show(result.get()) != "int:" + std::to_string(seed))
        ++failures;
    }
  };
  // Each thread counts into its own element, and the counts are read only after the join, so the
  // counters need no lock.
  int failures[2] = {0, 0};
  std::thread other(work, 1000, std::ref(failures[0]));
  work(7, failures[1]);
  other.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
}

TEST_F(RunnerTest, AValueCalledAsARoutineReachesTheLibraryExport) {
  const int64_t lib = loadLibrary(EXTERNAL_TEST_LIB);
  ASSERT_NE(lib, 0);
  compile("var p;\nprocedure Go(v);\nbegin\n  p(v);\nend;\nbegin\nend.");
  VariantHolder none;
  // The holder takes over the variant that LoadExternalProc returns and clears it when it is
  // replaced or goes out of scope.
  VariantHolder launcher = VariantHolder::adopt(
      LoadExternalProc(lib, automation::AnsiString("ext_remember"), automation::AnsiString("procedure(V: Integer);")));
  // The launcher is stored in the script's global p, so that p(v) inside Go calls a value and not
  // a declared routine.
  ASSERT_EQ(call(idOf("p"), automation::DISPATCH_PROPERTYPUT, {launcher}, none), automation::S_OK);
  ASSERT_EQ(call(idOf("Go"), DISPATCH_METHOD, {num(41)}, none), automation::S_OK);
  // The library handle is kept as an integer and is cast back to a pointer for dlsym. ext_last
  // then tells which value reached the library.
  auto* last = reinterpret_cast<int32_t (*)()>(dlsym(reinterpret_cast<void*>(static_cast<intptr_t>(lib)), "ext_last"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last(), 41);
  // The test's own hold on the launcher has to end before the unload as well, not only the
  // script's.
  launcher = VariantHolder();
  compile("begin\nend.");  // drops the script's launcher before the library goes
  freeLibrary(lib);
}

// The same runner class must be found by its language name and by its file extension, here given
// without a dot. The name "self" tells the created runner from the base class, which answers with
// an empty string.
TEST(DelphiRunnerRegistration, TheLanguageAndExtensionChooseTheRunner) {
  RegisterDelphiRunner();
  for (auto [valueName, value] : {std::pair{kRunDescription, "delphiscript"}, std::pair{kRunExtension, "PAS"}}) {
    std::optional<TRunnerEntry> entry = FindRunnerEntry(valueName, value);
    ASSERT_TRUE(entry) << value;
    EXPECT_EQ(entry->RunnerClass, &TDelphiRunner::staticClass());
    FakeScripter scripter;
    TScriptRunner* runner = entry->Create(&scripter, "made");
    EXPECT_EQ(runner->Name, "made");
    EXPECT_EQ(runner->GetSelfName(), "self");
    EXPECT_TRUE(runner->InheritsFrom(&TScriptRunner::staticClass()));
    runner->Dispose();
  }
  // Takes back the registration made at the top, so that tests running later do not find it.
  UnregisterRunnerClass(TDelphiRunner::staticClass());
}

}  // namespace
}  // namespace script_component::testing
