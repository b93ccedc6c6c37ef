// Values worked on in place: a wide string that grows where it is, with every holder
// seeing what the plain instructions would have given it.
#include <gtest/gtest.h>

#include "script_vm/tests/debugger_hooks.h"
#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// s (g0) := 'ab'; three times: t := s; [g1 := s]; t := t + 'c'; s := t. With keepOld,
// g1 holds s's string as a third holder when each append starts.
Assembler appendLoop(bool keepOld) {
  Assembler as;
  as.constant(Variant::fromString("ab"));
  as.constant(Variant::fromString("c"));
  as.code(R"(opEnterFrame 2 -1
    opGetConst g0 0
    opLoadInt g2 0
    loop: opMove 0 g0)");
  if (keepOld) as.code("opMove g1 g0");
  as.code(R"(opGetConst 1 1
    opAdd 0 1
    opMove g0 0
    opInc g2
    opSkipIfGreaterEqImm g2 3
    opJump @loop
    opReturn)");
  return as;
}

TEST(InPlace, AppendThroughACopyGivesEveryHolderItsValue) {
  for (bool keepOld : {false, true}) {
    Assembler as = appendLoop(keepOld);
    Machine m(as);
    m.run();
    ASSERT_EQ(m.global(0).vt, varOleStr);
    EXPECT_EQ(m.global(0).asWide(), u"abccc");
    if (keepOld) {
      EXPECT_EQ(m.global(1).asWide(), u"abcc");
    }
  }
}

TEST(InPlace, AppendOfTheStringToItself) {
  Assembler as;
  as.constant(Variant::fromString("ab"));
  as.code(R"(opEnterFrame 1 -1
    opGetConst 0 0
    opAddK 0 0
    opMove g0 0
    opMove 0 g0
    opAdd 0 g0
    opMove g0 0
    opAdd g0 g0
    opReturn)");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.global(0).asWide(), u"abababababababab");
}

// With a debugger attached each instruction is reached on its own: the opMove after the
// opAdd is a statement of its own line here.
TEST(InPlace, DebuggerSeesTheCopyBackOfAnAppend) {
  Assembler as = appendLoop(false);
  Machine m(as);
  RecordingHooks hooks;
  hooks.prog = &m.prog;
  m.prog.FDebugHooks = &hooks;
  m.prog.FDebugging = true;
  m.run();
  const int32_t moveLine = m.prog.FCode[as.label("loop") + 3].Line;
  int32_t seen = 0;
  for (const std::string& e : hooks.events) seen += e == "line " + std::to_string(moveLine);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(m.global(0).asWide(), u"abccc");
}

}  // namespace
}  // namespace script_vm::testing
