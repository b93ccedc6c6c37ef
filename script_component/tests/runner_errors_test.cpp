// How the Pascal runner reports compile and run-time errors: HandleError, OnError,
// UseExceptions and "Compile before run".
#include <gtest/gtest.h>

#include <thread>

#include "script_component/tests/runner_test_support.h"
#include "script_vm/vm_errors.h"

namespace script_component::testing {
namespace {

using automation::DISPATCH_METHOD;

constexpr const char* kBadSyntax = "var x;\nbegin\n  x := ;\nend.";

TEST_F(RunnerTest, CompileErrorReachesHandleErrorWithZeroBasedPosition) {
  recordErrors(false);
  EXPECT_THROW(runner->Compile(kBadSyntax), script_vm::ECompilerError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].description, "Expression expected but ; found");
  EXPECT_EQ(errors[0].lineNo, 2);
  EXPECT_EQ(errors[0].charNo, 8);
  EXPECT_EQ(runner->ErrorLine, 2);
  EXPECT_EQ(runner->ErrorPos, 8);
  EXPECT_EQ(runner->ErrorText, "Expression expected but ; found");
  EXPECT_EQ(runner->Program(), nullptr);
  VariantHolder result;
  automation::EXCEPINFO info{};
  // With no program left after the failed compile, a call by id must fail too, and the record it
  // fills holds strings that have to be cleared afterwards.
  EXPECT_EQ(call(1, DISPATCH_METHOD, {}, result, &info), automation::DISP_E_EXCEPTION);
  automation::clearExcepInfo(info);
}

// Answering Handled does not make Compile return normally. It only changes what leaves it, from
// ECompilerError to EAbort, and OnError is still called once.
TEST_F(RunnerTest, HandledCompileErrorEndsSilently) {
  recordErrors(true);
  EXPECT_THROW(runner->Compile(kBadSyntax), rtl::EAbort);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RunnerTest, RunTimeErrorsReachOnErrorWithTheirPosition) {
  // An error inside the machine ends the run; a failed call by name goes on when handled.
  struct Case {
    const char* statement;
    bool handled;
    const char* description;
    int32_t charNo;
    const char* after;
  };
  const Case cases[] = {
      {"i := 10 div i;", false, "Деление на ноль", 15, "empty"},
      {"i := 10 div i;", true, "Деление на ноль", 15, "empty"},
      {"Nowhere(i);", false, "Undeclared identifier: Nowhere", 12, "empty"},
      {"Nowhere(i);", true, "Undeclared identifier: Nowhere", 12, "int:1"},
  };
  for (const Case& c : cases) {
    errors.clear();
    recordErrors(c.handled);
    // The statement under test lands on the fourth line, so its zero-based line is 3. In "  i :=
    // 10 div i;" the last operand is at column 14, and the expected character is 15, just behind
    // it.
    compile(std::string("var i, after;\nbegin\n  i := 0;\n  ") + c.statement + "\n  after := 1;\nend.");
    runMain();
    ASSERT_EQ(errors.size(), 1u) << c.statement;
    EXPECT_EQ(errors[0].description, c.description);
    EXPECT_EQ(errors[0].lineNo, 3) << c.statement;
    EXPECT_EQ(errors[0].charNo, c.charNo) << c.statement;
    EXPECT_EQ(global("after"), c.after) << c.statement << " handled " << c.handled;
    // The stop flag follows the Handled answer alone. A handled division by zero therefore leaves
    // it clear although the run has ended and `after` stays empty.
    EXPECT_EQ(runner->Program()->FStopRequested.load(), !c.handled);
  }
}

// On the library's thread and on any other, a run's error is placed at its statement.
TEST_F(RunnerTest, RunTimeErrorsArePlacedOnEveryThread) {
  recordErrors(false);
  compile("var i;\nbegin\n  i := 0;\n  i := 10 div i;\nend.");
  for (bool otherThread : {true, false}) {
    errors.clear();
    // The join comes before the checks because OnError fills `errors` on the thread that runs the
    // program, and the vector has no lock.
    if (otherThread) std::thread([this] { runMain(); }).join();
    else runMain();
    ASSERT_EQ(errors.size(), 1u) << otherThread;
    EXPECT_EQ(errors[0].lineNo, 3) << otherThread;
    EXPECT_EQ(errors[0].charNo, 15) << otherThread;
  }
}

// The division by zero happens inside Fail, called directly with d = 0. The routine's name must
// show up as the source both in the caller's record and in what OnError received.
TEST_F(RunnerTest, ErrorInARoutineNamesTheRoutineAsSource) {
  recordErrors(false);
  compile("function Fail(d): Integer;\nbegin\n  Result := 1 div d;\nend;\nbegin\nend.");
  VariantHolder result;
  automation::EXCEPINFO info{};
  EXPECT_EQ(call(idOf("Fail"), DISPATCH_METHOD, {num(0)}, result, &info), automation::DISP_E_EXCEPTION);
  EXPECT_EQ(automation::bstrToUtf8(info.bstrSource), "Fail");
  EXPECT_EQ(info.scode, automation::DISP_E_EXCEPTION);
  automation::clearExcepInfo(info);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].source, "Fail");
  EXPECT_EQ(errors[0].lineNo, 2);
}

// With this switch the original EDivByZero passes through the runner to the caller, and OnError is
// not called.
TEST_F(RunnerTest, WithUseExceptionsTheErrorLeavesInvoke) {
  scripter.useExceptions = true;
  recordErrors(false);
  compile("var i;\nbegin\n  i := 0;\n  i := 1 div i;\nend.");
  EXPECT_THROW(runMain(), rtl::EDivByZero);
  EXPECT_TRUE(errors.empty());
}

// The missing program is reported in three ways: through the record and OnError when a record is
// given, by status alone without one, and as an exception when the scripter uses exceptions, even
// if there is no record.
TEST_F(RunnerTest, InvokeBeforeCompileIsCompileBeforeRun) {
  recordErrors(false);
  VariantHolder result;
  automation::EXCEPINFO info{};
  EXPECT_EQ(call(1, DISPATCH_METHOD, {}, result, &info), automation::DISP_E_EXCEPTION);
  EXPECT_EQ(automation::bstrToUtf8(info.bstrDescription), "Compile before run");
  EXPECT_EQ(automation::bstrToUtf8(info.bstrSource), "");
  automation::clearExcepInfo(info);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].description, "Compile before run");

  // Without a record nothing is reported; the status still says it failed.
  EXPECT_EQ(call(1, DISPATCH_METHOD, {}, result), automation::DISP_E_EXCEPTION);
  EXPECT_EQ(errors.size(), 1u);

  scripter.useExceptions = true;
  try {
    call(1, DISPATCH_METHOD, {}, result);
    FAIL() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "Compile before run");
  }
}

}  // namespace
}  // namespace script_component::testing
