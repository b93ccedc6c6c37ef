// The interpreter's prepared records, fused sequences included, against the same program
// run one instruction at a time by the full rules (as happens while a debugger is
// attached): the same values, the same errors at the same positions, the same stops.
#include <gtest/gtest.h>

#include "platform/automation/variant_ops.h"
#include "script_vm/tests/debugger_hooks.h"
#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// What a run left: the globals as text, the error it raised, and where.
struct Outcome {
  std::vector<std::string> globals;
  std::string error;
  int32_t errorPC = -1;
  int32_t stackSize = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "error '" << o.error << "' at " << o.errorPC << ", stack " << o.stackSize << ", globals";
  for (const std::string& g : o.globals) out << " [" << g << "]";
  return out;
}

std::string describe(const Variant& v) {
  if (v.isEmpty()) return "empty";
  if (v.isArray()) return "array";
  try {
    return std::to_string(v.vt) + ":" + varToUtf8(v);
  } catch (const rtl::Exception&) {
    return std::to_string(v.vt);
  }
}

// g0..g3 start as the given values; the code runs from its first line, with constant 0.
Outcome run(const std::string& code, const std::vector<Variant>& start, bool oneByOne,
            int32_t constant = 42) {
  Assembler as;
  as.constant(Variant::fromInt(constant));
  as.code(code);
  Machine m(as, 4);
  m.runner.routines.push_back({"R", TIdentListItem::kFunction, 0, {false}, {}});
  for (size_t i = 0; i < start.size(); ++i) variantCopy(m.global(int32_t(i)), start[i]);
  m.prog.FDebugging = oneByOne;
  Outcome o;
  try {
    m.run();
  } catch (const rtl::Exception& e) {
    o.error = e.message();
  }
  o.errorPC = m.prog.ThreadVars().FErrorPC;
  o.stackSize = m.prog.ThreadVars().FStack.Size();
  for (int32_t g = 0; g < 4; ++g) o.globals.push_back(describe(m.global(g)));
  return o;
}

struct Case {
  const char* name;
  const char* code;
};

// Each shape the loader fuses or runs inline, with values that keep to its fast path and
// values that leave it at each of its instructions.
const Case kCases[] = {
    {"OperationIntoTemporary", "opEnterFrame 2 -1\nopMove 0 g0\nopAdd 0 g1\nopMove g2 0\nopReturn"},
    {"ComparisonIntoTemporary", "opEnterFrame 2 -1\nopMove 0 g0\nopLess 0 g1\nopMove g2 0\nopReturn"},
    {"DivisionIntoTemporary", "opEnterFrame 2 -1\nopMove 0 g0\nopMod 0 g1\nopMove g2 0\nopReturn"},
    {"DivisionByAConstant", "opEnterFrame 1 -1\nopModK g0 0\nopMove g2 g0\nopIntDivK g1 0\nopReturn"},
    {"OperationInPlace", "opEnterFrame 1 -1\nopIntDiv g0 g1\nopXor g0 g1\nopShl g0 g1\nopReturn"},
    {"CompareAndBranch",
     "opEnterFrame 1 -1\nopSkipIfLessEq g0 g1\nopJump @no\nopLoadInt g2 1\nopReturn\n"
     "no: opLoadInt g2 2\nopReturn"},
    {"CompareImmediateAndBranch",
     "opEnterFrame 1 -1\nopSkipIfGreaterImm g0 3\nopJump @no\nopLoadInt g2 1\nopReturn\n"
     "no: opLoadInt g2 2\nopReturn"},
    // g3 counts the rounds, so that values that never reach the limit stop too.
    {"CountedLoop",
     "opEnterFrame 1 -1\nopLoadInt g2 0\nopLoadInt g3 0\nopJump @test\ntop: opIncBy g2 g0\n"
     "opInc g3\nopSkipIfLessImm g3 20\nopReturn\nopInc g0\ntest: opSkipIfGreater g0 g1\nopJump @top\n"
     "opReturn"},
    // The body steps v too, so that v passes the limit without meeting it.
    {"CountedLoopToAVariableLimit",
     "opEnterFrame 1 -1\nopLoadInt g2 0\nopLoadInt g3 0\nopJump @test\ntop: opIncBy g2 g0\nopInc g0\n"
     "opInc g3\nopSkipIfLessImm g3 20\nopReturn\nopSkipIfNotEqual g0 g1\nopJump @last\nopInc g0\n"
     "test: opSkipIfGreater g0 g1\nopJump @top\nopJump @done\nlast: opInc g0\nopSkipIfGreater g0 g1\n"
     "opDec g0\ndone: opReturn"},
    {"LoopTestReachedByJump",
     "opEnterFrame 1 -1\nopLoadInt g2 0\nopLoadInt g3 0\ntest: opSkipIfLess g0 g1\nopJump @done\n"
     "opDec g0\nopInc g3\nopSkipIfGreaterImm g3 20\nopJump @test\ndone: opReturn"},
    {"PushAndPop", "opEnterFrame 2 -1\nopMove 0 g0\nopPush 0\nopPushConst 0\nopPop g2\nopPop g3\nopReturn"},
    {"CallAndReturnTheResult",
     "opEnterFrame 2 -1\nopPushEmpty\nopMove 0 g0\nopPush 0\nopCall @f\nopPop g2\nopReturn\n"
     "f: opEnterFrame 1 0\nopMove 0 -1\nopAdd 0 g1\nopMove -2 0\nopReturn"},
    {"ElementReadAndWrite",
     "opEnterFrame 3 -1\nopNewArray 0 3\nopLoadInt 1 1\nopSetItem 1 0\nwords g0\nopMove 2 g1\n"
     "opGetItems 1 0\nwords 2\nopMove g2 2\nopMove g3 0\nopSetItem 1 g3\nwords g1\nopReturn"},
    // The constant goes into an element of an array reached through a var parameter.
    {"ConstantIntoAnElementByReference",
     "opEnterFrame 3 -1\nopNewArray 0 3\nopPushEmpty\nopPushRef 0\nopCall @f\nopPop g3\n"
     "opLoadInt 1 1\nopMove 2 1\nopGetItems 1 0\nwords 2\nopMove g2 2\nopReturn\n"
     "f: opEnterFrame 2 0\nopMove 0 g0\nopLoadInt 1 7\nopSetItem 0 r1\nwords 1\nopReturn"},
    {"SlotBeyondTheFrame", "opEnterFrame 0 -1\nopMove 3 g0\nopAdd 3 g1\nopMove g2 3\nopReturn"},
    {"SlotBelowTheStack", "opEnterFrame 0 -1\nopSkipIfLess -2 g0\nopJump @x\nx: opReturn"},
};

class PreparedCode : public ::testing::TestWithParam<Case> {};

TEST_P(PreparedCode, BehavesAsTheInstructionsOneByOne) {
  const Variant values[] = {Variant::fromInt(7),      Variant::fromInt(-2),   Variant::fromInt(0),
                            Variant::fromDouble(2.5), Variant::fromBool(true), Variant::null()};
  VariantHolder text = VariantHolder::adopt(Variant::fromString("ab"));
  std::vector<Variant> all(std::begin(values), std::end(values));
  all.push_back(text.get());
  for (const Variant& a : all) {
    for (const Variant& b : all) {
      const std::vector<Variant> start = {a, b};
      EXPECT_EQ(run(GetParam().code, start, false), run(GetParam().code, start, true))
          << describe(a) << " and " << describe(b);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Vm, PreparedCode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Division and remainder by an integer constant, on a frame slot (the opNop keeps the
// move apart) and on a global, for divisors on both sides of each special case.
TEST(PreparedCode, DivisionByAConstantAsTheInstructionsOneByOne) {
  const char* code =
      "opEnterFrame 1 -1\nopMove 0 g0\nopNop\nopModK 0 0\nopMove g1 0\nopMove g2 g0\n"
      "opIntDivK g2 0\nopMove g3 g0\nopModK g3 0\nopIntDivK g3 0\nopReturn";
  const int32_t divisors[] = {2, 3, 7, 10, 1000003, 65537, INT32_MAX, -2, -7, INT32_MIN + 1, INT32_MIN,
                              1, -1, 0};
  const int32_t dividends[] = {0, 1, -1, 6, 7, 8, -8, 65536, 1000002, 1000003, -1000004,
                               123456789, -987654321, INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1};
  for (int32_t d : divisors) {
    for (int32_t a : dividends) {
      const std::vector<Variant> start = {Variant::fromInt(a)};
      const Outcome prepared = run(code, start, false, d);
      EXPECT_EQ(prepared, run(code, start, true, d)) << a << " by " << d;
      if (d > 1) {
        EXPECT_EQ(prepared.globals[1], "3:" + std::to_string(a % d)) << a << " mod " << d;
        EXPECT_EQ(prepared.globals[2], "3:" + std::to_string(a / d)) << a << " div " << d;
      }
    }
  }
}

// A stop requested by a call takes effect right after it: the fused sequence that follows
// does not start.
TEST(PreparedCode, StopBeforeAFusedSequenceLeavesItUndone) {
  for (bool stop : {false, true}) {
    Assembler as;
    as.code(R"(opEnterFrame 2 -1
      opLoadInt g0 5
      opCallNameNoArgs 1 #Stop
      opPopObject
      opMove 0 g0
      opAdd 0 g0
      opMove g1 0
      opReturn)");
    Machine m(as);
    auto object = FakeObject::create();
    object->add("Stop", [&](Variant*, uint32_t, uint16_t, Variant*, EXCEPINFO*) {
      m.prog.FStopRequested = stop;
      return S_OK;
    });
    m.runner.globalItems.push_back(ComPtr<IDispatch>(object.get()));
    m.run();
    EXPECT_EQ(describe(m.global(1)), stop ? "empty" : "3:10");
  }
}

// With a debugger attached every instruction of a fused sequence is a statement of its own.
TEST(PreparedCode, DebuggerSeesEachInstructionOfAFusedSequence) {
  Assembler as;
  as.code(R"(opEnterFrame 2 -1
    opLoadInt g0 0
    top: opMove 0 g0
    opAdd 0 g0
    opInc g0
    opSkipIfGreaterImm g0 1
    opJump @top
    opReturn)");
  Machine m(as);
  RecordingHooks hooks;
  hooks.prog = &m.prog;
  m.prog.FDebugHooks = &hooks;
  m.prog.FDebugging = true;
  m.run();
  const std::vector<std::string> expected = {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6",
                                             "line 2", "line 3", "line 4", "line 5", "line 7"};
  EXPECT_EQ(hooks.events, expected);
}

}  // namespace
}  // namespace script_vm::testing
