// try..finally and try..except: JumpOut, Return, nested finally blocks and re-dispatch.
#include <gtest/gtest.h>

#include <thread>

#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// Each finally block appends a digit to g0 (g0 := g0 * 10 + d).
constexpr std::string_view kAppend1 = "opMulK g0 0\nopAddK g0 1\n";
constexpr std::string_view kAppend2 = "opMulK g0 0\nopAddK g0 2\n";
constexpr std::string_view kAppend3 = "opMulK g0 0\nopAddK g0 3\n";

// Constant 0 is the factor 10, and constants 1 to 3 equal their own index, so opAddK g0 2 adds the
// digit 2. These four must stay first; tests add their own constants behind them. The digits of g0
// then give the order of execution: part 1 followed by part 2 turns 0 into 1 and then 12.
Assembler digits() {
  Assembler as;
  as.constant(Variant::fromInt(10));
  as.constant(Variant::fromInt(1));
  as.constant(Variant::fromInt(2));
  as.constant(Variant::fromInt(3));
  return as;
}

TEST(ProtectedRegions, JumpOutRunsNestedFinallyBlocksInnermostFirst) {
  Assembler as = digits();
  // The second operand of opTry is 0 for a finally region and 1 for an except region. The jump
  // leaves both regions, so it waits while inner and outer run, and each opEndFinally passes it
  // on: g0 is 1, 12 and then 123. The loads of 99 and 98 would spoil the digits if execution fell
  // through.
  as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopClearPending\nopTry @outer 0\nopTry @inner 0\n"
          "opJumpOut @after\nopLoadInt g0 99\ninner: opEndTry\n");
  as.code(kAppend1).code("opEndFinally\nopLoadInt g0 98\nouter: opEndTry\n");
  as.code(kAppend2).code("opEndFinally\nafter: opNop\n").code(kAppend3).code("opReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 123);
  EXPECT_TRUE(m.prog.ThreadVars().FTrys.IsEmpty());
}

TEST(ProtectedRegions, JumpWithinTheRegionRunsNoFinally) {
  Assembler as = digits();
  // The target is still inside the region, so this acts as a plain jump. The body appends 1 and
  // the finally block 2; running the block at the jump as well would give 212.
  as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopTry @fin 0\nopJumpOut @inside\nopLoadInt g0 99\n"
          "inside: opNop\n").code(kAppend1).code("fin: opEndTry\n").code(kAppend2).code(
          "opEndFinally\nopReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 12);
}

TEST(ProtectedRegions, ReturnFromTheMainBlockRunsTheFinallyThenEnds) {
  Assembler as = digits();
  // The return waits for the finally block and opEndFinally completes it, so the digit 2 after it
  // is not appended.
  as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopTry @fin 0\nopReturn\nopLoadInt g0 99\n"
          "fin: opEndTry\n").code(kAppend1).code("opEndFinally\n").code(kAppend2).code("opReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 1);
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
}

TEST(ProtectedRegions, ReturnFromARoutineRunsItsFinallyAndContinuesTheCaller) {
  Assembler as = digits();
  as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopCall @routine\n").code(kAppend2).code("opReturn\n");
  // Here opEndFinally completes the return to the caller, which appends 2 to the routine's 1.
  // Falling through to the load of 98 would give 982.
  as.code("routine: opEnterFrame 1 -1\nopTry @fin 0\nopReturn\nopLoadInt g0 99\nfin: opEndTry\n")
      .code(kAppend1).code("opEndFinally\nopLoadInt g0 98\nopReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 12);
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
}

TEST(ProtectedRegions, ReturnOutOfAnExceptRegionDiscardsIt) {
  Assembler as = digits();
  as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopCall @routine\n").code(kAppend2).code("opReturn\n");
  // A return runs nothing in an except region, but the region's entry must come off FTrys, or a
  // later error could go to the handler of a routine that has ended. Entering the handler here
  // would give 992.
  as.code("routine: opEnterFrame 0 -1\nopTry @except 1\nopReturn\nopEndTry\nexcept: opLoadInt g0 99\n"
          "opReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 2);
  EXPECT_TRUE(m.prog.ThreadVars().FTrys.IsEmpty());
  EXPECT_TRUE(m.prog.ThreadVars().FFinals.IsEmpty());
}

TEST(ProtectedRegions, ExceptionRunsFinallyThenReachesTheOuterExcept) {
  Assembler as = digits();
  const int32_t boom = as.constant(Variant::fromString("boom"));
  // The finally block appends 1, and its opEndFinally sends the error on to the except part, which
  // reads the message and appends 2. The load of 99 is passed over because the error is still
  // pending.
  as.code("opEnterFrame 1 -1\nopLoadInt g0 0\nopTry @except 1\nopTry @fin 0\nopPushEmpty\n"
          "opGetConst 0 " + std::to_string(boom) + "\nopRaise 0\nfin: opEndTry\n");
  as.code(kAppend1).code("opEndFinally\nopLoadInt g0 99\nopEndTry\nopJump @after\n");
  as.code("except: opCallNameNoArgs 0 #ExceptionMessage\nopPopObject\nopMove g1 0\n")
      .code(kAppend2).code("after: opReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 12);
  ASSERT_EQ(m.global(1).vt, varOleStr);
  EXPECT_EQ(m.global(1).asWide(), u"boom");
  // A handled error leaves no error position behind.
  EXPECT_EQ(m.prog.ThreadVars().FErrorPC, -1);
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);  // the pushed slot went with the region
}

TEST(ProtectedRegions, WithoutAnOuterHandlerTheFirstMessageLeavesRun) {
  Assembler as = digits();
  const int32_t first = as.constant(Variant::fromString("first"));
  as.code("opEnterFrame 1 -1\nopLoadInt g0 0\nopTry @fin 0\nopGetConst 0 " + std::to_string(first) +
          "\nopRaise 0\nfin: opEndTry\n").code(kAppend1).code("opEndFinally\nopReturn");
  Machine m(as);
  try {
    m.run();
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "first");
  }
  // The finally block ran once before the error left Run.
  EXPECT_EQ(m.intGlobal(0), 1);
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
  EXPECT_TRUE(m.prog.ThreadVars().FFrames.IsEmpty());
}

TEST(ProtectedRegions, NativeErrorsAreCaughtAndReRaised) {
  Assembler as = digits();
  // The division by zero enters inner, where opRaise with -1 raises the caught error again, and
  // outer still sees the original message. The lower-case name works because the lookup ignores
  // case.
  as.code(R"(opEnterFrame 2 -1
    opTry @outer 1
    opTry @inner 1
    opLoadInt 0 1
    opLoadInt 1 0
    opIntDiv 0 1
    opEndTry
    opJump @done
    inner: opLoadInt g0 1
    opRaise -1
    outer: opCallNameNoArgs 0 #exceptionmessage
    opPopObject
    opMove g1 0
    done: opReturn)");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 1);
  EXPECT_EQ(m.global(1).asWide(), utf8ToUtf16(rtl::messageText(rtl::Msg::SDivByZero)));
}

TEST(ProtectedRegions, ErrorLeavingARoutineUnwindsToTheHandlersFrame) {
  Assembler as = digits();
  // Slot 0 holds 5 in the main frame and 1 in the routine's, so g0 tells which Base the handler
  // ran with. The return position saved by opCall has to go as well.
  as.code(R"(opEnterFrame 1 -1
    opLoadInt 0 5
    opTry @except 1
    opCall @fails
    opEndTry
    except: opMove g0 0
    opReturn
    fails: opEnterFrame 3 -1
    opLoadInt 0 1
    opLoadInt 1 0
    opMod 0 1
    opReturn)");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 5);  // Base is the main block's again
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
  EXPECT_TRUE(m.prog.ThreadVars().FReturns.IsEmpty());
}

// A routine stuck in an endless loop inside a finally region, called inside an except
// region inside an outer finally region; the step limit stops it. The inner finally
// appends 1, the outer 2; the except part would append 9, code after a finally part 3.
Assembler stuckRoutine(bool raiseInFinally) {
  Assembler as = digits();
  const std::string boom = std::to_string(as.constant(Variant::fromString("boom")));
  const std::string nine = std::to_string(as.constant(Variant::fromInt(9)));
  as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopTry @outer 0\nopTry @except 1\nopCall @routine\nopEndTry\n"
          "opJump @done\nexcept: opMulK g0 0\nopAddK g0 " + nine + "\n");
  as.code("done: opNop\nouter: opEndTry\n").code(kAppend2).code("opEndFinally\n").code(kAppend3).code("opReturn\n");
  as.code("routine: opEnterFrame 1 -1\nopTry @fin 0\nloop: opJump @loop\nfin: opEndTry\n").code(kAppend1);
  // This error is raised after digit 1 is appended, while the stop is already under way.
  if (raiseInFinally) as.code("opGetConst 0 " + boom + "\nopRaise 0\n");
  as.code("opEndFinally\n").code(kAppend3).code("opReturn");
  return as;
}

TEST(ProtectedRegions, AStopRunsTheOpenFinallyPartsWhenTheHostAsksForThem) {
  struct Case {
    const char* name;
    bool finallyOnStop;
    bool raiseInFinally;
    int32_t digits;
  };
  // A result of 0 means that no finally part ran, and 12 means the routine's part and then the
  // outer one. The except part would make it 192, and code after a finally part would add a 3.
  const Case cases[] = {
      {"a plain stop ends at once", false, false, 0},
      {"finally parts innermost first, the except part skipped", true, false, 12},
      {"an error in a finally part goes on with the stop", true, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assembler as = stuckRoutine(c.raiseInFinally);
    Machine m(as);
    m.prog.FFinallyOnStop = c.finallyOnStop;
    m.prog.SetStepLimit(100);
    // Run returns normally on a stop, even in the last case: the error from the finally part must
    // not come out here.
    m.run();
    EXPECT_EQ(m.intGlobal(0), c.digits);
    EXPECT_TRUE(m.prog.FStepLimitReached);
    EXPECT_TRUE(m.prog.ThreadVars().FTrys.IsEmpty());
    EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
    EXPECT_FALSE(m.prog.ThreadVars().FStopPending);
    // The next run starts afresh: no limit, no stop left over.
    m.prog.SetStepLimit(0);
  }
}

TEST(ProtectedRegions, AnExitFromTheLastFinallyPartAStopEnteredStillStops) {
  // No region is left open once the stop is in the routine's finally part; the stop comes
  // from another thread, as a host's does, so no debugger slows the loop down.
  Assembler as = digits();
  as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopLoadInt g1 0\nopCall @routine\n").code(kAppend3).code("opReturn\n");
  // The opReturn inside the finally part would ordinarily go back to the caller, which appends 3
  // and gives 13. Because a stop entered this part, the run has to end with g0 at 1.
  as.code("routine: opEnterFrame 0 -1\nopTry @fin 0\nloop: opInc g1\nopJump @loop\nfin: opEndTry\n")
      .code(kAppend1).code("opReturn\nopEndFinally\nopReturn");
  Machine m(as);
  m.prog.FFinallyOnStop = true;
  // Waiting until g1 reaches 1000 ensures that the loop, and so the region, has been entered. A
  // stop requested sooner could end the run before there is a finally part to execute.
  std::thread stopper([&] {
    while (m.prog.FGlobals[1].lVal < 1000) std::this_thread::yield();
    m.prog.FStopRequested = true;
  });
  m.run();
  stopper.join();
  EXPECT_EQ(m.intGlobal(0), 1);
}

TEST(ProtectedRegions, LeavingAFinallyPartThatAStopEnteredByExitOrJumpResumesTheStop) {
  for (std::string_view leave : {"opReturn", "opJumpOut @after"}) {
    SCOPED_TRACE(leave);
    Assembler as = digits();
    // The label after lies inside the outer region. Completing the jump would append 3 before the
    // outer part and give 132; resuming the stop goes from the inner part straight to the outer
    // one, which gives 12.
    as.code("opEnterFrame 0 -1\nopLoadInt g0 0\nopTry @outer 0\nopTry @fin 0\nloop: opJump @loop\n"
            "fin: opEndTry\n").code(kAppend1).code(std::string(leave) + "\nopEndFinally\n");
    as.code("after: opNop\n").code(kAppend3).code("outer: opEndTry\n").code(kAppend2).code("opEndFinally\nopReturn");
    Machine m(as);
    m.prog.FFinallyOnStop = true;
    m.prog.SetStepLimit(50);
    m.run();
    EXPECT_EQ(m.intGlobal(0), 12);
  }
}

}  // namespace
}  // namespace script_vm::testing
