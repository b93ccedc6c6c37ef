#include "script_vm/prepared_code.h"

#include "script_vm/bin_prog.h"
#include "script_vm/constant_divisor.h"
#include "script_vm/handlers.h"

namespace script_vm {

namespace {

// Operand shapes, in the order the handler lists give them.
enum Shape : int { kFrame = 0, kAddress = 1, kOther = 2 };
// The limit of a loop record: an immediate first, then the two variable shapes.
constexpr int kLimitImmediate = 0;

struct Operand2 {
  Shape shape = kOther;
  intptr_t value = 0;
};

HandlerId operationBase(int32_t op) {
  switch (op) {
#define SCRIPT_VM_OPERATION_BASE(X, name, opcode) \
  case opcode: return h##name##_FF;
    SCRIPT_VM_ARITHMETIC(SCRIPT_VM_OPERATION_BASE, _)
#undef SCRIPT_VM_OPERATION_BASE
    default: return hGeneric;
  }
}
HandlerId fusedOperationBase(int32_t op) {
  switch (op) {
#define SCRIPT_VM_FUSED_BASE(X, name, opcode) \
  case opcode: return h##name##3_FF;
    SCRIPT_VM_ARITHMETIC(SCRIPT_VM_FUSED_BASE, _)
    SCRIPT_VM_COMPARISONS(SCRIPT_VM_FUSED_BASE, _)
#undef SCRIPT_VM_FUSED_BASE
    default: return hGeneric;
  }
}
HandlerId comparisonBase(int32_t op) {
  switch (op) {
#define SCRIPT_VM_COMPARISON_BASE(X, name, opcode) \
  case opcode: return h##name##_FF;
    SCRIPT_VM_COMPARISONS(SCRIPT_VM_COMPARISON_BASE, _)
#undef SCRIPT_VM_COMPARISON_BASE
    default: return hGeneric;
  }
}
// The skip instructions by the comparison they make (opSkipIfLessEq tests <=).
int32_t comparisonOfSkip(int32_t skip) {
  switch (skip) {
    case opSkipIfLessEq: return opLessEq;
    case opSkipIfGreaterEq: return opGreaterEq;
    case opSkipIfEqual: return opEqual;
    case opSkipIfNotEqual: return opNotEqual;
    case opSkipIfGreater: return opGreater;
    case opSkipIfLess: return opLess;
    default: return -1;
  }
}
HandlerId skipBase(int32_t comparison, bool branch) {
  switch (comparison) {
#define SCRIPT_VM_SKIP_BASE(X, name, opcode) \
  case opcode: return branch ? hBranch##name##_FF : hSkip##name##_FF;
    SCRIPT_VM_COMPARISONS(SCRIPT_VM_SKIP_BASE, _)
#undef SCRIPT_VM_SKIP_BASE
    default: return hGeneric;
  }
}
HandlerId skipImmBase(int32_t comparison, bool branch) {
  switch (comparison) {
#define SCRIPT_VM_SKIP_IMM_BASE(X, name, opcode) \
  case opcode: return branch ? hBranchImm##name##_F : hSkipImm##name##_F;
    SCRIPT_VM_ORDERINGS(SCRIPT_VM_SKIP_IMM_BASE, _)
#undef SCRIPT_VM_SKIP_IMM_BASE
    default: return hGeneric;
  }
}

bool isBranch(HandlerId id) {
  switch (id) {
#define SCRIPT_VM_IS_BRANCH(name) case h##name:
#define SCRIPT_VM_BRANCH_SHAPES(X, name, opcode) SCRIPT_VM_SHAPES_2(SCRIPT_VM_IS_BRANCH, Branch##name)
#define SCRIPT_VM_BRANCH_IMM_SHAPES(X, name, opcode) SCRIPT_VM_SHAPES_1(SCRIPT_VM_IS_BRANCH, BranchImm##name)
    SCRIPT_VM_COMPARISONS(SCRIPT_VM_BRANCH_SHAPES, _)
    SCRIPT_VM_ORDERINGS(SCRIPT_VM_BRANCH_IMM_SHAPES, _)
#undef SCRIPT_VM_BRANCH_IMM_SHAPES
#undef SCRIPT_VM_BRANCH_SHAPES
#undef SCRIPT_VM_IS_BRANCH
      return true;
    default:
      return false;
  }
}

HandlerId shaped(HandlerId base, Shape x) { return HandlerId(int(base) + int(x)); }
HandlerId shaped(HandlerId base, Shape x, Shape y) { return HandlerId(int(base) + 2 * int(x) + int(y)); }

// An instruction's form: its base opcode and whether B is a constant or an immediate.
struct Form {
  int32_t op;
  bool constant;
  bool immediate;
};
Form formOf(int32_t op) {
  if (op >= kConstFormOffset) return {op - kConstFormOffset, true, false};
  if (op >= kImmFormOffset) return {op - kImmFormOffset, false, true};
  return {op, false, false};
}

class Preparer {
 public:
  Preparer(const TBinProg& prog, const void* const* handlers)
      : prog_(prog), code_(prog.FCode), handlers_(handlers), starts_(code_.size(), false) {
    // The records that begin an instruction; the load-time checks hold for those only.
    for (size_t i = 0; i < size_t(prog.FCodeCount);)
      starts_[i] = true, i += 1 + size_t(operandRecordCount(code_[i]));
  }

  PreparedCode run() {
    std::vector<PreparedInstruction> out(code_.size());
    std::vector<HandlerId> ids(code_.size(), hGeneric);
    for (size_t i = 0; i < code_.size(); ++i) {
      out[i] = {};
      ids[i] = starts_[i] ? prepare(i, out[i]) : hGeneric;
      out[i].handler = handlers_[ids[i]];
    }
    // A jump to a compare-and-branch (a loop's test) makes the test itself.
    for (size_t i = 0; i < code_.size(); ++i) {
      if (ids[i] != hJump) continue;
      const size_t target = size_t(out[i].c);
      if (isBranch(ids[target])) out[i] = out[target];
    }
    return {std::move(out), callSites_};
  }

 private:
  // A variable reference as an operand. By-reference parameters and frame slots far from
  // the frame keep to the generic handler, which checks them on every use.
  Operand2 var(int32_t ref) const {
    if (ref >= kGlobalRefBase) {
      const int64_t g = int64_t{ref} - kGlobalRefBase;
      if (g < prog_.FGlobalCount) return {kAddress, reinterpret_cast<intptr_t>(&prog_.FGlobals[size_t(g)])};
      return {};
    }
    if (ref >= -TVariantStack::kGuardSlots && ref < TVariantStack::kGuardSlots)
      return {kFrame, frameOperand(ref)};
    return {};
  }
  // opSetItem i, a, v: the operands of its one-dimensional record, which any shape but a
  // by-reference parameter or a far slot can have.
  struct SetItemOperands {
    Operand2 index, container, value;
    bool fit() const { return index.shape != kOther && container.shape != kOther && value.shape != kOther; }
  };
  SetItemOperands setItemOperands(size_t i) const {
    return {var(code_[i].A), var(code_[i].B), var(code_[i + 1].Op)};
  }
  Operand2 constant(int32_t k) const {
    return {kAddress, reinterpret_cast<intptr_t>(&prog_.FConsts[size_t(k)])};
  }
  // The second operand of a two-operand instruction: a variable or, in the K form, a constant.
  Operand2 second(const Instruction& ins, const Form& form) const {
    return form.constant ? constant(ins.B) : var(ins.B);
  }
  bool startsAt(size_t i) const { return i < starts_.size() && starts_[i]; }

  HandlerId prepare(size_t i, PreparedInstruction& r) {
    const HandlerId fused = prepareFused(i, r);
    if (fused != hGeneric) return fused;
    r = {};
    return prepareOne(i, r);
  }

  HandlerId prepareFused(size_t i, PreparedInstruction& r) {
    if (!startsAt(i + 1)) return hGeneric;
    const Instruction& first = code_[i];
    const Instruction& second = code_[i + 1];
    const Form next = formOf(second.Op);
    // opInc v; opSkipIfGreater v, limit; opJump top (and opDec with opSkipIfLess).
    if ((first.Op == opInc || first.Op == opDec) && startsAt(i + 2) && code_[i + 2].Op == opJump &&
        second.A == first.A && next.op == (first.Op == opInc ? opSkipIfGreater : opSkipIfLess)) {
      const Operand2 v = var(first.A);
      Operand2 limit = next.immediate ? Operand2{kFrame, second.B} : this->second(second, next);
      if (v.shape == kOther || limit.shape == kOther) return hGeneric;
      const int limitShape = next.immediate ? kLimitImmediate : 1 + limit.shape;
      r = {nullptr, v.value, limit.value, code_[i + 2].A};
      const HandlerId base = first.Op == opInc ? hLoopUp_FI : hLoopDown_FI;
      return HandlerId(int(base) + 3 * int(v.shape) + limitShape);
    }
    // opSkipIfNotEqual v, l; opJump last; opInc v; opSkipIfGreater v, l; opJump top (and
    // opDec with opSkipIfLess): a loop to a limit that may be the last integer.
    if (first.Op == opSkipIfNotEqual && second.Op == opJump && startsAt(i + 4)) {
      const Instruction& step = code_[i + 2];
      const Instruction& past = code_[i + 3];
      const bool up = step.Op == opInc && past.Op == opSkipIfGreater;
      const bool down = step.Op == opDec && past.Op == opSkipIfLess;
      if ((up || down) && code_[i + 4].Op == opJump && step.A == first.A && past.A == first.A &&
          past.B == first.B) {
        const Operand2 v = var(first.A), limit = var(first.B);
        if (v.shape == kOther || limit.shape == kOther) return hGeneric;
        r = {nullptr, v.value, limit.value, branchTargets(second.A, code_[i + 4].A)};
        return shaped(up ? hLoopUpTo_FF : hLoopDownTo_FF, v.shape, limit.shape);
      }
    }
    // opSkipIf.. x, y; opJump target: jump unless the comparison holds.
    const Form form = formOf(first.Op);
    if (second.Op == opJump && comparisonOfSkip(form.op) >= 0) {
      const int32_t comparison = comparisonOfSkip(form.op);
      const Operand2 x = var(first.A);
      const intptr_t targets = branchTargets(second.A, int32_t(i) + 2);
      if (form.immediate) {
        if (x.shape == kOther) return hGeneric;
        r = {nullptr, x.value, first.B, targets};
        return shaped(skipImmBase(comparison, true), x.shape);
      }
      const Operand2 y = this->second(first, form);
      if (x.shape == kOther || y.shape == kOther) return hGeneric;
      r = {nullptr, x.value, y.value, targets};
      return shaped(skipBase(comparison, true), x.shape, y.shape);
    }
    if (first.Op == opMove && second.Op == opReturn) {
      const Operand2 x = var(first.A), y = var(first.B);
      if (x.shape == kOther || y.shape == kOther) return hGeneric;
      r = {nullptr, x.value, y.value, 0};
      return shaped(hMoveReturn_FF, x.shape, y.shape);
    }
    // opLoadInt t, k; opSetItem i, a, t (and opLoadBool, opGetConst): the constant goes in,
    // then the element write's own record runs, so it must have one.
    if ((first.Op == opLoadInt || first.Op == opLoadBool || first.Op == opGetConst) &&
        second.Op == opSetItem && code_[i + 2].Op == first.A) {
      const Operand2 t = var(first.A);
      if (t.shape == kOther || !setItemOperands(i + 1).fit()) return hGeneric;
      const intptr_t k = first.Op == opGetConst ? constant(first.B).value
                         : first.Op == opLoadBool ? first.B != 0 : first.B;
      r = {nullptr, t.value, k, 0};
      return first.Op == opLoadInt ? hLoadIntSetItem1 : first.Op == opLoadBool ? hLoadBoolSetItem1 : hGetConstSetItem1;
    }
    if (first.Op != opMove) return hGeneric;
    const Operand2 t = var(first.A), x = var(first.B);
    if (t.shape != kFrame || x.shape == kOther) return hGeneric;
    // opMove t, x; op t, y: t := x op y.
    if (second.A == first.A && !next.immediate && fusedOperationBase(next.op) != hGeneric &&
        (next.constant || second.B != first.A)) {
      const Operand2 y = this->second(second, next);
      if (y.shape == kOther) return hGeneric;
      r = {nullptr, t.value, x.value, y.value};
      return shaped(fusedOperationBase(next.op), x.shape, y.shape);
    }
    // opMove t, x; opGetItems 1, a, t: t := a[x] (a is read after the move: it is not t).
    if (second.Op == opGetItems && second.A == 1 && code_[i + 2].Op == first.A && second.B != first.A) {
      const Operand2 container = var(second.B);
      if (container.shape == kOther) return hGeneric;
      r = {nullptr, t.value, x.value, container.value};
      return hMoveGetItem1;
    }
    // opMove t, x; opPush t.
    if (second.Op == opPush && second.A == first.A) {
      r = {nullptr, t.value, x.value, 0};
      return shaped(hMovePush_F, x.shape);
    }
    return hGeneric;
  }

  // x mod k, x div k for an integer constant k of magnitude 2 or more: the record keeps k
  // and its reciprocal (constants never change).
  HandlerId divisionByConstant(const Instruction& ins, int32_t op, const Operand2& x,
                               PreparedInstruction& r) const {
    if (x.shape == kOther || static_cast<uint32_t>(ins.B) >= prog_.FConsts.size()) return hGeneric;
    const automation::Variant& k = prog_.FConsts[size_t(ins.B)];
    if (k.vt != automation::varInteger || divisorMagic(k.lVal) == 0) return hGeneric;
    r = {nullptr, x.value, k.lVal, static_cast<intptr_t>(divisorMagic(k.lVal))};
    return shaped(op == opMod ? hModK_F : hIntDivK_F, x.shape);
  }

  HandlerId prepareOne(size_t i, PreparedInstruction& r) {
    const Instruction& ins = code_[i];
    const Form form = formOf(ins.Op);
    const Operand2 x = var(ins.A);
    auto one = [&](HandlerId base, intptr_t b = 0, intptr_t c = 0) {
      if (x.shape == kOther) return hGeneric;
      r = {nullptr, x.value, b, c};
      return shaped(base, x.shape);
    };
    auto two = [&](HandlerId base, const Operand2& y) {
      if (x.shape == kOther || y.shape == kOther || base == hGeneric) return hGeneric;
      r = {nullptr, x.value, y.value, 0};
      return shaped(base, x.shape, y.shape);
    };
    // Where the operand's shape is not worth a handler of its own.
    auto dynamic = [&](const Operand2& o) { return o.shape != kOther; };
    if (form.constant && (form.op == opMod || form.op == opIntDiv)) {
      const HandlerId byConstant = divisionByConstant(ins, form.op, x, r);
      if (byConstant != hGeneric) return byConstant;
    }
    if (!form.immediate && operationBase(form.op) != hGeneric) return two(operationBase(form.op), second(ins, form));
    if (!form.immediate && comparisonBase(form.op) != hGeneric) return two(comparisonBase(form.op), second(ins, form));
    if (comparisonOfSkip(form.op) >= 0) {
      const int32_t comparison = comparisonOfSkip(form.op);
      if (form.immediate) return one(skipImmBase(comparison, false), ins.B);
      return two(skipBase(comparison, false), second(ins, form));
    }
    switch (ins.Op) {
      case opNop: return hNop;
      case opIncBy: return two(hAdd_FF, var(ins.B));
      case opDecBy: return two(hSub_FF, var(ins.B));
      case opNot:
      case opNotK: return one(hNot_F);
      case opNeg: return one(hNeg_F);
      case opInc: return one(hInc_F);
      case opDec: return one(hDec_F);
      case opLoadInt: return one(hLoadInt_F, ins.B);
      case opLoadBool: return one(hLoadBool_F, ins.B != 0);
      case opGetConst: return one(hGetConst_F, constant(ins.B).value);
      case opMove: return two(hMove_FF, var(ins.B));
      case opJumpIfFalse: return one(hJumpIfFalse_F, 0, ins.B);
      case opPush: return one(hPush_F);
      case opPop: return one(hPop_F);
      case opJump: r.c = ins.A; return hJump;
      case opJumpOut: r.c = ins.A; return hJumpOut;
      case opReturn: return hReturn;
      case opPushEmpty: return hPushEmpty;
      case opPushConst: r.a = constant(ins.A).value; return hPushConst;
      case opEnterFrame: r = {nullptr, ins.A, ins.B, -1}; return hEnterFrame;
      case opCall:
        r.c = ins.A;
        return startsAt(size_t(ins.A)) && code_[size_t(ins.A)].Op == opEnterFrame ? hCallEnter : hCall;
      case opCallName:
      case opCallNameNoArgs:
        r.c = callSites_++;
        return hCallName;
      case opMakeRef: {
        const Operand2 target = var(ins.B);
        if (!dynamic(x) || !dynamic(target)) return hGeneric;
        r = {nullptr, x.value, target.value, 0};
        return hMakeRef;
      }
      case opPopObject: return hPopObject;
      case opPushRef:
        if (!dynamic(x)) return hGeneric;
        r.a = x.value;
        return hPushRef;
      case opJumpIfTrue:
      case opJumpIfZero:
        if (!dynamic(x)) return hGeneric;
        r = {nullptr, x.value, 0, ins.B};
        return ins.Op == opJumpIfTrue ? hJumpIfTrue : hJumpIfZero;
      case opGetItems: {
        const Operand2 container = var(ins.B), index = var(code_[i + 1].Op);
        if (ins.A != 1 || !dynamic(container) || !dynamic(index)) return hGeneric;
        r = {nullptr, container.value, index.value, 0};
        return hGetItem1;
      }
      case opSetItem: {
        const SetItemOperands s = setItemOperands(i);
        if (!s.fit()) return hGeneric;
        r = {nullptr, s.index.value, s.container.value, s.value.value};
        return hSetItem1;
      }
      default: return hGeneric;
    }
  }

  const TBinProg& prog_;
  const std::vector<Instruction>& code_;
  const void* const* handlers_;
  std::vector<bool> starts_;
  int32_t callSites_ = 0;
};

}  // namespace

PreparedCode prepareCode(const TBinProg& prog, const void* const* handlers) {
  return Preparer(prog, handlers).run();
}

}  // namespace script_vm
