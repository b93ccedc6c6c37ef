// The instruction loop over the prepared records: hot state in locals, the common cases
// inline, and everything else (any record whose inline path does not apply) handed to
// Step with the program counter saved, so every run-time error has its position.
#include "script_vm/interpreter.h"

#include <atomic>

#include "platform/automation/safe_array.h"
#include "script_vm/constant_divisor.h"
#include "script_vm/handlers.h"
#include "script_vm/prepared_code.h"

#if defined(__GNUC__) && !defined(SCRIPT_VM_NO_COMPUTED_GOTO)
#define SCRIPT_VM_COMPUTED_GOTO 1
#else
#define SCRIPT_VM_COMPUTED_GOTO 0
#endif

namespace script_vm {
namespace {

using namespace automation;

[[gnu::always_inline]] inline int32_t wrapAdd(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
[[gnu::always_inline]] inline int32_t wrapSub(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The integer forms of the operations and comparisons (the divisions only where
// integerFastPath allows them).
template <int32_t Op>
[[gnu::always_inline]] inline int32_t integerResult(int32_t a, int32_t b) noexcept {
  if constexpr (Op == opAdd) return wrapAdd(a, b);
  if constexpr (Op == opSub) return wrapSub(a, b);
  if constexpr (Op == opMul) return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  if constexpr (Op == opIntDiv) return b == -1 ? wrapSub(0, a) : a / b;
  if constexpr (Op == opMod) return b == -1 ? 0 : a % b;
  if constexpr (Op == opShl) return static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31));
  if constexpr (Op == opShr) return static_cast<int32_t>(static_cast<uint32_t>(a) >> (b & 31));
  if constexpr (Op == opOr) return a | b;
  if constexpr (Op == opXor) return a ^ b;
  if constexpr (Op == opAnd) return a & b;
}
template <int32_t Op>
[[gnu::always_inline]] inline bool integerFastPath(int32_t b) noexcept {
  if constexpr (Op == opIntDiv || Op == opMod) return b != 0;
  return true;
}
template <int32_t Comparison>
[[gnu::always_inline]] inline bool holds(int32_t a, int32_t b) noexcept {
  if constexpr (Comparison == opGreaterEq) return a >= b;
  if constexpr (Comparison == opEqual) return a == b;
  if constexpr (Comparison == opLessEq) return a <= b;
  if constexpr (Comparison == opNotEqual) return a != b;
  if constexpr (Comparison == opGreater) return a > b;
  if constexpr (Comparison == opLess) return a < b;
}

[[gnu::always_inline]] inline bool bothInt(const Variant* x, const Variant* y) noexcept {
  return x->vt == varInteger && y->vt == varInteger;
}
// Kinds whose values own nothing, so a plain copy copies them and overwriting them loses
// nothing; a slot outside the stack never counts.
constexpr uint64_t kPlainKinds = 0xFFull | 1ull << varError | 1ull << varBoolean | 1ull << varShortInt |
                                 1ull << varByte | 1ull << varWord | 1ull << varLongWord | 1ull << varInt64;
[[gnu::always_inline]] inline bool plain(const Variant* x) noexcept {
  return x->vt < 64 && ((kPlainKinds >> x->vt) & 1) != 0;
}
[[gnu::always_inline]] inline bool bothPlain(const Variant* x, const Variant* y) noexcept {
  return plain(x) && plain(y);
}
// Strings are shared on copy: a copy takes one more reference.
[[gnu::always_inline]] inline bool isString(const Variant* x) noexcept {
  return x->vt == varOleStr || x->vt == varString;
}
[[gnu::always_inline]] inline void shareString(const Variant& s) noexcept {
  if (s.vt == varOleStr) bstrShare(s.bstrVal);
  else ansi::addRef(s.strVal);
}
[[gnu::always_inline]] inline void setInt(Variant* x, int32_t v) noexcept {
  x->vt = varInteger;
  x->llVal = static_cast<uint32_t>(v);
}
[[gnu::always_inline]] inline void setBool(Variant* x, bool v) noexcept {
  x->vt = varBoolean;
  x->llVal = 0;
  x->boolVal = v ? kVariantTrue : kVariantFalse;
}

// The number of parameters an opEnterFrame's routine adds to its frame, asked of the
// runner once and kept in the record (several threads may store the same number).
[[gnu::noinline]] intptr_t lookUpFrameParams(TBinProg& prog, const PreparedInstruction& enter) noexcept {
  const int32_t routine = static_cast<int32_t>(enter.b);
  const TIdentListItem* item = routine >= 0 && prog.FRunner ? prog.FRunner->Routine(routine) : nullptr;
  const intptr_t params = item ? static_cast<intptr_t>(item->Params.size()) : 0;
  std::atomic_ref<intptr_t>(const_cast<intptr_t&>(enter.c)).store(params, std::memory_order_relaxed);
  return params;
}
[[gnu::always_inline]] inline intptr_t frameParams(TBinProg& prog, const PreparedInstruction& enter) noexcept {
  const intptr_t params = std::atomic_ref<const intptr_t>(enter.c).load(std::memory_order_relaxed);
  return params >= 0 ? params : lookUpFrameParams(prog, enter);
}

// EnterFrame without a debugger, when its slots fit the current block; false leaves
// everything as it was for Step.
[[gnu::always_inline]] inline bool enterFrameInline(TBinProg& prog, TBinProgThreadVars& tv,
                                                    const PreparedInstruction& enter) noexcept {
  const intptr_t locals = enter.a;
  if (locals >= TVariantStack::kBlockSlots || !tv.FFrames.HasRoom(2) ||
      (locals > 0 && !tv.FStack.CanReserveInBlock(static_cast<int32_t>(locals + 1))))
    return false;
  const intptr_t count = locals + frameParams(prog, enter) + (locals > 0 ? 1 : 0);
  tv.FFrames.PushUnchecked(tv.FBase);
  tv.FFrames.PushUnchecked(static_cast<int32_t>(count));
  tv.FBase = tv.FStack.Size();
  if (locals > 0) tv.FStack.ReserveInBlock(static_cast<int32_t>(locals + 1));
  return true;
}

}  // namespace

const void* const* Interpreter::loop(TBinProg* program, TBinProgThreadVars* state) {
#if SCRIPT_VM_COMPUTED_GOTO
  static const void* const kHandlers[] = {
#define SCRIPT_VM_LABEL(name) &&L_##name,
      SCRIPT_VM_HANDLERS(SCRIPT_VM_LABEL)
#undef SCRIPT_VM_LABEL
  };
#define HANDLER(name) L_##name:
#define GOTO_HANDLER() goto* ins->handler
#else
  static const void* const kHandlers[] = {
#define SCRIPT_VM_LABEL(name) reinterpret_cast<const void*>(h##name),
      SCRIPT_VM_HANDLERS(SCRIPT_VM_LABEL)
#undef SCRIPT_VM_LABEL
  };
#define HANDLER(name) \
  case h##name:       \
  L_##name:
#define GOTO_HANDLER() goto dispatch
#endif
  if (!program) return kHandlers;

  TBinProg& prog = *program;
  TBinProgThreadVars& tv = *state;
  const PreparedInstruction* const code = prog.FPrepared.data();
  const uint32_t records = static_cast<uint32_t>(prog.FPrepared.size());
  const std::atomic<uint32_t>& attention = prog.FAttention;
  TVariantStack& stack = tv.FStack;
  Variant* const bottom = stack.Bottom();
  Variant* fp = bottom + tv.FBase;
  const PreparedInstruction* ins = code + tv.FPC;

// Operands by shape: a frame slot (odd: its byte offset plus one), an address (even).
#define AT_F(o) reinterpret_cast<Variant*>(reinterpret_cast<char*>(fp) + ((o) - 1))
#define AT_A(o) reinterpret_cast<Variant*>(o)
#define AT(o) (((o) & 1) ? AT_F(o) : AT_A(o))
#define INDEX() static_cast<int32_t>(ins - code)
#define DISPATCH()                                                           \
  do {                                                                       \
    if (attention.load(std::memory_order_relaxed)) [[unlikely]] goto attend; \
    GOTO_HANDLER();                                                          \
  } while (0)
// The attention word is read before every record that can jump, call, return or run
// other code (ATTEND at its start, or on its way to the full rules), and after every
// record that may have run other code (DISPATCH). The inline paths of the other records
// neither look at nor change anything a stop or a debugger sees, so they run on.
#define ATTEND()                                                          \
  do {                                                                    \
    if (attention.load(std::memory_order_relaxed)) [[unlikely]] goto attend; \
  } while (0)
#define NEXT(n)        \
  do {                 \
    ins += (n);        \
    GOTO_HANDLER();    \
  } while (0)
#define JUMP(target)          \
  do {                        \
    ins = code + (target);    \
    GOTO_HANDLER();           \
  } while (0)

  if (prog.FDebugging) {
    tv.FPC = INDEX();
    statementHook(prog, tv);
    goto generic;
  }
  GOTO_HANDLER();

// An inline path that does not apply: the record runs by the full rules, after the
// attention word has been read.
slow:
  if (!attention.load(std::memory_order_relaxed)) goto generic;
attend:
  tv.FPC = INDEX();
  if (prog.FStopRequested) return nullptr;
  // A debugger is attached: each record runs on its own after the statement hook.
  statementHook(prog, tv);
generic : {
  const int32_t at = INDEX();
  tv.FPC = at + 1;
  if (!step(prog, tv, prog.FCode[at])) return nullptr;
  if (static_cast<uint32_t>(tv.FPC) >= records) badTarget();
  ins = code + tv.FPC;
  fp = bottom + tv.FBase;
  DISPATCH();
}

#if !SCRIPT_VM_COMPUTED_GOTO
dispatch:
  switch (reinterpret_cast<uintptr_t>(ins->handler)) {
    default:
      goto slow;
#endif

  HANDLER(Generic) goto slow;
  HANDLER(Nop) NEXT(1);
  HANDLER(Jump) {
    ATTEND();
    JUMP(ins->c);
  }
  HANDLER(JumpOut) {
    ATTEND();
    if (tv.FFinals.IsEmpty()) JUMP(ins->c);
    goto slow;
  }
  HANDLER(Call) {
    ATTEND();
    if (tv.FReturns.Count() >= TVariantStack::kMaxSlots || !tv.FReturns.HasRoom(1)) goto slow;
    tv.FReturns.PushUnchecked(INDEX() + 1);
    JUMP(ins->c);
  }
  HANDLER(CallEnter) {
    ATTEND();
    const PreparedInstruction& enter = code[ins->c];
    if (tv.FReturns.Count() >= TVariantStack::kMaxSlots || !tv.FReturns.HasRoom(1)) goto slow;
    tv.FReturns.PushUnchecked(INDEX() + 1);
    if (!enterFrameInline(prog, tv, enter)) {
      ins = &enter;  // the call is made; the frame is left to Step
      goto generic;
    }
    fp = bottom + tv.FBase;
    ins = &enter + 1;
    GOTO_HANDLER();  // nothing here runs other code: the attention word was read at the start
  }
  HANDLER(EnterFrame) {
    if (!enterFrameInline(prog, tv, *ins)) goto slow;
    fp = bottom + tv.FBase;
    NEXT(1);
  }
// Return without an open region and within the program: LeaveFrame and the jump back;
// an opPop of the result where it returns to is done at once. Otherwise Step returns.
#define RETURN()                                                                              \
  do {                                                                                        \
    if (!tv.FFinals.IsEmpty() || tv.FReturns.IsEmpty() || tv.FFrames.Count() < 2) goto slow;  \
    const int32_t target = tv.FReturns.FromTop(0);                                            \
    const int32_t count = tv.FFrames.FromTop(0);                                              \
    if (static_cast<uint32_t>(target) > static_cast<uint32_t>(prog.FCodeCount) ||             \
        static_cast<uint32_t>(count) > static_cast<uint32_t>(stack.Size()))                   \
      goto slow;                                                                              \
    tv.FBase = tv.FFrames.FromTop(1);                                                         \
    tv.FFrames.DropUnchecked(2);                                                              \
    tv.FReturns.DropUnchecked(1);                                                             \
    stack.DropWithin(count);                                                                  \
    fp = bottom + tv.FBase;                                                                   \
    ins = code + target;                                                                      \
    if (ins->handler == kHandlers[hPop_F] && stack.Size() > 0) {                              \
      Variant* x = AT_F(ins->a);                                                              \
      Variant* top = stack.Slot(stack.Size() - 1);                                            \
      if (bothPlain(x, top)) {                                                                \
        *x = *top;                                                                            \
        stack.DropTaken();                                                                    \
        ++ins;                                                                                \
      }                                                                                       \
    }                                                                                         \
    DISPATCH();                                                                               \
  } while (0)
  HANDLER(Return) {
    ATTEND();
    RETURN();
  }
  HANDLER(PushEmpty) {
    if (!stack.CanReserveInBlock(1)) goto slow;
    stack.ReserveInBlock(1);
    NEXT(1);
  }
  HANDLER(PushConst) {
    const Variant* k = AT_A(ins->a);
    if (plain(k) && stack.TryPushRaw(*k)) NEXT(1);
    goto slow;
  }
  HANDLER(PushRef) {
    Variant* x = AT(ins->a);
    if (x->vt != TVariantStack::kOutsideStack && stack.TryPushRaw(Variant::fromAddress(x))) NEXT(1);
    goto slow;
  }
  HANDLER(JumpIfTrue) {
    ATTEND();
    const Variant* x = AT(ins->a);
    if (x->vt == varBoolean) {
      if (x->boolVal != 0) JUMP(ins->c);
      NEXT(1);
    }
    if (x->vt == varInteger) {
      if (x->lVal == -1) JUMP(ins->c);
      NEXT(1);
    }
    goto slow;
  }
  HANDLER(JumpIfZero) {
    ATTEND();
    const Variant* x = AT(ins->a);
    if (x->vt == varBoolean || x->vt == varInteger) {
      if ((x->vt == varBoolean ? x->boolVal : x->lVal) == 0) JUMP(ins->c);
      NEXT(1);
    }
    goto slow;
  }
  HANDLER(GetItem1) {
    // The element of a one-dimensional array of values lands in the index slot.
    const Variant* from = AT(ins->a);
    Variant* index = AT(ins->b);
    if (from->vt == varValueArray && index->vt == varInteger && from->parray &&
        from->parray->cDims == 1) {
      const SafeArray& array = *from->parray;
      const int64_t at = int64_t{index->lVal} - array.bounds[0].lLbound;
      if (static_cast<uint64_t>(at) < array.bounds[0].cElements && plain(&array.pvData[at])) {
        *index = array.pvData[at];
        NEXT(2);
      }
    }
    goto slow;
  }
  HANDLER(CallName) {
    ATTEND();
    // A call of a name with the cache of its site.
    const int32_t at = INDEX();
    const Instruction& call = prog.FCode[at];
    tv.FPC = at + 1;
    callByName(prog, tv, call.Op, call.A, call.B, static_cast<int32_t>(ins->c));
    if (static_cast<uint32_t>(tv.FPC) >= records) badTarget();
    ins = code + tv.FPC;
    fp = bottom + tv.FBase;
    DISPATCH();
  }
  HANDLER(MakeRef) {
    Variant* x = AT(ins->a);
    Variant* target = AT(ins->b);
    // A reference owns nothing either (a call's argument slot holds last round's).
    if ((!plain(x) && x->vt != varValueRef) || target->vt == TVariantStack::kOutsideStack) goto slow;
    if (x != target) *x = Variant::refTo(target);
    NEXT(1);
  }
  HANDLER(PopObject) {
    if (tv.FObjects.IsEmpty()) goto slow;
    tv.FObjects.Pop();  // letting go of the object may run other code
    ++ins;
    DISPATCH();
  }
  HANDLER(MoveGetItem1) {
    // t := a[x] for a one-dimensional array of values: the move and the element read.
    Variant* t = AT_F(ins->a);
    const Variant* x = AT(ins->b);
    const Variant* from = AT(ins->c);
    if (plain(t) && x->vt == varInteger && from->vt == varValueArray && from->parray &&
        from->parray->cDims == 1) {
      const SafeArray& array = *from->parray;
      const int64_t at = int64_t{x->lVal} - array.bounds[0].lLbound;
      if (static_cast<uint64_t>(at) < array.bounds[0].cElements && plain(&array.pvData[at])) {
        *t = array.pvData[at];
        NEXT(3);
      }
    }
    goto slow;
  }
  // A constant into t, then straight on to the element write that takes t.
  HANDLER(LoadIntSetItem1) {
    Variant* t = AT(ins->a);
    if (!plain(t)) goto slow;
    setInt(t, static_cast<int32_t>(ins->b));
    ++ins;
    goto setPlainItem1;
  }
  HANDLER(LoadBoolSetItem1) {
    Variant* t = AT(ins->a);
    if (!plain(t)) goto slow;
    setBool(t, ins->b != 0);
    ++ins;
    goto setPlainItem1;
  }
  HANDLER(GetConstSetItem1) {
    Variant* t = AT(ins->a);
    if (!bothPlain(t, AT_A(ins->b))) goto slow;
    *t = *AT_A(ins->b);
    ++ins;
    goto setPlainItem1;
  }
  // An unshared one-dimensional array of values takes a value that owns nothing (the
  // constant forms above have just stored one).
  HANDLER(SetItem1)
  if (!plain(AT(ins->c))) goto slow;
setPlainItem1 : {
    const Variant* index = AT(ins->a);
    Variant* into = AT(ins->b);
    const Variant* value = AT(ins->c);
    if (into->vt == varValueArray && index->vt == varInteger &&
        into->parray && into->parray->cDims == 1 &&
        into->parray->refs.load(std::memory_order_acquire) == 1) {
      SafeArray& array = *into->parray;
      const int64_t at = int64_t{index->lVal} - array.bounds[0].lLbound;
      if (static_cast<uint64_t>(at) < array.bounds[0].cElements && plain(&array.pvData[at])) {
        array.pvData[at] = *value;
        NEXT(2);
      }
    }
    goto slow;
  }

// Handlers of one operand, by its shape.
#define SHAPES_1(name, body) \
  HANDLER(name##_F) {        \
    Variant* x = AT_F(ins->a); \
    body                     \
  }                          \
  HANDLER(name##_A) {        \
    Variant* x = AT_A(ins->a); \
    body                     \
  }
  SHAPES_1(Inc, if (x->vt == varInteger) {
    x->lVal = wrapAdd(x->lVal, 1);
    NEXT(1);
  } goto slow;)
  SHAPES_1(Dec, if (x->vt == varInteger) {
    x->lVal = wrapSub(x->lVal, 1);
    NEXT(1);
  } goto slow;)
  SHAPES_1(Neg, if (x->vt == varInteger) {
    x->lVal = wrapSub(0, x->lVal);
    NEXT(1);
  } goto slow;)
  SHAPES_1(Not, if (x->vt == varInteger) {
    x->lVal = ~x->lVal;
    NEXT(1);
  } goto slow;)
  SHAPES_1(LoadInt, if (plain(x)) {
    setInt(x, static_cast<int32_t>(ins->b));
    NEXT(1);
  } goto slow;)
  SHAPES_1(LoadBool, if (plain(x)) {
    setBool(x, ins->b != 0);
    NEXT(1);
  } goto slow;)
  SHAPES_1(GetConst, if (bothPlain(x, AT_A(ins->b))) {
    *x = *AT_A(ins->b);
    NEXT(1);
  } goto slow;)
  SHAPES_1(JumpIfFalse, ATTEND(); if (x->vt == varBoolean) {
    if (x->boolVal == 0) JUMP(ins->c);
    NEXT(1);
  } if (x->vt == varInteger) {
    if (x->lVal != -1) JUMP(ins->c);  // not x is nonzero
    NEXT(1);
  } goto slow;)
  // x mod k, x div k: b is k, c its reciprocal.
  SHAPES_1(ModK, if (x->vt == varInteger) {
    x->lVal = modByMagic(x->lVal, static_cast<int32_t>(ins->b), static_cast<uint64_t>(ins->c));
    NEXT(1);
  } goto slow;)
  SHAPES_1(IntDivK, if (x->vt == varInteger) {
    x->lVal = divByMagic(x->lVal, static_cast<int32_t>(ins->b), static_cast<uint64_t>(ins->c));
    NEXT(1);
  } goto slow;)
  SHAPES_1(Push, if (plain(x) && stack.TryPushRaw(*x)) NEXT(1); goto slow;)
  SHAPES_1(Pop, if (stack.Size() > 0) {
    Variant* top = stack.Slot(stack.Size() - 1);
    if (bothPlain(x, top)) {
      *x = *top;
      stack.DropTaken();
      NEXT(1);
    }
  } goto slow;)
#undef SHAPES_1

// opMove t, x; opPush t.
#define MOVE_PUSH(shape)                                                 \
  HANDLER(MovePush_##shape) {                                            \
    Variant* t = AT_F(ins->a);                                           \
    const Variant* x = AT_##shape(ins->b);                               \
    if (bothPlain(t, x) && stack.TryPushRaw(*x)) {                       \
      *t = *x;                                                           \
      NEXT(2);                                                           \
    }                                                                    \
    goto slow;                                                           \
  }
  MOVE_PUSH(F)
  MOVE_PUSH(A)
#undef MOVE_PUSH

// Handlers of two operands x (a) and y (b), by their shapes.
#define SHAPES_2(name, body)                                                       \
  HANDLER(name##_FF) { Variant* x = AT_F(ins->a); const Variant* y = AT_F(ins->b); body } \
  HANDLER(name##_FA) { Variant* x = AT_F(ins->a); const Variant* y = AT_A(ins->b); body } \
  HANDLER(name##_AF) { Variant* x = AT_A(ins->a); const Variant* y = AT_F(ins->b); body } \
  HANDLER(name##_AA) { Variant* x = AT_A(ins->a); const Variant* y = AT_A(ins->b); body }
// The fused t := x op y: t (a) is a frame slot, x (b) and y (c) by their shapes.
#define SHAPES_3(name, body)                                                                  \
  HANDLER(name##_FF) { Variant* t = AT_F(ins->a); const Variant* x = AT_F(ins->b); const Variant* y = AT_F(ins->c); body } \
  HANDLER(name##_FA) { Variant* t = AT_F(ins->a); const Variant* x = AT_F(ins->b); const Variant* y = AT_A(ins->c); body } \
  HANDLER(name##_AF) { Variant* t = AT_F(ins->a); const Variant* x = AT_A(ins->b); const Variant* y = AT_F(ins->c); body } \
  HANDLER(name##_AA) { Variant* t = AT_F(ins->a); const Variant* x = AT_A(ins->b); const Variant* y = AT_A(ins->c); body }

  SHAPES_2(Move, if (bothPlain(x, y)) {
    *x = *y;
    NEXT(1);
  } if (plain(x) && isString(y)) {
    shareString(*y);
    *x = *y;
    NEXT(1);
  } goto slow;)
  // opMove x, y; opReturn.
  SHAPES_2(MoveReturn, ATTEND(); if (bothPlain(x, y)) {
    *x = *y;
    ++ins;
    RETURN();
  } goto slow;)

#define OPERATION(X, name, opcode)                                              \
  SHAPES_2(name, if (bothInt(x, y) && integerFastPath<opcode>(y->lVal)) {       \
    x->lVal = integerResult<opcode>(x->lVal, y->lVal);                          \
    NEXT(1);                                                                    \
  } goto slow;)                                                              \
  SHAPES_3(name##3, if (bothInt(x, y) && plain(t) && integerFastPath<opcode>(y->lVal)) { \
    setInt(t, integerResult<opcode>(x->lVal, y->lVal));                         \
    NEXT(2);                                                                    \
  } goto slow;)
  SCRIPT_VM_ARITHMETIC(OPERATION, _)
#undef OPERATION

#define COMPARISON(X, name, opcode)                                        \
  SHAPES_2(name, if (bothInt(x, y)) {                                      \
    setBool(x, holds<opcode>(x->lVal, y->lVal));                           \
    NEXT(1);                                                               \
  } goto slow;)                                                         \
  SHAPES_3(name##3, if (bothInt(x, y) && plain(t)) {              \
    setBool(t, holds<opcode>(x->lVal, y->lVal));                           \
    NEXT(2);                                                               \
  } goto slow;)                                                         \
  SHAPES_2(Skip##name, if (bothInt(x, y)) NEXT(holds<opcode>(x->lVal, y->lVal) ? 2 : 1); \
           goto slow;)                                                  \
  SHAPES_2(Branch##name, ATTEND(); if (bothInt(x, y)) {                    \
    JUMP(holds<opcode>(x->lVal, y->lVal) ? branchGoOn(ins->c) : branchTarget(ins->c)); \
  } goto slow;)
  SCRIPT_VM_COMPARISONS(COMPARISON, _)
#undef COMPARISON

#define ORDERING_SHAPE(name, opcode, shape)                                          \
  HANDLER(SkipImm##name##_##shape) {                                                 \
    const Variant* x = AT_##shape(ins->a);                                           \
    if (x->vt == varInteger) NEXT(holds<opcode>(x->lVal, static_cast<int32_t>(ins->b)) ? 2 : 1); \
    goto slow;                                                                       \
  }                                                                                  \
  HANDLER(BranchImm##name##_##shape) {                                               \
    ATTEND();                                                                        \
    const Variant* x = AT_##shape(ins->a);                                           \
    if (x->vt == varInteger)                                                         \
      JUMP(holds<opcode>(x->lVal, static_cast<int32_t>(ins->b)) ? branchGoOn(ins->c)  \
                                                                 : branchTarget(ins->c)); \
    goto slow;                                                                       \
  }
#define ORDERING(X, name, opcode) ORDERING_SHAPE(name, opcode, F) ORDERING_SHAPE(name, opcode, A)
  SCRIPT_VM_ORDERINGS(ORDERING, _)
#undef ORDERING
#undef ORDERING_SHAPE

// opInc v; opSkipIfGreater v, limit; opJump top (LoopUp), and the opDec form (LoopDown):
// v by its shape, the limit an immediate (I) or a variable by its shape, read after the
// step as the skip instruction reads it.
#define LOOP_LIMIT_I() const int32_t limit = static_cast<int32_t>(ins->b);
#define LOOP_LIMIT_VAR(at)                 \
  const Variant* l = at(ins->b);           \
  if (l->vt != varInteger) goto slow;
#define LOOP_LIMIT_F() LOOP_LIMIT_VAR(AT_F)
#define LOOP_LIMIT_A() LOOP_LIMIT_VAR(AT_A)
#define LOOP_LIMIT_VALUE_I limit
#define LOOP_LIMIT_VALUE_F l->lVal
#define LOOP_LIMIT_VALUE_A l->lVal
#define LOOP_SHAPE(name, step, comparison, vshape, lshape)               \
  HANDLER(name##_##vshape##lshape) {                                     \
    ATTEND();                                                            \
    Variant* v = AT_##vshape(ins->a);                                    \
    if (v->vt != varInteger) goto slow;                                  \
    LOOP_LIMIT_##lshape()                                                \
    v->lVal = step(v->lVal, 1);                                          \
    if (holds<comparison>(v->lVal, LOOP_LIMIT_VALUE_##lshape)) NEXT(3);  \
    JUMP(ins->c);                                                        \
  }
#define LOOP(name, step, comparison)                                                 \
  LOOP_SHAPE(name, step, comparison, F, I) LOOP_SHAPE(name, step, comparison, F, F)  \
  LOOP_SHAPE(name, step, comparison, F, A) LOOP_SHAPE(name, step, comparison, A, I)  \
  LOOP_SHAPE(name, step, comparison, A, F) LOOP_SHAPE(name, step, comparison, A, A)
  LOOP(LoopUp, wrapAdd, opGreater)
  LOOP(LoopDown, wrapSub, opLess)
#undef LOOP
#undef LOOP_SHAPE
#undef LOOP_LIMIT_I
#undef LOOP_LIMIT_VAR
#undef LOOP_LIMIT_F
#undef LOOP_LIMIT_A
#undef LOOP_LIMIT_VALUE_I
#undef LOOP_LIMIT_VALUE_F
#undef LOOP_LIMIT_VALUE_A
// The step of a loop to a variable limit: at the limit it leaves for the last round's code
// (branchTarget), else it steps and goes on at the top (branchGoOn) unless past the limit.
#define LOOP_TO(name, step, comparison)                          \
  SHAPES_2(name, ATTEND(); if (bothInt(x, y)) {                  \
    if (x->lVal == y->lVal) JUMP(branchTarget(ins->c));          \
    x->lVal = step(x->lVal, 1);                                  \
    if (holds<comparison>(x->lVal, y->lVal)) NEXT(5);            \
    JUMP(branchGoOn(ins->c));                                    \
  } goto slow;)
  LOOP_TO(LoopUpTo, wrapAdd, opGreater)
  LOOP_TO(LoopDownTo, wrapSub, opLess)
#undef LOOP_TO
#undef SHAPES_2
#undef SHAPES_3

#if !SCRIPT_VM_COMPUTED_GOTO
  }
#endif

#undef RETURN
#undef HANDLER
#undef GOTO_HANDLER
#undef AT_F
#undef AT_A
#undef AT
#undef INDEX
#undef DISPATCH
#undef ATTEND
#undef NEXT
#undef JUMP
  return nullptr;
}

}  // namespace script_vm
