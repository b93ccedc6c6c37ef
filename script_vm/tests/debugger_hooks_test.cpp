// The debugger hooks: statements, routine entry and exit, exceptions and breaks.
#include <gtest/gtest.h>

#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

class RecordingHooks : public IDebuggerHooks {
 public:
  void OnStatement(int32_t, int32_t current) override {
    events.push_back("line " + std::to_string(prog->FCode[current].Line));
  }
  void OnEnter(int32_t, int32_t, const Variant* args, int32_t count, std::string_view name) override {
    std::string e("enter ");
    e.append(name);
    for (int32_t i = 0; i < count; ++i) e.append(" ").append(std::to_string(args[i].lVal));
    events.push_back(e);
  }
  void OnLeave(int32_t, int32_t) override { events.push_back("leave"); }
  void OnException(const std::exception& error) override {
    events.push_back(std::string("exception ") + error.what());
  }
  int32_t Depth() override { return depth; }
  void SetDepth(int32_t d) override { depth = d; }
  void Break() override { events.push_back("break"); }

  TBinProg* prog = nullptr;
  std::vector<std::string> events;
  int32_t depth = 0;
};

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
  m.runner.routines.push_back({"Show", TIdentListItem::kProcedure, 0, {true, false}, {}});
  RecordingHooks hooks;
  hooks.prog = &m.prog;
  m.prog.FDebugHooks = &hooks;
  m.prog.FDebugging = true;
  m.run();
  const std::vector<std::string> expected = {
      "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7",
      "enter Show 6 5", "line 14", "leave", "line 8", "break", "line 9", "line 10", "line 11",
      "exception " + std::string(rtl::messageText(rtl::Msg::SDivByZero)), "line 12"};
  EXPECT_EQ(hooks.events, expected);
}

}  // namespace
}  // namespace script_vm::testing
