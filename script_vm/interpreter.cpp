// The instruction loop: hot state in locals, integer fast paths inline, everything else
// handed to out-of-line helpers after the program counter is saved.
#include "script_vm/interpreter.h"

#include <array>

#include "platform/automation/variant_ops.h"

#if defined(__GNUC__) && !defined(SCRIPT_VM_NO_COMPUTED_GOTO)
#define SCRIPT_VM_COMPUTED_GOTO 1
#else
#define SCRIPT_VM_COMPUTED_GOTO 0
#endif

namespace script_vm {
namespace {

using namespace automation;

// Position of each opcode in list order (0 = invalid), for the label table.
constexpr std::array<uint8_t, kOpcodeLimit> buildDenseIndex() {
  std::array<uint8_t, kOpcodeLimit> dense{};
  int next = 1;
#define SCRIPT_VM_DENSE_ONE(name, value, a, b, extra) dense[value] = static_cast<uint8_t>(next++);
#define SCRIPT_VM_DENSE_ENTRY(name, value, a, b, extra, forms) \
  SCRIPT_VM_EACH_FORM(SCRIPT_VM_DENSE_ONE, name, value, a, b, extra, forms)
  SCRIPT_VM_OPCODES(SCRIPT_VM_DENSE_ENTRY)
#undef SCRIPT_VM_DENSE_ENTRY
#undef SCRIPT_VM_DENSE_ONE
  return dense;
}
constexpr std::array<uint8_t, kOpcodeLimit> kDenseIndex = buildDenseIndex();

inline uint32_t denseIndex(int32_t op) noexcept {
  return static_cast<uint32_t>(op) < static_cast<uint32_t>(kOpcodeLimit) ? kDenseIndex[op] : 0;
}

inline int32_t wrapAdd(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline bool bothInt(const Variant* x, const Variant* y) noexcept {
  return x && y && x->vt == varInteger && y->vt == varInteger;
}
inline void storeInt(Variant* x, int32_t v) noexcept {
  variantClear(*x);
  x->vt = varInteger;
  x->llVal = 0;
  x->lVal = v;
}
inline void storeBool(Variant* x, bool v) noexcept {
  variantClear(*x);
  x->vt = varBoolean;
  x->llVal = 0;
  x->boolVal = v ? kVariantTrue : kVariantFalse;
}

[[noreturn, gnu::noinline]] void raiseInvalidOperation() { raisePlain(kInvalidOperationCode); }

}  // namespace

template <bool kOne>
bool Interpreter::execute(TBinProg& prog, TBinProgThreadVars& tv, const Instruction* one) {
  const Instruction* const code = prog.FCode.data();
  const uint32_t fetchLimit = static_cast<uint32_t>(prog.FCode.size());  // includes sentinels
  const Variant* const consts = prog.FConsts.data();
  const uint32_t constCount = static_cast<uint32_t>(prog.FConsts.size());
  Variant* const globals = prog.FGlobals.data();
  const uint32_t globalCount = static_cast<uint32_t>(prog.FGlobals.size());
  TVariantStack& stack = tv.FStack;
  int32_t pc = tv.FPC;
  int32_t base = tv.FBase;
  // The stack changes size only in out-of-line work, after which LOAD refreshes this view.
  Variant* const* blocks = stack.Blocks();
  uint32_t stackSize = static_cast<uint32_t>(stack.Size());
  const Instruction* ins = one;
  int32_t op = 0;
  Variant* x = nullptr;
  const Variant* y = nullptr;

  // Variable references against the current frame; null when nothing is denoted.
  // Inlined by force: GCC would otherwise call it for every operand of every instruction.
  auto resolve = [&](int32_t r) __attribute__((always_inline)) -> Variant* {
    if (r < kByRefParamBase) [[likely]] {
      const int64_t slot = int64_t{base} + r;
      if (static_cast<uint64_t>(slot) >= stackSize) return nullptr;
      return blocks[slot >> 10] + (slot & (TVariantStack::kBlockSlots - 1));
    }
    if (r >= kGlobalRefBase) {
      const uint32_t g = static_cast<uint32_t>(r - kGlobalRefBase);
      return g < globalCount ? globals + g : nullptr;
    }
    return prog.Resolve(tv, r);
  };
  auto constant = [&](int32_t k) __attribute__((always_inline)) -> const Variant* {
    return static_cast<uint32_t>(k) < constCount ? consts + k : nullptr;
  };

#define SAVE() (tv.FPC = pc)
// Inside the loop pc only steps by one or jumps to a checked target, and the two sentinel
// records stop a run at the end; a pc coming from elsewhere is checked here.
#define LOAD()                                                                  \
  do {                                                                          \
    pc = tv.FPC;                                                                \
    base = tv.FBase;                                                            \
    blocks = stack.Blocks();                                                    \
    stackSize = static_cast<uint32_t>(stack.Size());                            \
    if (static_cast<uint32_t>(pc) >= fetchLimit) [[unlikely]] badTarget();      \
  } while (0)
#define SLOW(...)   \
  do {              \
    SAVE();         \
    __VA_ARGS__;    \
    LOAD();         \
  } while (0)
#define NEXT goto next_instruction
#define END_LOOP \
  do {           \
    SAVE();      \
    return false; \
  } while (0)
#define JUMP_TO(target)                                                                  \
  do {                                                                                   \
    const int32_t t_ = (target);                                                         \
    if (static_cast<uint32_t>(t_) >= static_cast<uint32_t>(prog.FCodeCount)) [[unlikely]] \
      SLOW(badTarget());                                                         \
    pc = t_;                                                                             \
  } while (0)
#define NEED_X() \
  if (!x) [[unlikely]] SLOW(raiseInvalidReference())

#if SCRIPT_VM_COMPUTED_GOTO
#define OP(name) L_##name:
  static void* const kLabels[] = {
      &&L_invalid,
#define SCRIPT_VM_LABEL_ONE(name, value, a, b, extra) &&L_##name,
#define SCRIPT_VM_LABEL_ENTRY(name, value, a, b, extra, forms) \
  SCRIPT_VM_EACH_FORM(SCRIPT_VM_LABEL_ONE, name, value, a, b, extra, forms)
      SCRIPT_VM_OPCODES(SCRIPT_VM_LABEL_ENTRY)
#undef SCRIPT_VM_LABEL_ENTRY
#undef SCRIPT_VM_LABEL_ONE
  };
#else
#define OP(name) case name:
#endif
// A binary instruction and its K form share one body.
#define BINARY(name, body)               \
  OP(name) {                             \
    x = resolve(ins->A);                 \
    y = resolve(ins->B);                 \
    goto body;                           \
  }                                      \
  OP(name##K) {                          \
    x = resolve(ins->A);                 \
    y = constant(ins->B);                \
    goto body;                           \
  }

  if (kOne) goto dispatch;
  if (static_cast<uint32_t>(pc) >= fetchLimit) badTarget();

fetch:
  if (prog.FDebugging) [[unlikely]] SLOW(statementHook(prog, tv));
  ins = code + pc;
  ++pc;
dispatch:
  op = ins->Op;
#if SCRIPT_VM_COMPUTED_GOTO
  goto* kLabels[denseIndex(op)];
  {
#else
  switch (op) {
#endif
    OP(opNop) NEXT;

    BINARY(opAdd, add)
    OP(opIncBy) {
      x = resolve(ins->A);
      y = resolve(ins->B);
      goto add;
    }
    add:
      if (bothInt(x, y)) [[likely]] {
        x->lVal = wrapAdd(x->lVal, y->lVal);
        NEXT;
      }
      SLOW(addSlow(prog, tv, ins->A, x, y));
      NEXT;
    BINARY(opSub, sub)
    OP(opDecBy) {
      x = resolve(ins->A);
      y = resolve(ins->B);
      goto sub;
    }
    sub:
      if (bothInt(x, y)) [[likely]] {
        x->lVal = wrapSub(x->lVal, y->lVal);
        NEXT;
      }
      SLOW(binarySlow(prog, opSub, x, y));
      NEXT;
    BINARY(opMul, mul)
    mul:
      if (bothInt(x, y)) [[likely]] {
        x->lVal = wrapMul(x->lVal, y->lVal);
        NEXT;
      }
      SLOW(binarySlow(prog, opMul, x, y));
      NEXT;
    BINARY(opIntDiv, intDiv)
    intDiv:
      if (bothInt(x, y) && y->lVal != 0) [[likely]] {
        // The one overflowing quotient wraps, as 32-bit arithmetic does elsewhere.
        x->lVal = y->lVal == -1 ? wrapSub(0, x->lVal) : x->lVal / y->lVal;
        NEXT;
      }
      SLOW(binarySlow(prog, opIntDiv, x, y));
      NEXT;
    BINARY(opMod, mod)
    mod:
      if (bothInt(x, y) && y->lVal != 0) [[likely]] {
        x->lVal = y->lVal == -1 ? 0 : x->lVal % y->lVal;
        NEXT;
      }
      SLOW(binarySlow(prog, opMod, x, y));
      NEXT;
    BINARY(opShl, shl)
    shl:
      if (bothInt(x, y)) [[likely]] {
        x->lVal = static_cast<int32_t>(static_cast<uint32_t>(x->lVal) << (y->lVal & 31));
        NEXT;
      }
      SLOW(binarySlow(prog, opShl, x, y));
      NEXT;
    BINARY(opShr, shr)
    shr:
      if (bothInt(x, y)) [[likely]] {
        x->lVal = static_cast<int32_t>(static_cast<uint32_t>(x->lVal) >> (y->lVal & 31));
        NEXT;
      }
      SLOW(binarySlow(prog, opShr, x, y));
      NEXT;
    OP(opNot)
    OP(opNotK) {
      x = resolve(ins->A);
      NEED_X();
      if (x->vt == varInteger) [[likely]] {
        x->lVal = ~x->lVal;
        NEXT;
      }
      SLOW(unarySlow(opNot, x));
      NEXT;
    }
    BINARY(opOr, bitOr)
    bitOr:
      if (bothInt(x, y)) [[likely]] {
        x->lVal |= y->lVal;
        NEXT;
      }
      SLOW(binarySlow(prog, opOr, x, y));
      NEXT;
    BINARY(opXor, bitXor)
    bitXor:
      if (bothInt(x, y)) [[likely]] {
        x->lVal ^= y->lVal;
        NEXT;
      }
      SLOW(binarySlow(prog, opXor, x, y));
      NEXT;
    BINARY(opAnd, bitAnd)
    bitAnd:
      if (bothInt(x, y)) [[likely]] {
        x->lVal &= y->lVal;
        NEXT;
      }
      SLOW(binarySlow(prog, opAnd, x, y));
      NEXT;
    BINARY(opDivide, divide)
    divide:
      SLOW(binarySlow(prog, opDivide, x, y));
      NEXT;

#define COMPARISON(name, cmp)                                  \
  BINARY(name, name##Body)                                     \
  name##Body:                                                  \
    if (bothInt(x, y)) [[likely]] {                            \
      storeBool(x, x->lVal cmp y->lVal);                       \
      NEXT;                                                    \
    }                                                          \
    {                                                          \
      bool holds = false;                                      \
      SLOW(holds = conditionSlow(prog, name, x, y));           \
      storeBool(x, holds);                                     \
    }                                                          \
    NEXT;
    COMPARISON(opGreaterEq, >=)
    COMPARISON(opEqual, ==)
    COMPARISON(opLessEq, <=)
    COMPARISON(opNotEqual, !=)
    COMPARISON(opGreater, >)
    COMPARISON(opLess, <)
#undef COMPARISON

#define SKIP(name, cmp)                                        \
  BINARY(name, name##Body)                                     \
  name##Body:                                                  \
    if (bothInt(x, y)) [[likely]] {                            \
      if (x->lVal cmp y->lVal) ++pc;                           \
      NEXT;                                                    \
    }                                                          \
    {                                                          \
      bool holds = false;                                      \
      SLOW(holds = conditionSlow(prog, name, x, y));           \
      if (holds) ++pc;                                         \
    }                                                          \
    NEXT;
#define SKIP_IMM(name, cmp)                                    \
  OP(name##Imm) {                                              \
    x = resolve(ins->A);                                       \
    NEED_X();                                                  \
    if (x->vt == varInteger && x->lVal cmp ins->B) ++pc;       \
    NEXT;                                                      \
  }
    SKIP(opSkipIfLessEq, <=)
    SKIP_IMM(opSkipIfLessEq, <=)
    SKIP(opSkipIfGreaterEq, >=)
    SKIP_IMM(opSkipIfGreaterEq, >=)
    SKIP(opSkipIfEqual, ==)
    SKIP(opSkipIfNotEqual, !=)
    SKIP(opSkipIfGreater, >)
    SKIP_IMM(opSkipIfGreater, >)
    SKIP(opSkipIfLess, <)
    SKIP_IMM(opSkipIfLess, <)
#undef SKIP
#undef SKIP_IMM

    OP(opJumpIfFalse) {
      x = resolve(ins->A);
      NEED_X();
      bool jump;
      if (x->vt == varBoolean) jump = x->boolVal == 0;
      else if (x->vt == varInteger) jump = x->lVal != -1;  // not x is nonzero
      else SLOW(jump = jumpIfFalseSlow(x));
      if (jump) JUMP_TO(ins->B);
      NEXT;
    }
    OP(opJumpIfTrue) {
      x = resolve(ins->A);
      NEED_X();
      const Variant& v = variantDeref(*x);
      if ((v.vt == varBoolean && v.boolVal != 0) || (v.vt == varInteger && v.lVal == -1))
        JUMP_TO(ins->B);
      NEXT;
    }
    OP(opJumpIfZero) {
      x = resolve(ins->A);
      NEED_X();
      const Variant& v = variantDeref(*x);
      if ((v.vt == varBoolean && v.boolVal == 0) || (v.vt == varInteger && v.lVal == 0))
        JUMP_TO(ins->B);
      NEXT;
    }
    OP(opGetConst) {
      x = resolve(ins->A);
      y = constant(ins->B);
      if (!x || !y) [[unlikely]] SLOW(raiseInvalidReference());
      SLOW(variantCopy(*x, *y));
      NEXT;
    }
    OP(opMove) {
      x = resolve(ins->A);
      y = resolve(ins->B);
      if (x && y && y->vt == varInteger && (x->vt == varInteger || x->vt == varEmpty)) [[likely]] {
        x->vt = varInteger;
        x->lVal = y->lVal;
        NEXT;
      }
      SLOW(moveSlow(x, y));
      NEXT;
    }
    OP(opReturn) {
      bool goOn = false;
      SLOW(goOn = doReturn(prog, tv));
      if (!goOn) END_LOOP;
      NEXT;
    }
    OP(opEnterFrame) SLOW(enterFrame(prog, tv, ins->A, ins->B)); NEXT;
    OP(opNewArray) SLOW(newArray(prog, tv, resolve(ins->A), ins->B)); NEXT;
    OP(opSetArrayItemImm) SLOW(setArrayItemImm(prog, tv, ins->A, resolve(ins->B))); NEXT;
    OP(opCallName)
    OP(opCallNameNoArgs)
    OP(opCallMember)
    OP(opCallMemberNoArgs)
    OP(opSetMember) SLOW(callByName(prog, tv, op, ins->A, ins->B)); NEXT;
    OP(opPushObject) {
      x = resolve(ins->A);
      NEED_X();
      SLOW(pushObject(tv.FObjects, x));
      NEXT;
    }
    OP(opTry) SLOW(openRegion(prog, tv, ins->A, ins->B)); NEXT;
    OP(opGetItem) SLOW(getItem(resolve(ins->A), resolve(ins->B))); NEXT;
    OP(opGetItems) SLOW(getItems(prog, tv, ins->A, resolve(ins->B))); NEXT;
    OP(opSetItem) SLOW(setItem(prog, tv, resolve(ins->A), resolve(ins->B))); NEXT;
    OP(opSetItems) SLOW(setItems(prog, tv, ins->A, resolve(ins->B))); NEXT;
    OP(opMakeRef) {
      x = resolve(ins->A);
      Variant* target = resolve(ins->B);
      if (!x || !target) [[unlikely]] SLOW(raiseInvalidReference());
      if (x != target) {
        variantClear(*x);
        *x = Variant::refTo(target);
      }
      NEXT;
    }
    OP(opNeg) {
      x = resolve(ins->A);
      NEED_X();
      if (x->vt == varInteger) [[likely]] {
        x->lVal = wrapSub(0, x->lVal);
        NEXT;
      }
      SLOW(unarySlow(opNeg, x));
      NEXT;
    }
    OP(opJumpOut) {
      if (static_cast<uint32_t>(ins->A) >= static_cast<uint32_t>(prog.FCodeCount)) [[unlikely]]
        SLOW(badTarget());
      SLOW(jumpOut(tv, ins->A));
      NEXT;
    }
    OP(opJump) JUMP_TO(ins->A); NEXT;
    OP(opLoadInt) {
      x = resolve(ins->A);
      NEED_X();
      storeInt(x, ins->B);
      NEXT;
    }
    OP(opLoadBool) {
      x = resolve(ins->A);
      NEED_X();
      storeBool(x, ins->B != 0);
      NEXT;
    }
    OP(opExitToHost) {
      SLOW(leaveFrame(prog, tv));
      END_LOOP;
    }
    OP(opInc) {
      x = resolve(ins->A);
      NEED_X();
      if (x->vt == varInteger) [[likely]] {
        x->lVal = wrapAdd(x->lVal, 1);
        NEXT;
      }
      SLOW(unarySlow(opInc, x));
      NEXT;
    }
    OP(opDec) {
      x = resolve(ins->A);
      NEED_X();
      if (x->vt == varInteger) [[likely]] {
        x->lVal = wrapSub(x->lVal, 1);
        NEXT;
      }
      SLOW(unarySlow(opDec, x));
      NEXT;
    }
    OP(opCall) {
      if (static_cast<uint32_t>(ins->A) >= static_cast<uint32_t>(prog.FCodeCount)) [[unlikely]]
        SLOW(badTarget());
      if (tv.FReturns.Count() >= TVariantStack::kMaxSlots) [[unlikely]] SLOW(raiseStackOverflow());
      SLOW(tv.FReturns.Push(pc));
      pc = ins->A;
      NEXT;
    }
    OP(opPopObject) SLOW(popObject(tv.FObjects)); NEXT;
    OP(opEndFinally) {
      bool goOn = false;
      SLOW(goOn = endFinally(prog, tv));
      if (!goOn) END_LOOP;
      NEXT;
    }
    OP(opClearPending) tv.FPendingMode = kPendingNone; NEXT;
    OP(opEndTry) SLOW(endTry(tv)); NEXT;
    OP(opRaise) SLOW(raise(prog, tv, ins->A, resolve(ins->A))); NEXT;
    OP(opPushWith) {
      x = resolve(ins->A);
      NEED_X();
      SLOW(pushObject(tv.FWiths, x));
      NEXT;
    }
    OP(opPopWith) SLOW(popObject(tv.FWiths)); NEXT;
    OP(opPushEmpty) SLOW(stack.Reserve(1)); NEXT;
    OP(opPush) {
      x = resolve(ins->A);
      NEED_X();
      SLOW(stack.Push(*x));
      NEXT;
    }
    OP(opPop) {
      x = resolve(ins->A);
      NEED_X();
      SLOW(stack.Pop(x));
      NEXT;
    }
    OP(opPushRef) {
      x = resolve(ins->A);
      NEED_X();
      SLOW(stack.PushRef(x));
      NEXT;
    }
    OP(opPushConst) {
      y = constant(ins->A);
      if (!y) [[unlikely]] SLOW(raiseInvalidReference());
      SLOW(stack.Push(*y));
      NEXT;
    }
    OP(opEvaluate) {
      x = resolve(ins->A);
      NEED_X();
      SLOW(evaluate(prog, x));
      NEXT;
    }
    OP(opUseUnit)
    OP(opUnloadUnit) {
      x = resolve(ins->A);
      NEED_X();
      SLOW(useUnit(prog, x, op == opUseUnit));
      NEXT;
    }
    OP(opCauseBreak) {
      if (prog.FDebugHooks) SLOW(prog.FDebugHooks->Break());
      NEXT;
    }
    OP(opNewArrayDims) SLOW(newArrayDims(prog, tv, resolve(ins->A), ins->B)); NEXT;
    OP(opCallExternal) SLOW(callExternal(prog, tv, resolve(ins->A), ins->B)); NEXT;

    OP(opLineText)
#if SCRIPT_VM_COMPUTED_GOTO
    L_invalid:
#else
    default:
#endif
      SLOW(raiseInvalidOperation());
      NEXT;
  }

next_instruction:
  if constexpr (kOne) {
    SAVE();
    return true;
  }
  if (prog.FStopRequested.load(std::memory_order_relaxed)) [[unlikely]] {
    SAVE();
    return true;
  }
  goto fetch;

#undef SAVE
#undef LOAD
#undef SLOW
#undef NEXT
#undef END_LOOP
#undef JUMP_TO
#undef NEED_X
#undef OP
#undef BINARY
}

template bool Interpreter::execute<false>(TBinProg&, TBinProgThreadVars&, const Instruction*);
template bool Interpreter::execute<true>(TBinProg&, TBinProgThreadVars&, const Instruction*);

}  // namespace script_vm
