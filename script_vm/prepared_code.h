// The interpreter's own form of a program's code, made once when the program is built:
// one record per code index with its handler and its operands already split into frame
// slots, addresses and immediates; some common instruction sequences run as one record.
// The stored program is untouched: every record maps back to the code index it stands at.
#pragma once

#include <cstdint>
#include <vector>

#include "script_vm/opcodes.h"

namespace script_vm {

class TBinProg;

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
// "opMove t, x; opPush t"; CallEnter an opCall together with the opEnterFrame it goes to.
#define SCRIPT_VM_HANDLERS(X)                                                                \
  X(Generic) X(Nop) X(Jump) X(JumpOut) X(Call) X(CallEnter) X(EnterFrame) X(Return)          \
  X(PushEmpty) X(PushConst) X(PushRef) X(JumpIfTrue) X(JumpIfZero) X(GetItem1) X(SetItem1)   \
  X(MoveGetItem1) X(LoadIntSetItem1) X(LoadBoolSetItem1) X(GetConstSetItem1) X(CallName)     \
  X(MakeRef) X(PopObject)                                                                    \
  SCRIPT_VM_SHAPES_1(X, Inc) SCRIPT_VM_SHAPES_1(X, Dec) SCRIPT_VM_SHAPES_1(X, Neg)           \
  SCRIPT_VM_SHAPES_1(X, Not) SCRIPT_VM_SHAPES_1(X, LoadInt) SCRIPT_VM_SHAPES_1(X, LoadBool)  \
  SCRIPT_VM_SHAPES_1(X, GetConst) SCRIPT_VM_SHAPES_1(X, JumpIfFalse)                         \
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

// One record. Operand encodings: a frame slot is its offset from the frame in bytes, plus
// one (so it is odd); an address is the value's address (even); an immediate is itself.
struct PreparedInstruction {
  const void* handler;  // the handler's label; its HandlerId where labels are not values
  intptr_t a;
  intptr_t b;
  intptr_t c;
};
static_assert(sizeof(PreparedInstruction) == 32);

constexpr intptr_t frameOperand(int32_t slot) noexcept {
  return static_cast<intptr_t>(slot) * 16 + 1;
}
// A compare-and-branch record's c: where it jumps, and where it goes on when the
// comparison holds (both code indices, so that a jump to it can take a copy).
constexpr intptr_t branchTargets(int32_t target, int32_t goOn) noexcept {
  return static_cast<intptr_t>(static_cast<uint32_t>(target)) | static_cast<intptr_t>(goOn) << 32;
}
constexpr int32_t branchTarget(intptr_t c) noexcept { return static_cast<int32_t>(c & 0xFFFFFFFF); }
constexpr int32_t branchGoOn(intptr_t c) noexcept { return static_cast<int32_t>(c >> 32); }

// The records of prog's code (its two end records included), and how many call sites of
// names keep a cache (a CallName record's c is its number); handlers[id] is the label of
// handler id.
struct PreparedCode {
  std::vector<PreparedInstruction> records;
  int32_t callSites = 0;
};
PreparedCode prepareCode(const TBinProg& prog, const void* const* handlers);

}  // namespace script_vm
