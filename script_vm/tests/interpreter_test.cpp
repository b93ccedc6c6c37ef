// Programs run from start to end: integer rules, conditions, values, frames and routines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/automation/safe_array.h"
#include "platform/automation/variant_ops.h"
#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// g0 := a op b, computed in locals.
int32_t binaryResult(std::string_view op, int32_t a, int32_t b) {
  Assembler as;
  // The operation overwrites its left operand, so the result is taken from local 0. It is moved to
  // a global because the test reads it after the run, when the frame is gone.
  as.code("opEnterFrame 2 -1\nopLoadInt 0 " + std::to_string(a) + "\nopLoadInt 1 " +
          std::to_string(b) + "\n" + std::string(op) + " 0 1\nopMove g0 0\nopReturn");
  Machine m(as);
  m.run();
  return m.intGlobal(0);
}

// Results are kept to 32 bits without any overflow error, division truncates towards zero, and the
// remainder takes the sign of the dividend.
TEST(IntegerRules, WrapAroundSignsAndShifts) {
  struct Case {
    std::string_view op;
    int32_t a, b, expected;
  };
  // 65536 * 65536 is 2^32, whose low 32 bits are 0, and INT_MAX * 2 is 2^32 - 2, read as -2. A
  // shift by 33 acts as a shift by 1. opShr fills with zeros: -1 shifted by 28 leaves four set
  // bits, 15. INT_MIN divided by -1 is undefined for a C++ int, so the interpreter has to give the
  // wrapped result some other way.
  const Case cases[] = {
      {"opAdd", INT_MAX, 1, INT_MIN},  {"opSub", INT_MIN, 1, INT_MAX},
      {"opMul", 65536, 65536, 0},      {"opMul", INT_MAX, 2, -2},
      {"opIntDiv", -7, 2, -3},         {"opIntDiv", 7, -2, -3},
      {"opIntDiv", INT_MIN, -1, INT_MIN}, {"opMod", -7, 2, -1},
      {"opMod", 7, -2, 1},             {"opMod", INT_MIN, -1, 0},
      {"opShl", 1, 33, 2},             {"opShl", 1, 31, INT_MIN},
      {"opShr", -1, 28, 15},           {"opShr", -8, 0, -8},
      {"opOr", 12, 3, 15},             {"opXor", 12, 10, 6},
      {"opAnd", 12, 10, 8},            {"opIncBy", INT_MAX, 2, INT_MIN + 1},
      {"opDecBy", 5, 7, -2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(binaryResult(c.op, c.a, c.b), c.expected) << c.op << " " << c.a << " " << c.b;
}

TEST(IntegerRules, UnaryAndConstantForms) {
  Assembler as;
  // This is the constant's index, not its value; opMulK takes the index.
  const int32_t k = as.constant(Variant::fromInt(1000));
  as.code(R"(opEnterFrame 1 -1
    opLoadInt 0 -2147483648
    opNeg 0
    opMove g0 0
    opLoadInt 0 5
    opNot 0
    opMove g1 0
    opLoadInt 0 2147483647
    opInc 0
    opMove g2 0)");
  // A second call to code adds to the same program, which lets the constant's index be spliced in.
  // Here 3 * 1000 gives 3000.
  as.code("opLoadInt 0 3\nopMulK 0 " + std::to_string(k) + "\nopMove g3 0\nopReturn");
  Machine m(as);
  m.run();
  // Negating INT_MIN wraps back to itself, since +2147483648 doesn't fit.
  EXPECT_EQ(m.intGlobal(0), INT_MIN);
  // On an integer opNot inverts the bits: 5 becomes -5 - 1.
  EXPECT_EQ(m.intGlobal(1), -6);
  EXPECT_EQ(m.intGlobal(2), INT_MIN);
  EXPECT_EQ(m.intGlobal(3), 3000);
}

TEST(IntegerRules, DivisionByZeroRaisesThePlatformError) {
  for (std::string_view op : {"opIntDiv", "opMod"}) {
    try {
      binaryResult(op, 1, 0);
      // FAIL returns from the test, so if opIntDiv didn't raise, opMod would not be tried.
      FAIL() << op;
    } catch (const rtl::Exception& e) {
      EXPECT_STREQ(e.className(), "EDivByZero");
      EXPECT_EQ(e.message(), rtl::messageText(rtl::Msg::SDivByZero));
    }
  }
}

// Runs "op 0 @yes" on a value in local 0; g0 = 1 when the jump was taken.
bool jumps(std::string_view op, Variant value) {
  Assembler as;
  const int32_t k = as.constant(value);
  // Both paths write g0, so the answer never depends on what the global held before. The first
  // opReturn keeps the path without a jump from running into the yes part.
  as.code("opEnterFrame 1 -1\nopGetConst 0 " + std::to_string(k) + "\n" + std::string(op) +
          " 0 @yes\nopLoadInt g0 0\nopReturn\nyes: opLoadInt g0 1\nopReturn");
  Machine m(as);
  m.run();
  return m.intGlobal(0) == 1;
}

TEST(ConditionalJumps, IntegerAndBooleanRules) {
  struct Case {
    std::string_view op;
    Variant value;
    bool taken;
  };
  // The integer 1 does not count as true: opJumpIfFalse takes the jump and opJumpIfTrue doesn't.
  // -1, the value a true boolean holds, does count. Null is not zero for opJumpIfZero, although
  // opEqual finds Null equal to 0.
  const Case cases[] = {
      {"opJumpIfFalse", Variant::fromInt(1), true},    {"opJumpIfFalse", Variant::fromInt(0), true},
      {"opJumpIfFalse", Variant::fromInt(-1), false},  {"opJumpIfFalse", Variant::fromBool(false), true},
      {"opJumpIfFalse", Variant::fromBool(true), false}, {"opJumpIfTrue", Variant::fromInt(1), false},
      {"opJumpIfTrue", Variant::fromInt(-1), true},    {"opJumpIfTrue", Variant::fromBool(true), true},
      {"opJumpIfTrue", Variant::fromBool(false), false}, {"opJumpIfZero", Variant::fromInt(0), true},
      {"opJumpIfZero", Variant::fromInt(2), false},    {"opJumpIfZero", Variant::fromBool(false), true},
      {"opJumpIfZero", Variant::null(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jumps(c.op, c.value), c.taken) << c.op << " kind " << c.value.vt << " " << c.value.lVal;
}

TEST(ConditionalJumps, SkipsCompareAndImmFormsNeedIntegers) {
  Assembler as;
  const int32_t d = as.constant(Variant::fromDouble(10.0));
  // With 5 in local 0, "greater than 4" skips its opInc, "greater than 5" lets it run, and "at
  // most 5" and "equal to 5" skip again, so g0 ends at 1.
  as.code(R"(opEnterFrame 2 -1
    opLoadInt 0 5
    opLoadInt g0 0
    opSkipIfGreaterImm 0 4
    opInc g0
    opSkipIfGreaterImm 0 5
    opInc g0
    opSkipIfLessEqImm 0 5
    opInc g0
    opLoadInt 1 5
    opSkipIfEqual 0 1
    opInc g0)");
  // 10.0 is below 100, yet opInc runs because the operand is a double. g1 is never loaded, so the
  // expected 1 also relies on opInc counting an untouched global as 0.
  as.code("opGetConst 0 " + std::to_string(d) + "\nopSkipIfLessImm 0 100\nopInc g1\nopReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 1);  // only the second test failed to skip
  EXPECT_EQ(m.intGlobal(1), 1);  // a double never skips an Imm test
}

TEST(Values, EqualityOfNullEmptyAndIntegers) {
  struct Case {
    Variant x, y;
    bool equal;
  };
  // Null equals 0 and itself but not 1. Empty equals Empty but not 0, whichever side it is on.
  // Integers of different widths compare by value.
  const Case cases[] = {
      {Variant::null(), Variant::fromInt(0), true},  {Variant::null(), Variant::fromInt(1), false},
      {Variant::null(), Variant::null(), true},      {Variant::empty(), Variant::empty(), true},
      {Variant::empty(), Variant::fromInt(0), false}, {Variant::fromInt(0), Variant::empty(), false},
      {Variant::fromSmallint(-3), Variant::fromInt(-3), true},
  };
  for (const Case& c : cases) {
    Assembler as;
    const int32_t kx = as.constant(c.x), ky = as.constant(c.y);
    // opEqual replaces its left operand with the boolean, so x is copied to g1 first to give
    // opNotEqual the original value.
    as.code("opEnterFrame 2 -1\nopGetConst 0 " + std::to_string(kx) + "\nopGetConst 1 " +
            std::to_string(ky) + "\nopMove g1 0\nopEqual 0 1\nopMove g0 0\nopNotEqual g1 1\nopReturn");
    Machine m(as);
    m.run();
    EXPECT_EQ(m.global(0).vt, varBoolean);
    // A true variant boolean is -1, all bits set, not 1.
    EXPECT_EQ(m.global(0).boolVal, c.equal ? -1 : 0) << c.x.vt << " " << c.y.vt;
    EXPECT_EQ(m.global(1).boolVal, c.equal ? 0 : -1);
  }
}

// Unlike Empty against an integer, which is simply unequal, this pair has no answer and raises.
TEST(Values, StringAndEmptyEqualityIsAnInvalidOperation) {
  Assembler as;
  const int32_t s = as.constant(Variant::fromString("a"));
  const int32_t e = as.constant(Variant::empty());
  as.code("opEnterFrame 1 -1\nopGetConst 0 " + std::to_string(s) + "\nopGetConst 1 " +
          std::to_string(e) + "\nopEqual 0 1\nopReturn");
  Machine m(as);
  try {
    m.run();
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), rtl::messageText(rtl::Msg::SInvalidVarOp));
  }
}

// Needs the variant rules of the automation layer (VarAdd on strings).
TEST(Values, StringConcatenationGivesAWideString) {
  Assembler as;
  const int32_t a = as.constant(Variant::fromString("ab")), b = as.constant(Variant::fromString("cd"));
  // Local 0 is loaded again after the move, so g0 must keep its "abcd" when the local it came from
  // is overwritten.
  as.code("opEnterFrame 1 -1\nopGetConst 0 " + std::to_string(a) + "\nopAddK 0 " +
          std::to_string(b) + "\nopMove g0 0\nopGetConst 0 " + std::to_string(a) +
          "\nopReturn");
  Machine m(as);
  m.run();
  ASSERT_EQ(m.global(0).vt, varOleStr);
  EXPECT_EQ(m.global(0).asWide(), u"abcd");
}

TEST(Values, BooleansAreLogical) {
  Assembler as;
  // Loading 7 must give plain true: opNot then yields 0, where inverting the bits of 7 would leave
  // -8, still non-zero. True xor false gives -1, and true and false gives 0 that is still of
  // boolean kind.
  as.code(R"(opEnterFrame 2 -1
    opLoadBool 0 1
    opLoadBool 1 0
    opXor 0 1
    opMove g0 0
    opLoadBool 0 7
    opNot 0
    opMove g1 0
    opLoadBool 0 1
    opAnd 0 1
    opMove g2 0
    opReturn)");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.global(0).boolVal, -1);
  EXPECT_EQ(m.global(1).boolVal, 0);
  EXPECT_EQ(m.global(2).boolVal, 0);
  EXPECT_EQ(m.global(2).vt, varBoolean);
}

TEST(Values, CharactersOfStrings) {
  Assembler as;
  const int32_t s = as.constant(Variant::fromString("aéc"));
  const int32_t z = as.constant(Variant::fromString("Z"));
  const std::string k = std::to_string(s);
  // The position in local 0 is replaced by the character read. The words line carries a further
  // operand of the instruction before it, here local 1 with the character to store.
  as.code("opEnterFrame 2 -1\nopGetConst 1 " + k + "\nopLoadInt 0 2\nopGetItem 0 1\nopMove g0 0" +
          "\nopLoadInt 0 0\nopGetItem 0 1\nopMove g1 0\nopLoadInt 0 4\nopGetItem 0 1\nopMove g2 0" +
          "\nopGetConst g3 " + k + "\nopLoadInt 0 3\nopGetConst 1 " + std::to_string(z) +
          "\nopSetItem 0 g3\nwords 1\nopReturn");
  Machine m(as);
  m.run();
  // Positions start at 1 and count characters, not bytes: "é" takes two bytes in UTF-8 but is
  // position 2 alone, and "c" is position 3. Reading at 0 or 4 gives an empty string, not an
  // error.
  EXPECT_EQ(m.global(0).asString().view(), "é");
  EXPECT_EQ(m.global(1).asString().view(), "");
  EXPECT_EQ(m.global(2).asString().view(), "");
  EXPECT_EQ(m.global(3).asString().view(), "aéZ");
}

// Writing is stricter than reading: position 3 of "ab" raises, where a read past the end gives an
// empty string.
TEST(Values, SetItemOutsideTheStringIsARangeError) {
  Assembler as;
  const int32_t s = as.constant(Variant::fromString("ab"));
  as.code("opEnterFrame 2 -1\nopGetConst g0 " + std::to_string(s) +
          "\nopLoadInt 0 3\nopSetItem 0 g0\nwords 1\nopReturn");
  Machine m(as);
  try {
    m.run();
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "Range check error");
  }
}

TEST(Arrays, CreateWriteReadAndShareOnCopy) {
  Assembler as;
  // Both opSetArrayItemImm write index 2, first 42 into the array in local 0, then 7 into its copy
  // in local 2; the last word picks the array. opNewArrayDims takes low and high bounds in pairs,
  // so 1 2 0 1 makes [1..2, 0..1]. opSetItems then finds its two indexes, 2 and 1, in locals 1 and
  // 3 and its value, 99, in local 2.
  as.code(R"(opEnterFrame 3 -1
    opNewArray 0 3
    opLoadInt 1 42
    opSetArrayItemImm 2 1
    words 0 0
    opMove 2 0
    opLoadInt 1 7
    opSetArrayItemImm 2 1
    words 0 2
    opLoadInt 1 2
    opGetItem 1 0
    opMove g0 1
    opLoadInt 1 2
    opGetItem 1 2
    opMove g1 1
    opNewArrayDims g2 2
    words 1 2 0 1
    opLoadInt 1 2
    opLoadInt 3 1
    opLoadInt 2 99
    opSetItems 2 g2
    words 1 3 2
    opGetItems 2 g2
    words 1 3
    opMove g3 1
    opReturn)");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 42);  // the copy's write did not reach the original
  EXPECT_EQ(m.intGlobal(1), 7);
  EXPECT_EQ(m.intGlobal(3), 99);  // element [2, 1] read back
  ASSERT_TRUE(m.global(2).isArray());
  // Dimensions are numbered from 1: the first starts at 1 and the second ends at 1.
  EXPECT_EQ(safeArrayLowBound(m.global(2).parray, 1), 1);
  EXPECT_EQ(safeArrayHighBound(m.global(2).parray, 2), 1);
}

TEST(Arrays, OutOfBoundsAndBadDimensions) {
  {
    Assembler as;
    // opNewArray counts from 0, so an array of 2 has indexes 0 and 1, and 2 is the first one
    // outside.
    as.code("opEnterFrame 2 -1\nopNewArray 0 2\nopLoadInt 1 2\nopGetItem 1 0\nopReturn");
    Machine m(as);
    try {
      m.run();
      FAIL();
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.message(), rtl::messageText(rtl::Msg::SVarArrayBounds));
    }
  }
  Assembler as;
  // The low bound 5 lies above the high bound 3, so no array can be made.
  as.code("opEnterFrame 1 -1\nopNewArrayDims 0 1\nwords 5 3\nopReturn");
  Machine m(as);
  try {
    m.run();
    FAIL();
  } catch (const ECompilerError& e) {
    // The raised message has the position put in front, while the runner was handed the bare
    // description. Both happen because the runner leaves the error unhandled here.
    EXPECT_EQ(e.message(), "Syntax error at Line: 3  Char: 0\r\nError creating variant array");
  }
  ASSERT_EQ(m.runner.handleErrorCalls.size(), 1u);
  EXPECT_EQ(m.runner.handleErrorCalls[0].description, "Error creating variant array");
}

TEST(RuntimeErrors, HandledErrorBecomesASilentAbort) {
  Assembler as;
  as.code("opEnterFrame 1 -1\nopNewArrayDims 0 1\nwords 5 3\nopReturn");
  Machine m(as);
  // With the error taken by the runner, the run still doesn't carry on; it ends with EAbort in
  // place of the compiler error.
  m.runner.handleErrors = true;
  EXPECT_THROW(m.run(), rtl::EAbort);
}

TEST(RuntimeErrors, InvalidCodeAndReferences) {
  struct Case {
    std::string code;
    std::string message;
  };
  // Popping with nothing pushed gives the same message for the with, try and value instructions,
  // and for a return without a frame. Bad operands and running past the last instruction must also
  // end as exceptions that the host can catch.
  const Case cases[] = {
      {"opEnterFrame 0 -1\nopLineText #text\nopReturn", "Invalid operation code"},
      {"opEnterFrame 0 -1\nopMove 5 0\nopReturn", "Invalid variable reference"},
      {"opEnterFrame 0 -1\nopLoadInt 0x1FFFFF 1\nopReturn", "Invalid variable reference"},
      {"opEnterFrame 0 -1\nopPopWith\nopReturn", "Stack is empty"},
      {"opEnterFrame 0 -1\nopEndTry\nopReturn", "Stack is empty"},
      {"opEnterFrame 0 -1\nopPop g0\nopReturn", "Stack is empty"},
      {"opReturn", "Stack is empty"},
      {"opEnterFrame 0 -1\nopNop", "Invalid operation code"},  // runs off the end
  };
  for (const Case& c : cases) {
    Assembler as;
    as.code(c.code);
    Machine m(as);
    try {
      m.run();
      ADD_FAILURE() << c.code;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.message(), c.message) << c.code;
    }
    // A failed run must unwind fully, even when opEnterFrame had already made a frame, so nothing
    // is left over for a later run on this thread.
    EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0) << c.code;
    EXPECT_TRUE(m.prog.ThreadVars().FFrames.IsEmpty()) << c.code;
  }
}

TEST(Routines, CallsFramesAndByReferenceParameters) {
  // Square(var r; x): r := x * x, called twice from the main block.
  Assembler as;
  // Arguments are pushed in declared order, so inside the routine -1 is x, the last pushed, and r2
  // writes through the reference pushed before it. The first call stores 7 * 7 in g0 and the
  // second -3 * -3 in g1.
  as.code(R"(opEnterFrame 1 -1
    opLoadInt 0 7
    opPushRef g0
    opPush 0
    opCall @square
    opLoadInt 0 -3
    opPushRef g1
    opPush 0
    opCall @square
    opReturn
    square: opEnterFrame 1 0
    opMove 0 -1
    opMul 0 -1
    opMove r2 0
    opReturn)");
  Machine m(as);
  m.runner.routines.push_back({"Square", TIdentListItem::kProcedure, 0, {true, false}, {}});
  m.run();
  EXPECT_EQ(m.intGlobal(0), 49);
  EXPECT_EQ(m.intGlobal(1), 9);
  // The program never pops its arguments, so the return has to drop both of them.
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
}

TEST(Routines, HostCallFillsDefaultsAndReturnsTheResult) {
  // function Add3(a, b, c): a + b + c; c defaults to 100, b to 20.
  Assembler as;
  const int32_t k20 = as.constant(Variant::fromInt(20));
  const int32_t k100 = as.constant(Variant::fromInt(100));
  // Parameters lie below the frame in declared order: a at -3, b at -2, c at -1. The function's
  // result goes to the slot below them, -4.
  as.code(R"(opEnterFrame 0 -1
    opReturn
    add3: opEnterFrame 1 0
    opMove 0 -3
    opAdd 0 -2
    opAdd 0 -1
    opMove -4 0
    opReturn)");
  Machine m(as);
  // The defaults are constant indexes and belong to the last parameters: k20 to b and k100 to c.
  // Value is the address at which Run enters the function.
  TIdentListItem add3{"Add3", TIdentListItem::kFunction, as.label("add3"), {false, false, false}, {k20, k100}};
  m.runner.routines.push_back(add3);
  VariantHolder result;
  Variant args[] = {Variant::fromInt(1)};
  // Only a is given, so the result is 1 + 20 + 100 = 121.
  m.prog.Run(add3.Value, args, 1, &add3, &result.get());
  EXPECT_EQ(result.get().asInt(), 121);
  Variant two[] = {Variant::fromInt(2), Variant::fromInt(1)};  // last first: a = 1, b = 2
  m.prog.Run(add3.Value, two, 2, &add3, &result.get());
  // Now only c is filled in: 1 + 2 + 100. A default used for a parameter that was given would show
  // in the sum.
  EXPECT_EQ(result.get().asInt(), 103);
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
}

TEST(Routines, InitialisationRunsOnceBeforeTheFirstEntry) {
  Assembler as;
  as.code(R"(opEnterFrame 0 -1
    opInc g1
    opReturn
    init: opEnterFrame 0 -1
    opInc g0
    opReturn)");
  // Naming a label makes Machine leave FInitialized false, so the first run executes init before
  // the main block.
  Machine m(as, 4, "init");
  m.global(0) = Variant::fromInt(0);
  m.global(1) = Variant::fromInt(0);
  m.run();
  m.run();
  // Two runs raise g1 twice, but init's opInc on g0 happens in the first run alone.
  EXPECT_EQ(m.intGlobal(0), 1);
  EXPECT_EQ(m.intGlobal(1), 2);
}

TEST(Stop, AnotherThreadStopsARunningLoop) {
  Assembler as;
  // The loop has no exit of its own, so only the stop request can end the run.
  as.code("opEnterFrame 0 -1\nloop: opInc g0\nopJump @loop");
  Machine m(as);
  m.global(0) = Variant::fromInt(0);
  // The request is the only thing shared: it is repeated until the run has ended, since a run
  // clears a request made before it starts.
  std::atomic<bool> ended{false};
  std::thread stopper([&] {
    while (!ended) {
      m.prog.FStopRequested = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  m.run();
  // Must be set before the join, or the stopper would keep looping and the join would never
  // return.
  ended = true;
  stopper.join();
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);
}

TEST(Step, ExecutesOneInstruction) {
  Assembler as;
  as.code("opNop");
  Machine m(as);
  // Step takes the instruction directly, not from the assembled program. Globals can be used
  // before any frame exists: 12 is loaded, then raised to 13.
  EXPECT_TRUE(m.prog.Step(opLoadInt, globalRef(0), 12));
  EXPECT_TRUE(m.prog.Step(opInc, globalRef(0), 0));
  EXPECT_EQ(m.intGlobal(0), 13);
  EXPECT_TRUE(m.prog.Step(opEnterFrame, 0, -1));
  // False tells the caller to stop stepping. The frame made by the step before must be gone
  // afterwards.
  EXPECT_FALSE(m.prog.Step(opExitToHost, 0, 0));  // ends the loop
  EXPECT_TRUE(m.prog.ThreadVars().FFrames.IsEmpty());
}

}  // namespace
}  // namespace script_vm::testing
