// Step: one instruction by the instruction set's full rules. The loop hands it every
// record its own inline paths do not cover; it is also the public Step.
#include "platform/automation/variant_ops.h"
#include "script_vm/interpreter.h"

namespace script_vm {
namespace {

using namespace automation;

// Adding through uint32_t gives the wrap-around that signed addition does not have in C++, where
// overflow is undefined: 2147483647 + 1 becomes -2147483648.
inline int32_t wrapAdd(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// A null operand makes this false, so code behind a true answer may read both values, and a null
// reference goes on to the slow routine with its operands unchanged.
inline bool bothInt(const Variant* x, const Variant* y) noexcept {
  return x && y && x->vt == varInteger && y->vt == varInteger;
}
// Clearing comes first because the variant may own a string or an object that would be lost once
// the tag is overwritten. Zeroing llVal leaves no old bits beside the 32-bit value.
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

// Because this never returns, the default case of step needs no result; raisePlain therefore has
// to throw.
[[noreturn, gnu::noinline]] void raiseInvalidOperation() { raisePlain(kInvalidOperationCode); }

// The integer fast path of a binary instruction; false when the variant rules decide.
bool integerOperation(int32_t op, Variant* x, const Variant* y) noexcept {
  // x is both left operand and destination, and it keeps its integer tag. When the answer is false
  // nothing has been written yet, so the caller can pass the same operands to the slow routine.
  if (!bothInt(x, y)) return false;
  const int32_t a = x->lVal, b = y->lVal;
  switch (op) {
    case opAdd: x->lVal = wrapAdd(a, b); return true;
    case opSub: x->lVal = wrapSub(a, b); return true;
    case opMul: x->lVal = wrapMul(a, b); return true;
    // The one overflowing quotient wraps, as 32-bit arithmetic does elsewhere.
    case opIntDiv: if (b == 0) return false; x->lVal = b == -1 ? wrapSub(0, a) : a / b; return true;
    // A zero divisor is left to the variant rules. The remainder by -1 is given as 0 without
    // dividing, since -2147483648 % -1 is undefined in C++.
    case opMod: if (b == 0) return false; x->lVal = b == -1 ? 0 : a % b; return true;
    // Masking keeps the count in 0..31, as a shift of a 32-bit value by 32 or more is undefined; a
    // count of 33 shifts by 1.
    case opShl: x->lVal = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); return true;
    // The unsigned shift brings in zeros at the top, so -1 shifted right by 28 gives 15 and not
    // -1.
    case opShr: x->lVal = static_cast<int32_t>(static_cast<uint32_t>(a) >> (b & 31)); return true;
    case opOr: x->lVal = a | b; return true;
    case opXor: x->lVal = a ^ b; return true;
    case opAnd: x->lVal = a & b; return true;
    default: return false;  // opDivide has no integer path
  }
}

// Storing comparisons and skips share this table. Any opcode without a case is taken as "less", so
// callers must pass a comparison in its plain form, with the constant or immediate offset already
// subtracted.
bool integerComparison(int32_t comparison, int32_t a, int32_t b) noexcept {
  switch (comparison) {
    case opGreaterEq: case opSkipIfGreaterEq: return a >= b;
    case opEqual: case opSkipIfEqual: return a == b;
    case opLessEq: case opSkipIfLessEq: return a <= b;
    case opNotEqual: case opSkipIfNotEqual: return a != b;
    case opGreater: case opSkipIfGreater: return a > b;
    default: return a < b;  // opLess, opSkipIfLess
  }
}

}  // namespace

// tv.FPC must already point past ins: opCall pushes it as the return address and the skips add one
// to it. False tells the caller to stop running; it comes from opExitToHost directly and from
// whatever doReturn and endFinally answer.
bool Interpreter::step(TBinProg& prog, TBinProgThreadVars& tv, const Instruction& ins) {
  const int32_t codeCount = prog.FCodeCount;
  auto resolve = [&](int32_t r) { return prog.Resolve(tv, r); };
  // The unsigned comparison refuses negative indices along with those past the end, since -1 turns
  // into 4294967295. The null result is left for the cases to judge.
  auto constant = [&](int32_t k) -> const Variant* {
    return static_cast<uint32_t>(k) < static_cast<uint32_t>(prog.FConsts.size()) ? &prog.FConsts[k] : nullptr;
  };
  auto needX = [](Variant* x) {
    if (!x) raiseInvalidReference();
    return x;
  };
  auto jumpTo = [&](int32_t target) {
    if (static_cast<uint32_t>(target) >= static_cast<uint32_t>(codeCount)) badTarget();
    tv.FPC = target;
  };

  int32_t op = ins.Op;
  if (op == opNop) return true;
  // A is resolved even where it is a code index or a constant's index, as in opJump and
  // opPushConst. A null x is therefore no error here; a case that needs the variant has to check
  // it.
  Variant* x = resolve(ins.A);
  const Variant* y = nullptr;
  // Constant forms lie kConstFormOffset above the plain ones. Once y is taken from the constants
  // and the offset subtracted, the plain cases below serve both.
  const bool constForm = op >= opAddK && op <= opSkipIfLessK;
  if (constForm) {
    y = constant(ins.B);
    op -= kConstFormOffset;
  } else if ((op >= opAdd && op <= opMakeRef) || op == opNewArrayDims || op == opIncBy ||
             op == opDecBy || op == opCallExternal) {
    y = resolve(ins.B);
  }

  switch (op) {
    case opAdd:
    case opIncBy:
      // opAdd is passed instead of op because integerOperation has no case for opIncBy and would
      // send even two integers down the slow path.
      if (!integerOperation(opAdd, x, y)) addSlow(prog, tv, ins.A, x, y);
      return true;
    case opSub:
    case opDecBy:
      if (!integerOperation(opSub, x, y)) binarySlow(prog, opSub, x, y);
      return true;
    case opMul: case opIntDiv: case opMod: case opShl: case opShr: case opOr: case opXor:
    case opAnd: case opDivide:
      // Two integers still reach binarySlow for opDivide and for a zero divisor, because
      // integerOperation declines both.
      if (!integerOperation(op, x, y)) binarySlow(prog, op, x, y);
      return true;
    case opNot:
      needX(x);
      // The complement turns 0 into -1 and -1 into 0, so -1 acts as the integer true; the
      // conditional jumps below follow the same rule.
      if (x->vt == varInteger) x->lVal = ~x->lVal;
      else unarySlow(opNot, x);
      return true;
    case opGreaterEq: case opEqual: case opLessEq: case opNotEqual: case opGreater: case opLess:
      // The comparison is worked out before storeBool clears x, which is its left operand as well
      // as the place of the result.
      storeBool(needX(x), bothInt(x, y) ? integerComparison(op, x->lVal, y->lVal)
                                        : conditionSlow(prog, op, x, y));
      return true;
    case opSkipIfLessEq: case opSkipIfGreaterEq: case opSkipIfEqual: case opSkipIfNotEqual:
    case opSkipIfGreater: case opSkipIfLess:
      if (bothInt(x, y) ? integerComparison(op, x->lVal, y->lVal) : conditionSlow(prog, op, x, y))
        ++tv.FPC;
      return true;
    case opSkipIfLessEqImm: case opSkipIfGreaterEqImm: case opSkipIfGreaterImm: case opSkipIfLessImm:
      // Only an integer is compared with the immediate; nothing else ever skips.
      if (needX(x)->vt == varInteger && integerComparison(op - kImmFormOffset, x->lVal, ins.B)) ++tv.FPC;
      return true;
    case opJumpIfFalse: {
      needX(x);
      // For an integer only -1 counts as true. The value 1 jumps just as 0 does, because its
      // complement is -2.
      bool jump;
      if (x->vt == varBoolean) jump = x->boolVal == 0;
      else if (x->vt == varInteger) jump = x->lVal != -1;  // not x is nonzero
      else jump = jumpIfFalseSlow(x);
      if (jump) jumpTo(ins.B);
      return true;
    }
    case opJumpIfTrue:
    case opJumpIfZero: {
      // A reference is followed to its target before the test. Integers must match exactly, so 5
      // jumps neither for opJumpIfTrue nor for opJumpIfZero, and other types never jump.
      const Variant& v = variantDeref(*needX(x));
      const bool wanted = op == opJumpIfTrue;
      if ((v.vt == varBoolean && (v.boolVal != 0) == wanted) ||
          (v.vt == varInteger && v.lVal == (wanted ? -1 : 0)))
        jumpTo(ins.B);
      return true;
    }
    case opGetConst:
      y = constant(ins.B);
      if (!x || !y) raiseInvalidReference();
      variantCopy(*x, *y);
      return true;
    case opMove:
      // An integer or empty destination owns nothing, so it can be overwritten without clearing.
      // All other pairs, null operands included, go to moveSlow.
      if (x && y && y->vt == varInteger && (x->vt == varInteger || x->vt == varEmpty)) {
        x->vt = varInteger;
        x->lVal = y->lVal;
      } else {
        moveSlow(x, y);
      }
      return true;
    case opReturn: return doReturn(prog, tv);
    case opEnterFrame: enterFrame(prog, tv, ins.A, ins.B); return true;
    case opNewArray: newArray(prog, tv, x, ins.B); return true;
    case opSetArrayItemImm: setArrayItemImm(prog, tv, ins.A, resolve(ins.B)); return true;
    // A and B are passed on unresolved because their roles depend on the opcode: opCallName has
    // the result in A and the argument count in B, while opSetMember has a name index in A.
    case opCallName: case opCallNameNoArgs: case opCallMember: case opCallMemberNoArgs:
    case opSetMember:
      callByName(prog, tv, op, ins.A, ins.B);
      return true;
    case opPushObject: pushObject(tv.FObjects, needX(x)); return true;
    case opTry: openRegion(prog, tv, ins.A, ins.B); return true;
    case opGetItem: getItem(x, resolve(ins.B)); return true;
    case opGetItems: getItems(prog, tv, ins.A, resolve(ins.B)); return true;
    case opSetItem: setItem(prog, tv, x, resolve(ins.B)); return true;
    case opSetItems: setItems(prog, tv, ins.A, resolve(ins.B)); return true;
    case opMakeRef: {
      Variant* target = resolve(ins.B);
      if (!x || !target) raiseInvalidReference();
      // With x and target the same, clearing x would destroy the value to be referred to and leave
      // the variant pointing at itself.
      if (x != target) {
        variantClear(*x);
        *x = Variant::refTo(target);
      }
      return true;
    }
    case opNeg:
      needX(x);
      if (x->vt == varInteger) x->lVal = wrapSub(0, x->lVal);
      else unarySlow(opNeg, x);
      return true;
    case opJumpOut:
      // Only the range check of jumpTo is repeated here; setting FPC is left to jumpOut.
      if (static_cast<uint32_t>(ins.A) >= static_cast<uint32_t>(codeCount)) badTarget();
      jumpOut(prog, tv, ins.A);
      return true;
    case opJump: jumpTo(ins.A); return true;
    case opLoadInt: storeInt(needX(x), ins.B); return true;
    case opLoadBool: storeBool(needX(x), ins.B != 0); return true;
    case opExitToHost: leaveFrame(prog, tv); return false;
    case opInc:
    case opDec:
      needX(x);
      if (x->vt == varInteger) x->lVal = op == opInc ? wrapAdd(x->lVal, 1) : wrapSub(x->lVal, 1);
      else unarySlow(op, x);
      return true;
    case opCall:
      if (static_cast<uint32_t>(ins.A) >= static_cast<uint32_t>(codeCount)) badTarget();
      // The limit is tested before the push, so a call refused for depth leaves no return address
      // behind.
      if (tv.FReturns.Count() >= TVariantStack::kMaxSlots) raiseStackOverflow();
      tv.FReturns.Push(tv.FPC);
      tv.FPC = ins.A;
      return true;
    case opPopObject: popObject(tv.FObjects); return true;
    case opEndFinally: return endFinally(prog, tv);
    case opClearPending: tv.FPendingMode = kPendingNone; return true;
    case opEndTry: endTry(tv); return true;
    case opRaise: raise(prog, tv, ins.A, x); return true;
    case opPushWith: pushObject(tv.FWiths, needX(x)); return true;
    case opPopWith: popObject(tv.FWiths); return true;
    case opPushEmpty: tv.FStack.Reserve(1); return true;
    case opPush: tv.FStack.Push(*needX(x)); return true;
    case opPop: tv.FStack.Pop(needX(x)); return true;
    case opPushRef: tv.FStack.PushRef(needX(x)); return true;
    case opPushConst:
      y = constant(ins.A);
      if (!y) raiseInvalidReference();
      tv.FStack.Push(*y);
      return true;
    case opEvaluate: evaluate(prog, needX(x)); return true;
    case opUseUnit:
    case opUnloadUnit: useUnit(prog, needX(x), op == opUseUnit); return true;
    case opCauseBreak:
      // Without an attached debugger the instruction has no effect.
      if (prog.FDebugHooks) prog.FDebugHooks->Break();
      return true;
    case opNewArrayDims: newArrayDims(prog, tv, x, ins.B); return true;
    case opCallExternal: callExternal(prog, tv, x, ins.B); return true;
    default:  // opLineText and every value outside the table
      raiseInvalidOperation();
  }
}

}  // namespace script_vm
