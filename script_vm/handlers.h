// The interpreter's handlers: their names, shapes and order, which the loader and the
// loop share. Only those two include this, so adding a handler rebuilds only them.
#pragma once

#include <cstdint>

namespace script_vm {

// Handler names carry the shapes of their operands: F a frame slot, A an absolute address
// (a global or a constant), I an immediate.
#define SCRIPT_VM_SHAPES_1(X, name) X(name##_F) X(name##_A)
#define SCRIPT_VM_SHAPES_2(X, name) X(name##_FF) X(name##_FA) X(name##_AF) X(name##_AA)
#define SCRIPT_VM_SHAPES_LIMIT(X, name) \
  X(name##_FI) X(name##_FF) X(name##_FA) X(name##_AI) X(name##_AF) X(name##_AA)

// Y(X, name, opcode): x op= y with an integer fast path; comparisons; the comparisons
// with Imm forms.
#define SCRIPT_VM_ARITHMETIC(Y, X)                                                         \
  Y(X, Add, opAdd) Y(X, Sub, opSub) Y(X, Mul, opMul) Y(X, IntDiv, opIntDiv) Y(X, Mod, opMod) \
  Y(X, Shl, opShl) Y(X, Shr, opShr) Y(X, Or, opOr) Y(X, Xor, opXor) Y(X, And, opAnd)
#define SCRIPT_VM_COMPARISONS(Y, X)                                                       \
  Y(X, GreaterEq, opGreaterEq) Y(X, Equal, opEqual) Y(X, LessEq, opLessEq)                \
  Y(X, NotEqual, opNotEqual) Y(X, Greater, opGreater) Y(X, Less, opLess)
#define SCRIPT_VM_ORDERINGS(Y, X) \
  Y(X, LessEq, opLessEq) Y(X, GreaterEq, opGreaterEq) Y(X, Greater, opGreater) Y(X, Less, opLess)

// Per operation: op= (Add_XY) and, fused from "opMove t, x; op t, y", t := x op y (Add3_XY).
#define SCRIPT_VM_OPERATION_HANDLERS(X, name, opcode) \
  SCRIPT_VM_SHAPES_2(X, name) SCRIPT_VM_SHAPES_2(X, name##3)
// Per comparison: x := x cmp y, t := x cmp y (fused as above), skip the next record when
// x cmp y holds (SkipLess_XY), and, fused from "opSkipIf.. x, y; opJump L", jump to L
// unless it holds (BranchLess_XY).
#define SCRIPT_VM_COMPARISON_HANDLERS(X, name, opcode)                       \
  SCRIPT_VM_SHAPES_2(X, name) SCRIPT_VM_SHAPES_2(X, name##3)                 \
  SCRIPT_VM_SHAPES_2(X, Skip##name) SCRIPT_VM_SHAPES_2(X, Branch##name)
#define SCRIPT_VM_ORDERING_HANDLERS(X, name, opcode) \
  SCRIPT_VM_SHAPES_1(X, SkipImm##name) SCRIPT_VM_SHAPES_1(X, BranchImm##name)

// Every handler, in HandlerId order. Generic runs any record by the instruction set's full
// rules: it is every handler's slow path. LoopUp_VL is "opInc v; opSkipIfGreater v, l;
// opJump top" as one record, LoopDown_VL the same with opDec and opSkipIfLess; MovePush_X is
// "opMove t, x; opPush t"; CallEnter an opCall together with the opEnterFrame it goes to;
// ModK_X and IntDivK_X divide by an integer constant through its reciprocal.
#define SCRIPT_VM_HANDLERS(X)                                                                \
  X(Generic) X(Nop) X(Jump) X(JumpOut) X(Call) X(CallEnter) X(EnterFrame) X(Return)          \
  X(PushEmpty) X(PushConst) X(PushRef) X(JumpIfTrue) X(JumpIfZero) X(GetItem1) X(SetItem1)   \
  X(MoveGetItem1) X(LoadIntSetItem1) X(LoadBoolSetItem1) X(GetConstSetItem1) X(CallName)     \
  X(MakeRef) X(PopObject)                                                                    \
  SCRIPT_VM_SHAPES_1(X, Inc) SCRIPT_VM_SHAPES_1(X, Dec) SCRIPT_VM_SHAPES_1(X, Neg)           \
  SCRIPT_VM_SHAPES_1(X, Not) SCRIPT_VM_SHAPES_1(X, LoadInt) SCRIPT_VM_SHAPES_1(X, LoadBool)  \
  SCRIPT_VM_SHAPES_1(X, GetConst) SCRIPT_VM_SHAPES_1(X, JumpIfFalse)                         \
  SCRIPT_VM_SHAPES_1(X, ModK) SCRIPT_VM_SHAPES_1(X, IntDivK)                                 \
  SCRIPT_VM_SHAPES_1(X, Push) SCRIPT_VM_SHAPES_1(X, Pop) SCRIPT_VM_SHAPES_1(X, MovePush)     \
  SCRIPT_VM_SHAPES_2(X, Move) SCRIPT_VM_SHAPES_2(X, MoveReturn) SCRIPT_VM_SHAPES_LIMIT(X, LoopUp) \
  SCRIPT_VM_SHAPES_LIMIT(X, LoopDown) SCRIPT_VM_SHAPES_2(X, LoopUpTo) SCRIPT_VM_SHAPES_2(X, LoopDownTo) \
  SCRIPT_VM_ARITHMETIC(SCRIPT_VM_OPERATION_HANDLERS, X)                                      \
  SCRIPT_VM_COMPARISONS(SCRIPT_VM_COMPARISON_HANDLERS, X)                                    \
  SCRIPT_VM_ORDERINGS(SCRIPT_VM_ORDERING_HANDLERS, X)

enum HandlerId : uint16_t {
#define SCRIPT_VM_HANDLER_ID(name) h##name,
  SCRIPT_VM_HANDLERS(SCRIPT_VM_HANDLER_ID)
#undef SCRIPT_VM_HANDLER_ID
  kHandlerCount
};

}  // namespace script_vm
