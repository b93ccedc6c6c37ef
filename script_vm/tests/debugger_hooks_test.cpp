// The debugger hooks: statements, routine entry and exit, exceptions and breaks.
#include <gtest/gtest.h>

#include "script_vm/tests/debugger_hooks.h"
#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// The division by zero is caught inside the program by opTry, so run must return normally while
// the hook still hears of the exception.
TEST(DebuggerHooks, ReportLinesRoutinesExceptionsAndBreaks) {
  Assembler as;
  as.code(R"(opEnterFrame 1 -1
    opLoadInt 0 4
    opMakeRef 0 g0
    opLoadInt g0 6
    opPushRef g0
    opLoadInt 0 5
    opPush 0
    opCall @routine
    opCauseBreak
    opTry @except 1
    opLoadInt 0 0
    opIntDiv 0 0
    except: opReturn
    routine: opEnterFrame 0 0
    opReturn)");
  Machine m(as);
  // Being entry 0 ties this to the second operand of the routine's opEnterFrame; the main block
  // gives -1, for which Routine answers null.
  m.runner.routines.push_back({"Show", TIdentListItem::kProcedure, 0, {true, false}, {}});
  RecordingHooks hooks;
  hooks.prog = &m.prog;
  m.prog.FDebugHooks = &hooks;
  m.prog.FDebugging = true;
  m.run();
  // Order matters: the entry precedes the routine's own statement, and the leave precedes the
  // caller's next one.
  const std::vector<std::string> expected = {
      "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7",
      "enter Show 6 5", "line 14", "leave", "line 8", "break", "line 9", "line 10", "line 11",
      "exception " + std::string(rtl::messageText(rtl::Msg::SDivByZero)), "line 12"};
  EXPECT_EQ(hooks.events, expected);
}

}  // namespace
}  // namespace script_vm::testing
