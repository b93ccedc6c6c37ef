// The code the compiler emits for expressions and statements, and the program layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/automation/variant_ops.h"
#include "script_compiler/program_listing.h"
#include "script_compiler/tests/compile_test_support.h"
#include "script_vm/program_image.h"

namespace compiler::testing {
namespace {

// Globals a = g0, b = g1, x = g2, y = g3, i = g4, n = g5, s = g6; main temporaries from 7.
constexpr const char* kGlobals = "var a, b, x, y, i, n, s;\n";

struct MainCase {
  const char* name;
  const char* body;  // the main block's statements
  // Jump operands are absolute record indices, and an (operands) record takes an index too. In
  // OrSkipsRightOperand the jump at 4 goes to 10: 5 makes the reference, 6 and 7 are the call, 8
  // pops the object, 9 is opOr and 10 the final opMove.
  const char* code;  // the main block's instructions (code indices start at 2)
};

class MainBlockCode : public ::testing::TestWithParam<MainCase> {};

// kGlobals precedes each body, so the seven variables hold g0 to g6 whether or not the body uses
// them. There is no runner and no native registry, so undeclared names such as ShowMessage compile
// to calls by name.
TEST_P(MainBlockCode, CompilesTo) {
  const MainCase& c = GetParam();
  EXPECT_EQ(compileMain(std::string(kGlobals) + "begin\n" + c.body + "\nend."), c.code) << c.body;
}

// The last operand of instructions such as opMulK and opGetConst is a position in the constant
// pool, not a value. The record after opCallName holds the name's index, then the first argument
// slot: (operands) 0 8 0 passes slot 8 to name 0. The first number of an operand record is printed
// raw, so 2097154 is 0x200000 + 2, the variable x. Adding a variable to kGlobals shifts the
// temporaries in these texts.
const MainCase kMainCases[] = {
    // Assignments write into the target directly.
    {"IncrementIsOneInc", "x := x + 1", "opInc g2 0\n"},
    {"LoadInt", "x := 5", "opLoadInt g2 5\n"},
    {"Move", "x := y", "opMove g2 g3\n"},
    {"FoldedConstant", "x := 2 + 3 * 4", "opLoadInt g2 14\n"},
    {"OperationOnTarget", "x := x + y", "opAdd g2 g3\n"},
    {"OperationOnTargetK", "x := x * 3", "opMulK g2 0\n"},
    {"PlainRightOperand", "x := a + b", "opMove 7 g0\nopAdd 7 g1\nopMove g2 7\n"},
    // x := x op e works on x itself when e cannot change x (the copy's slot stays unused).
    {"OperationOnTargetWithExpression", "x := x + a * b", "opMove 8 g0\nopMul 8 g1\nopAdd g2 8\n"},
    {"OperationOnTargetAfterShortCircuit", "x := x + (a or b)",
     "opMove 8 g0\nopJumpIfTrue 8 5\nopOr 8 g1\nopAdd g2 8\n"},
    {"CopyOfTargetWhenExpressionReadsIt", "x := x - x * 2",
     "opMove 7 g2\nopMove 8 g2\nopMulK 8 0\nopSub 7 8\nopMove g2 7\n"},
    {"CopyOfGlobalTargetAroundCalls", "s := s + F(i)",
     "opMove 7 g6\nopMakeRef 8 g4\nopCallName 10 1\n(operands) 0 8 0\nopPopObject 0 0\n"
     "opAdd 7 10\nopMove g6 7\n"},
    {"PlusOne", "x := a + 1", "opMove 7 g0\nopInc 7 0\nopMove g2 7\n"},
    {"DivisionByConstant", "x := a / 4", "opMove 7 g0\nopMulK 7 0\nopMove g2 7\n"},
    {"IntDivByZeroCompiles", "x := a div 0", "opMove 7 g0\nopIntDivK 7 0\nopMove g2 7\n"},
    {"IntegralReal", "x := 1.0", "opLoadInt g2 1\n"},
    {"FractionalReal", "x := 1.5", "opGetConst g2 0\n"},
    {"NotZeroFolds", "x := not 0", "opLoadInt g2 -1\n"},
    {"NotTrueFolds", "x := not True", "opLoadBool 7 0\nopMove g2 7\n"},
    {"Negation", "x := -a", "opMove 7 g0\nopNeg 7 0\nopMove g2 7\n"},
    {"LeftConstant", "x := 1 - a", "opMove 7 g0\nopLoadInt 8 1\nopSub 8 7\nopMove g2 8\n"},
    {"RelationStopsAfterOne", "x := a <= b", "opMove 7 g0\nopLessEq 7 g1\nopMove g2 7\n"},
    {"NotEqualFromTwoSymbols", "x := a < > 1", "opMove 7 g0\nopNotEqualK 7 0\nopMove g2 7\n"},
    {"Unassigned", "x := Unassigned", "opGetConst g2 0\n"},
    {"Nil", "x := nil", "opLoadInt g2 0\n"},
    // Short-circuit operators.
    {"OrSkipsRightOperand", "x := (a = 1) or F(x)",
     "opMove 7 g0\nopEqualK 7 0\nopJumpIfTrue 7 10\nopMakeRef 8 g2\nopCallName 10 1\n"
     "(operands) 0 8 0\nopPopObject 0 0\nopOr 7 10\nopMove g2 7\n"},
    {"AndJumpsOnZero", "x := a and b",
     "opMove 7 g0\nopJumpIfZero 7 5\nopAnd 7 g1\nopMove g2 7\n"},
    {"ConstantTrueDecidesOr", "x := True or F(y)", "opLoadBool 7 -1\nopMove g2 7\n"},
    {"ConstantFalseDecidesAnd", "x := 0 and y", "opLoadInt g2 0\n"},
    {"ConstantFalseOrNeedsRight", "x := False or y", "opMove 7 g3\nopLoadBool 8 0\nopOr 8 7\nopMove g2 8\n"},
    {"ConstantOperandsFold", "x := 1 or 2", "opLoadInt g2 3\n"},
    // Calls by name, member chains, arrays.
    {"PlainArgumentByReference", "ShowMessage(x)",
     "opMakeRef 7 g2\nopCallName 9 1\n(operands) 0 7 0\nopPopObject 0 0\n"},
    {"ExpressionArgumentByValue", "ShowMessage(x + 1)",
     "opMove 7 g2\nopInc 7 0\nopCallName 9 1\n(operands) 0 7 0\nopPopObject 0 0\n"},
    {"MemberChain", "Obj.Prop.Method(1)",
     "opCallNameNoArgs 8 0\nopCallMemberNoArgs 9 1\nopLoadInt 9 1\nopCallMember 11 1\n"
     "(operands) 2 9 0\nopPopObject 0 0\n"},
    {"EmptyParentheses", "Refresh()", "opCallNameNoArgs 8 0\nopPopObject 0 0\n"},
    {"PropertyAssignmentByName", "Caption := 'x'",
     "opGetConst 7 0\nopSetMember 0 1\n(operands) 7 0 0\nopPopObject 0 0\n"},
    {"IndexedMemberAssignment", "a.Items[i] := y",
     "opPushObject g0 0\nopMakeRef 7 g4\nopMove 8 g3\nopSetMember 0 2\n(operands) 7 8 0\n"
     "opPopObject 0 0\n"},
    {"ArrayConstructor", "x := [1, 2, 3]",
     "opLoadInt 8 1\nopLoadInt 9 2\nopLoadInt 10 3\nopNewArray 7 3\nopSetArrayItemImm 0 8\n"
     "(operands) 0 7 0\nopSetArrayItemImm 1 9\n(operands) 0 7 0\nopSetArrayItemImm 2 10\n"
     "(operands) 0 7 0\nopMove g2 7\n"},
    // An element is read from the variable itself, unless the indices may change it.
    {"ElementRead", "x := a[1]", "opLoadInt 7 1\nopGetItems 1 g0\n(operands) 7 0 0\nopMove g2 7\n"},
    {"ElementReadOfCopyWhenIndexCalls", "x := a[F(i)]",
     "opMove 10 g0\nopMakeRef 7 g4\nopCallName 9 1\n(operands) 0 7 0\nopPopObject 0 0\n"
     "opGetItems 1 10\n(operands) 9 0 0\nopMove g2 9\n"},
    // b may hold an object, and its default member may run code that changes a.
    {"ElementOfElementReadsACopy", "x := a[b[i]]",
     "opMove 8 g0\nopMove 7 g4\nopGetItems 1 g1\n(operands) 7 0 0\nopGetItems 1 8\n(operands) 7 0 0\n"
     "opMove g2 7\n"},
    {"ElementWrite", "a[1] := 5", "opLoadInt 7 1\nopLoadInt 8 5\nopSetItem 7 g0\n(operands) 8 0 0\n"},
    // An element write reads its index and value straight from plain variables, unless
    // the value's code may change the index variable.
    {"ElementsWrite", "a[1, 2] := x", "opLoadInt 7 1\nopLoadInt 8 2\nopSetItems 2 g0\n(operands) 7 8 g2\n"},
    {"ElementWriteFromVariables", "a[i] := x", "opSetItem g4 g0\n(operands) 2097154 0 0\n"},
    {"ElementWriteKeepsIndexAroundCalls", "a[i] := F(x)",
     "opMove 7 g4\nopMakeRef 8 g2\nopCallName 10 1\n(operands) 0 8 0\nopPopObject 0 0\n"
     "opSetItem 7 g0\n(operands) 10 0 0\n"},
    {"ValueCall", "a(1, 2)",
     "opPushEmpty 0 0\nopLoadInt 7 1\nopLoadInt 8 2\nopCallExternal g0 2\n(operands) 7 8 0\nopPop 9 0\n"},
    // A plain variable goes by reference, so a var parameter of the library routine can set it.
    {"ValueCallPassesVariablesByReference", "a(x, 1)",
     "opPushEmpty 0 0\nopMakeRef 7 g2\nopLoadInt 8 1\nopCallExternal g0 2\n(operands) 7 8 0\nopPop 9 0\n"},
    {"EvaluateStatement", "Evaluate('1+2')", "opGetConst 7 0\nopEvaluate 7 0\n"},
    {"EvaluateFactor", "x := Evaluate('a')", "opGetConst 7 0\nopEvaluate 7 0\nopMove g2 7\n"},
    // Statements.
    {"IfComparisonSkips", "if a < 10 then b := 1;", "opSkipIfLessK g0 0\nopJump 5 0\nopLoadInt g1 1\n"},
    {"IfElse", "if a then x := 1 else x := 2",
     "opMove 7 g0\nopJumpIfFalse 7 6\nopLoadInt g2 1\nopJump 7 0\nopLoadInt g2 2\n"},
    {"ForToImmediate", "for i := 1 to 10 do s := s + i;",
     "opLoadInt g4 1\nopJump 6 0\nopAdd g6 g4\nopInc g4 0\nopSkipIfGreaterImm g4 10\nopJump 4 0\n"},
    // A limit that may be the last integer: the round at the limit leaves before stepping,
    // and the variable ends one past the limit unless that step wrapped.
    {"ForLimitInTemporary", "for i := 1 to n do s := s + i;",
     "opLoadInt g4 1\nopMove 7 g5\nopJump 9 0\nopAdd g6 g4\nopSkipIfNotEqual g4 7\nopJump 12 0\n"
     "opInc g4 0\nopSkipIfGreater g4 7\nopJump 5 0\nopJump 15 0\nopInc g4 0\nopSkipIfGreater g4 7\n"
     "opDec g4 0\n"},
    {"ForToTheLastInteger", "for i := 1 to 2147483647 do ;",
     "opLoadInt g4 1\nopLoadInt 7 g2145386495\nopJump 8 0\nopSkipIfNotEqual g4 7\nopJump 11 0\n"
     "opInc g4 0\nopSkipIfGreater g4 7\nopJump 5 0\nopJump 14 0\nopInc g4 0\nopSkipIfGreater g4 7\n"
     "opDec g4 0\n"},
    {"ForDowntoTheFirstInteger", "for i := 1 downto $80000000 do ;",
     "opLoadInt g4 1\nopLoadInt 7 -2147483648\nopJump 8 0\nopSkipIfNotEqual g4 7\nopJump 11 0\n"
     "opDec g4 0\nopSkipIfLess g4 7\nopJump 5 0\nopJump 14 0\nopDec g4 0\nopSkipIfLess g4 7\n"
     "opInc g4 0\n"},
    {"ForDownto", "for i := 10 downto 1 do ;",
     "opLoadInt g4 10\nopJump 5 0\nopDec g4 0\nopSkipIfLessImm g4 1\nopJump 4 0\n"},
    // Loop conditions skip their jump as if conditions do; a loop's jumps are plain jumps,
    // unless they leave a region the loop is in.
    {"WhileWithBreak", "while a < 10 do begin if a = 5 then break; Inc(a) end",
     "opSkipIfLessK g0 0\nopJump 9 0\nopSkipIfEqualK g0 1\nopJump 7 0\nopJump 9 0\nopInc g0 0\n"
     "opJump 2 0\n"},
    {"BreakOutOfARegion", "while a do try break; finally b := 1; end",
     "opMove 7 g0\nopJumpIfFalse 7 11\nopTry 7 0\nopJumpOut 11 0\nopClearPending 0 0\n"
     "opEndTry 0 0\nopLoadInt g1 1\nopEndFinally 0 0\nopJump 2 0\n"},
    {"RepeatUntil", "repeat Inc(a) until a > 3", "opInc g0 0\nopSkipIfGreaterK g0 0\nopJump 2 0\n"},
    {"CaseRangeAndValue", "case x of 5..9, 2: s := 1 end",
     "opMove 7 g2\nopSkipIfGreaterEqK 7 0\nopJump 7 0\nopSkipIfGreaterK 7 1\nopJump 10 0\n"
     "opSkipIfNotEqualK 7 2\nopJump 10 0\nopJump 12 0\nopLoadInt g6 1\nopNop 12 0\n"},
    {"CaseElse", "case x of 'a': s := 1 else s := 2 end",
     "opMove 7 g2\nopSkipIfNotEqualK 7 0\nopJump 6 0\nopJump 8 0\nopLoadInt g6 1\nopJump 9 0\n"
     "opLoadInt g6 2\n"},
    // The except part's statements run in a guard region that tells the machine when the
    // part is over.
    {"TryExcept", "try a := 1; except b := 2; end",
     "opTry 6 1\nopLoadInt g0 1\nopEndTry 0 0\nopJump 11 0\nopTry 9 0\nopLoadInt g1 2\n"
     "opClearPending 0 0\nopEndTry 0 0\nopEndFinally 0 0\n"},
    {"TryFinally", "try a := 1; finally b := 2; end",
     "opTry 5 0\nopLoadInt g0 1\nopClearPending 0 0\nopEndTry 0 0\nopLoadInt g1 2\nopEndFinally 0 0\n"},
    {"WithPopsEveryObject", "with a, b do x := 1",
     "opMove 7 g0\nopPushWith 7 0\nopMove 8 g1\nopPushWith 8 0\nopTry 9 0\nopLoadInt g2 1\n"
     "opClearPending 0 0\nopEndTry 0 0\nopPopWith 0 0\nopPopWith 0 0\nopEndFinally 0 0\n"},
    {"RaiseMessage", "raise('boom')", "opGetConst 7 0\nopRaise 7 0\n"},
    {"ReRaise", "raise", "opRaise -1 0\n"},
    {"Exit", "exit", "opReturn 0 0\n"},
    {"IncBy", "Inc(i, 2)", "opLoadInt 7 2\nopIncBy g4 7\n"},
    {"Dec", "Dec(i)", "opDec g4 0\n"},
    {"OutLine", "out some text", "opLineText 0 0\n"},
    {"NestedIfTakesElse", "if a then if b then x := 1 else x := 2",
     "opMove 7 g0\nopJumpIfFalse 7 9\nopMove 8 g1\nopJumpIfFalse 8 8\nopLoadInt g2 1\nopJump 9 0\n"
     "opLoadInt g2 2\n"},
};

// The row's name becomes the end of the test's name, so gtest needs it to be unique in the table
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Compiler, MainBlockCode, ::testing::ValuesIn(kMainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Renders from record 0, unlike compileMain, so the leading jump, the routines and the closing
// initialisation block appear, and line positions in the text match jump and call operands.
// Without a caller's vector the image goes to local, which is declared first so that it outlives
// the compiler.
std::string compileAll(const std::string& source, std::vector<uint8_t>* image = nullptr) {
  std::vector<uint8_t> local;
  THalCompiler compiler(source, nullptr, image ? image : &local);
  compiler.Compile();
  return renderCode(compiler.Code(), 0, compiler.Code().size());
}

// With no routine to jump over, record 0 is opNop. Records 1 and 2 are the empty main block,
// marked by -1 in its opEnterFrame, and 3 and 4 the initialisation block that InitEntry points at.
TEST(ProgramLayout, EmptyProgramIsFiveInstructions) {
  std::vector<uint8_t> image;
  THalCompiler compiler("begin end.", nullptr, &image);
  compiler.Compile();
  EXPECT_EQ(renderCode(compiler.Code(), 0, 5),
            "opNop 1 0\nopEnterFrame 1 -1\nopExitToHost 0 0\nopEnterFrame 0 0\nopExitToHost 0 0\n");
  EXPECT_EQ(compiler.InitEntry(), 3);
  // The rendering above stops at 5 and would hide a sixth record, so the size is checked
  // separately.
  EXPECT_EQ(compiler.Code().size(), 5u);
}

// A main block is emitted even though the source has none: P takes records 1 and 2, and opJumpOut
// 3 0 leads past them to an empty block at 3 and 4. The 1 in P's opEnterFrame is its index in the
// identifier table.
TEST(ProgramLayout, UnitWithoutMainBlockCompiles) {
  EXPECT_EQ(compileAll("unit U; procedure P; begin end; end."),
            "opJumpOut 3 0\nopEnterFrame 0 1\nopReturn 0 0\nopEnterFrame 1 -1\nopExitToHost 0 0\n"
            "opEnterFrame 0 0\nopExitToHost 0 0\n");
}

// A variable's Value is its reference, kGlobalRefBase plus the slot, and not the bare slot.
// Numbering runs on through the var section, so c, after the semicolon, gets 2.
TEST(ProgramLayout, GlobalsAreNumberedFromZero) {
  std::vector<uint8_t> image;
  THalCompiler compiler("var a, b; c: Integer; begin end.", nullptr, &image);
  compiler.Compile();
  const int32_t refs[] = {compiler.LookupEntry("a")->Value, compiler.LookupEntry("b")->Value,
                          compiler.LookupEntry("c")->Value};
  EXPECT_EQ(refs[0], 0x200000);
  EXPECT_EQ(refs[1], 0x200001);
  EXPECT_EQ(refs[2], 0x200002);
  EXPECT_EQ(compiler.GlobalCount(), 3);
}

// Local arrays are created on entry to their routine, global ones in the block at InitEntry, so
// the main block shows neither. Bounds are low and high pairs, packed three numbers to a record:
// 1..2, 0..1, 5..6 becomes 1 2 0 and 1 5 6, while 0..9 becomes 0 9 and a filler 0.
TEST(ProgramLayout, GlobalAndLocalArraysAreCreated) {
  EXPECT_EQ(compileAll("var g: array[0..9] of Integer;\n"
                       "procedure P; var l: array[1..2, 0..1, 5..6]; begin end;\n"
                       "begin end."),
            "opJumpOut 6 0\n"
            "opEnterFrame 1 2\nopNewArrayDims 0 3\n(operands) 1 2 0\n(operands) 1 5 6\nopReturn 0 0\n"
            "opEnterFrame 2 -1\nopExitToHost 0 0\n"
            "opEnterFrame 0 0\nopNewArrayDims g0 1\n(operands) 0 9 0\nopExitToHost 0 0\n");
}

// A function call pushes an empty value for the result, then the arguments, and pops the result
// after opCall; a procedure call does without both. F(1) pushes slot 1 and, for the omitted b,
// pool constant 0, the default 5. P(x, 2) pushes x by reference because v is a var parameter.
// opCall names the entry: F fills records 1 to 5, so P is at 6.
TEST(ProgramLayout, RoutineCallsWithDefaultsAndReferences) {
  const std::string code = compileAll(
      "var x;\n"
      "function F(a; b: Integer = 5): Integer; begin Result := a + b end;\n"
      "procedure P(var v; w); begin v := w end;\n"
      "begin x := F(1); P(x, 2) end.");
  EXPECT_EQ(code,
            "opJumpOut 9 0\n"
            // F: parameters at -2 and -1, the result at -3.
            "opEnterFrame 1 1\nopMove 0 -2\nopAdd 0 -1\nopMove -3 0\nopReturn 0 0\n"
            // P: v by reference 2 below the base, w by value at -1.
            "opEnterFrame 0 5\nopMove r2 -1\nopReturn 0 0\n"
            "opEnterFrame 5 -1\nopPushEmpty 0 0\nopLoadInt 1 1\nopPush 1 0\nopPushConst 0 0\n"
            "opCall 1 0\nopPop 2 0\nopMove g0 2\nopPushRef g0 0\nopLoadInt 3 2\nopPush 3 0\n"
            "opCall 6 0\nopExitToHost 0 0\n"
            "opEnterFrame 0 0\nopExitToHost 0 0\n");
}

// Slots are s = 0, a = 1, x = 2. F receives a reference to a only, so opAdd 0 6 works on s itself,
// and a[G(x)] reads a without a copy. In a := a + G(a) the callee can change a, so the old value
// is saved in slot 10 before the call.
TEST(ProgramLayout, LocalsAreWorkedOnInPlaceAroundCalls) {
  // No call can reach a routine's locals, except through the references the code passes.
  EXPECT_EQ(compileAll("procedure P; var s, a, x; begin s := s + F(a); x := a[G(x)]; a := a + G(a) end;\n"
                       "begin end."),
            "opJumpOut 22 0\nopEnterFrame 14 1\n"
            "opMakeRef 4 1\nopCallName 6 1\n(operands) 0 4 0\nopPopObject 0 0\nopAdd 0 6\n"
            "opMakeRef 7 2\nopCallName 9 1\n(operands) 1 7 0\nopPopObject 0 0\n"
            "opGetItems 1 1\n(operands) 9 0 0\nopMove 2 9\n"
            "opMove 10 1\nopMakeRef 11 1\nopCallName 13 1\n(operands) 1 11 0\nopPopObject 0 0\n"
            "opAdd 10 13\nopMove 1 10\nopReturn 0 0\n"
            "opEnterFrame 1 -1\nopExitToHost 0 0\nopEnterFrame 0 0\nopExitToHost 0 0\n");
}

TEST(ProgramLayout, RoutineEntriesAreResolved) {
  std::vector<uint8_t> image;
  THalCompiler compiler("procedure A; begin end; function B: Integer; begin end; begin end.", nullptr, &image);
  compiler.Compile();
  EXPECT_EQ(compiler.LookupEntry("A")->Value, 1);
  EXPECT_EQ(compiler.LookupEntry("B")->Value, 3);
  EXPECT_EQ(compiler.LookupEntry("B")->Kind, TIdentListItem::kFunction);
  EXPECT_EQ(compiler.Idents().Item(compiler.Idents().IndexOf("")).Value, 0);
  // Each opEnterFrame names its routine's current position in the sorted table.
  EXPECT_EQ(compiler.Code()[1].B, compiler.Idents().IndexOf("A"));
  EXPECT_EQ(compiler.Code()[3].B, compiler.Idents().IndexOf("B"));
}

// The then branch must skip to record 7, which is the routine's opReturn, so the jump at 5 is
// itself an opReturn that keeps 7 as its operand. In the main block the same statement keeps its
// opJump, as the IfElse row shows.
TEST(ProgramLayout, JumpToFinalReturnBecomesReturn) {
  EXPECT_EQ(compileAll("var a, x; procedure P; begin if a then x := 1 else x := 2 end; begin end."),
            "opJumpOut 8 0\nopEnterFrame 1 2\nopMove 0 g0\nopJumpIfFalse 0 6\nopLoadInt g1 1\n"
            "opReturn 7 0\nopLoadInt g1 2\nopReturn 0 0\nopEnterFrame 3 -1\nopExitToHost 0 0\n"
            "opEnterFrame 0 0\nopExitToHost 0 0\n");
}

// goto becomes opJumpOut, not opJump, and a label adds no record: the jump at 2 leads to 4, the
// code of y := 2. The unreachable x := 1 at 3 is still compiled.
TEST(ProgramLayout, GotoAndLabels) {
  EXPECT_EQ(compileMain("label L; var x, y; begin goto L; x := 1; L: y := 2 end."),
            "opJumpOut 4 0\nopLoadInt g0 1\nopLoadInt g1 2\n");
}

// The forward heading emits nothing, so F has a single opEnterFrame. With no parameters the result
// sits at -1, where two parameters put it at -3, and Result := 1 is loaded there directly.
TEST(ProgramLayout, ForwardRoutineIsCompletedLater) {
  EXPECT_EQ(compileAll("function F: Integer; forward; function F: Integer; begin Result := 1 end; "
                       "begin end."),
            "opJumpOut 4 0\nopEnterFrame 0 1\nopLoadInt -1 1\nopReturn 0 0\nopEnterFrame 1 -1\n"
            "opExitToHost 0 0\nopEnterFrame 0 0\nopExitToHost 0 0\n");
}

// A field declared after a visibility word becomes a global named with its class, here TFoo.F in
// g0, which a method reaches by its short name. Baz is compiled first, at 1, so Bar starts at 3
// and calls 1. Bar still has table index 1, because the table is sorted by name.
TEST(Scopes, MethodsSeeFieldsAndOtherMethods) {
  std::vector<uint8_t> image;
  THalCompiler compiler(
      "type TFoo = class private F; procedure Bar; procedure Baz; end;\n"
      "procedure TFoo.Baz; begin end;\n"
      "procedure TFoo.Bar; begin F := 1; Baz end;\n"
      "begin end.",
      nullptr, &image);
  compiler.Compile();
  EXPECT_EQ(compiler.LookupEntry("TFoo.F")->Value, 0x200000);
  EXPECT_EQ(renderCode(compiler.Code(), 3, 6), "opEnterFrame 0 1\nopLoadInt g0 1\nopCall 1 0\n");
}

// F comes before any visibility word, so it is not declared as a variable: the assignment goes
// through opSetMember by name, with the value first loaded into slot 0.
TEST(Scopes, FieldsBeforeVisibilityStayByName) {
  EXPECT_EQ(compileAll("type TFoo = class F; public end; procedure Go; begin F := 1 end; begin end."),
            "opJumpOut 7 0\nopEnterFrame 1 1\nopLoadInt 0 1\nopSetMember 0 1\n(operands) 0 0 0\n"
            "opPopObject 0 0\nopReturn 0 0\nopEnterFrame 1 -1\nopExitToHost 0 0\nopEnterFrame 0 0\nopExitToHost 0 0\n");
}

// The nested routine's code comes first, at 1 and 2, and Outer starts at 3. v must land in Outer's
// slot 0; if the end of Inner also closed Outer's scope, it would show as g0.
TEST(Scopes, VarSectionAfterNestedRoutineDeclaresLocals) {
  EXPECT_EQ(compileAll("procedure Outer; procedure Inner; begin end; var v; begin v := 1 end; begin end."),
            "opJumpOut 6 0\nopEnterFrame 0 2\nopReturn 0 0\nopEnterFrame 1 1\nopLoadInt 0 1\n"
            "opReturn 0 0\nopEnterFrame 1 -1\nopExitToHost 0 0\nopEnterFrame 0 0\nopExitToHost 0 0\n");
}

// Three targets tell the scopes apart: the parameter v is -1, the local w is 0, and v in the main
// block, after P's scope has closed, is g0 again.
TEST(Scopes, InnerNamesHideOuterOnes) {
  EXPECT_EQ(compileAll("var v, w; procedure P(v); var w; begin v := 1; w := 2 end; begin v := 3 end."),
            "opJumpOut 5 0\nopEnterFrame 1 1\nopLoadInt -1 1\nopLoadInt 0 2\nopReturn 0 0\n"
            "opEnterFrame 3 -1\nopLoadInt g0 3\nopExitToHost 0 0\nopEnterFrame 0 0\nopExitToHost 0 0\n");
}

// Inner's code precedes Outer's, so its call names an entry, 4, that lies ahead and can be filled
// in only once Outer's position is known. The code is compiled but never run, so the endless
// recursion does not matter.
TEST(Scopes, NestedRoutinesCallEachOtherAndRecurse) {
  EXPECT_EQ(compileAll("procedure Outer; procedure Inner; begin Outer end; begin Inner end; begin end."),
            "opJumpOut 7 0\nopEnterFrame 0 2\nopCall 4 0\nopReturn 0 0\nopEnterFrame 0 1\nopCall 1 0\n"
            "opReturn 0 0\nopEnterFrame 1 -1\nopExitToHost 0 0\nopEnterFrame 0 0\nopExitToHost 0 0\n");
}

TEST(Scopes, DuplicateVariableKeepsFirstSlot) {
  std::vector<uint8_t> image;
  THalCompiler compiler("var x; var x; begin end.", nullptr, &image);
  compiler.Compile();
  EXPECT_EQ(compiler.LookupEntry("x")->Value, 0x200000);
}

// A name the runner knows is left out of the table and uses no slot, so y is the first global.
// Assigning to Form1 then compiles as a property set by name, with the value in slot 1 because
// slot 0 belongs to y.
TEST(Scopes, RunnerItemsAreNotDeclared) {
  FakeRunner runner;
  runner.Items = {"Form1"};
  std::vector<uint8_t> image;
  THalCompiler compiler("var Form1, y; begin Form1 := 1 end.", &runner, &image);
  compiler.Compile();
  EXPECT_EQ(compiler.LookupEntry("Form1"), nullptr);
  EXPECT_EQ(compiler.LookupEntry("y")->Value, 0x200000);
  EXPECT_EQ(mainBlockCode(compiler), "opLoadInt 1 1\nopSetMember 0 1\n(operands) 1 0 0\nopPopObject 0 0\n");
}

// A second A neither fails nor replaces the value 1. Constant expressions are folded before they
// are stored, lookup ignores case, and L from inside P is in the same list after compiling. PI is
// there without a declaration.
TEST(Constants, DeclaredConstantsKeepTheirFirstValueAndPi) {
  std::vector<uint8_t> image;
  THalCompiler compiler("const A = 1; A = 2; S = 'a' + 'b'; procedure P; const L = 7; begin end; begin end.",
                        nullptr, &image);
  compiler.Compile();
  EXPECT_EQ(compiler.DeclConsts().Find("a")->lVal, 1);
  EXPECT_EQ(automation::varToUtf8(*compiler.DeclConsts().Find("S")), "ab");
  EXPECT_EQ(compiler.DeclConsts().Find("L")->lVal, 7);
  EXPECT_DOUBLE_EQ(compiler.DeclConsts().Find("PI")->dblVal, 3.141592653589793);
}

// A native constant is compiled as its value, so clRed leaves only opLoadInt 255. A known class
// name before parentheses is a cast: it emits no call, and a is just pushed as the object whose
// Caption is read.
TEST(Constants, NativeConstantsAndCasts) {
  FakeNatives natives;
  natives.Constants.emplace("clRed", automation::VariantHolder::adopt(automation::Variant::fromInt(255)));
  natives.Classes.insert("TButton");
  EXPECT_EQ(compileMain("var x, a; begin x := clRed; x := TButton(a).Caption end.", &natives),
            "opLoadInt g0 255\nopMove 2 g1\nopPushObject 2 0\nopCallMemberNoArgs 4 0\nopPopObject 0 0\n"
            "opMove g0 4\n");
}

// C has no variable to index, so its text is first loaded from the pool into slot 1 and opGetItems
// reads from there; the result replaces the index in slot 2.
TEST(Constants, IndexedDeclaredConstant) {
  EXPECT_EQ(compileMain("const C = 'abc'; var x; begin x := C[2] end."),
            "opGetConst 1 0\nopLoadInt 2 2\nopGetItems 1 1\n(operands) 2 0 0\nopMove g0 2\n");
}

// The source with every directive's body blanked: a comment of the same length.
std::string directivesAsComments(std::string source) {
  // Blanking starts after the opening brace and stops at the closing one, so {$ENDIF} keeps its
  // braces around six blanks. An unclosed directive is blanked to the end of the text, and the
  // next search finds nothing.
  for (size_t at = source.find("{$"); at != std::string::npos; at = source.find("{$", at))
    for (++at; at < source.size() && source[at] != '}'; ++at) source[at] = ' ';
  return source;
}

TEST(LookAhead, DirectivesBetweenTokensCompileAsCommentsInTheirPlaceWould) {
  // Directives that leave every token in: the same tokens at the same places, so the same
  // listing or the same error, whichever way the look-ahead went.
  const char* cases[] = {
      "var x; begin x {$IFDEF WIN32}:= 1{$ENDIF}; end.",
      "{$DEFINE A}var x; begin if x {$IFDEF A}= 1{$ENDIF}{$UNDEF A} then x := 2 end.",
      "procedure P(a{$IFNDEF B}, b{$ENDIF}); begin end; begin P(1, 2) end.",
      "var x; begin x := {$IFDEF WIN32} ) {$ENDIF} end.",
      "var x; begin x := 'ab {$IFDEF WIN32} end.",
  };
  for (const char* source : cases) {
    const std::string plain = directivesAsComments(source);
    const std::string error = compileError(source);
    // Compared before the empty check, so a source that fails in one form but compiles in the
    // other is caught.
    EXPECT_EQ(error, compileError(plain)) << source;
    if (!error.empty()) continue;
    std::vector<uint8_t> withDirectives, withComments;
    compileAll(source, &withDirectives);
    compileAll(plain, &withComments);
    // The listing gives line and column beside the instructions, so positions are checked too;
    // this is why the blanked source must keep its length.
    EXPECT_EQ(programListing(withDirectives), programListing(withComments)) << source;
  }
}

TEST(LookAhead, StatementsUpToTheEndOfAnIncludeFileCompileAsInPlace) {
  // The look-aheads after an include file's last token go on in the including text.
  const std::string dir = ::testing::TempDir();
  // The file ends inside a statement: the semicolon after the if comes from the including text, so
  // looking for an else has to go past the file's last token.
  const std::string included = "x := 1;\nif x = 1 then x := 2";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the compiler reads it.
  std::ofstream(dir + "lookahead_inc.pas") << included;
  const std::string source = "var x; begin {$I lookahead_inc.pas} ; x := 3 end.";
  std::vector<uint8_t> image;
  THalCompiler compiler(source, nullptr, &image);
  compiler.SetSourceFileName(dir + "main.pas");
  compiler.Compile();
  std::remove((dir + "lookahead_inc.pas").c_str());
  EXPECT_EQ(renderCode(compiler.Code(), 0, compiler.Code().size()),
            compileAll("var x; begin " + included + " ; x := 3 end."));
}

// Positions are line and column from 0, taken just past the code read so far: the string ends
// before column 28, so its opGetConst has 0:28. References are printed as plain numbers, so
// 2097152 is x. True is not in the constants, being an operand of opLoadBool, and FInitEntry 9
// marks the last two of the 11 records.
TEST(Image, ListingShowsEverySection) {
  std::vector<uint8_t> image;
  compileAll("var x; begin x := 'it''s'#13; x := 0.25; x := True; Beep end.", &image);
  EXPECT_EQ(programListing(image),
            "constants 2\n0 string 'it''s'#13\n1 double 0.25\nnames 1\n0 Beep\n"
            "FGlobalCount 1\nFInitEntry 9\ncode 11\n"
            "0 opNop 1 0 ; 0:0\n1 opEnterFrame 4 -1 ; 0:12\n2 opGetConst 2097152 0 ; 0:28\n"
            "3 opGetConst 2097152 1 ; 0:39\n4 opLoadBool 1 -1 ; 0:50\n5 opMove 2097152 1 ; 0:50\n"
            "6 opCallNameNoArgs 3 0 ; 0:56\n7 opPopObject 0 0 ; 0:56\n8 opExitToHost 0 0 ; 0:60\n"
            "9 opEnterFrame 0 0 ; 0:60\n10 opExitToHost 0 0 ; 0:60\n");
}

// 100000 and -200 travel inside their instructions, so the pool holds just three entries in order
// of first use: the string, 1e300 and the empty value.
TEST(Image, ReadsBackAsWritten) {
  std::vector<uint8_t> image;
  compileAll("var x; begin x := 100000; x := -200; x := 'abc'; x := 1e300; x := Unassigned end.", &image);
  const script_vm::ProgramImage read = script_vm::readProgramImage(image);
  // Equal sizes show that the reader consumed the whole image, with nothing left behind the last
  // section.
  EXPECT_EQ(read.bytesRead, image.size());
  ASSERT_EQ(read.consts.size(), 3u);
  EXPECT_TRUE(read.consts[0]->isString());
  EXPECT_EQ(read.consts[1]->dblVal, 1e300);
  EXPECT_TRUE(read.consts[2]->isEmpty());
  EXPECT_EQ(read.globalCount, 1);
}

}  // namespace
}  // namespace compiler::testing
