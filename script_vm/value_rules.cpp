// The slow paths of arithmetic, logic, comparison and assignment: the variant rules plus
// this machine's own (wide-string concatenation, logical Booleans, the equality rule).
#include "platform/automation/variant_ops.h"
#include "script_vm/interpreter.h"

namespace script_vm {

using namespace automation;

void raiseInvalidReference() { raisePlain(kInvalidVariableReference); }

int32_t toInt32(const Variant& v) {
  const Variant& d = variantDeref(v);
  if (d.vt == varInteger) return d.lVal;
  return varToInt32(d);
}

std::string toText(const Variant& v) {
  const Variant& d = variantDeref(v);
  if (d.vt == varString) return std::string(AnsiString::share(d.strVal).view());
  if (d.vt == varOleStr) return bstrToUtf8(d.bstrVal);
  if (d.vt == varEmpty) return {};
  return varToAnsiString(d).str();
}

namespace {

bool isBoolean(const Variant& v) { return variantDeref(v).vt == varBoolean; }
bool truth(const Variant& v) { return variantDeref(v).boolVal != 0; }

// Computes into a copy of x so that x keeps its value when the operation fails.
template <class Operation>
void intoCopy(Variant* x, Operation operation) {
  VariantHolder work;
  variantCopyInd(work.get(), *x);
  operation(work.get());
  variantMove(*x, work.get());
}

bool numberOf(const Variant& v, intptr_t& out) {
  switch (v.vt) {
    case varNull: out = 0; return true;
    case varSmallint: out = v.iVal; return true;
    case varInteger: out = v.lVal; return true;
    case varDispatch: out = reinterpret_cast<intptr_t>(v.pdispVal); return true;
    default: return false;
  }
}

bool isSimpleKind(VARTYPE vt) {
  return vt == varEmpty || vt == varNull || vt == varSmallint || vt == varInteger ||
         vt == varDispatch;
}

bool valuesEqual(TBinProg& prog, const Variant& xRef, const Variant& yRef) {
  const Variant& x = variantDeref(xRef);
  const Variant& y = variantDeref(yRef);
  if (x.vt == varDispatch && y.vt == varDispatch && prog.FRunner && x.pdispVal && y.pdispVal) {
    const void* native = prog.FRunner->NativeObject(x.pdispVal);
    if (native && native == prog.FRunner->NativeObject(y.pdispVal)) return true;
  }
  if (!isSimpleKind(x.vt) || !isSimpleKind(y.vt)) return VarCmp(x, y) == VarCompareResult::Equal;
  if (x.vt == varEmpty) return y.vt == varEmpty;
  if (y.vt == varEmpty) return false;
  intptr_t a = 0, b = 0;
  numberOf(x, a);
  numberOf(y, b);
  return a == b;
}

}  // namespace

void Interpreter::binarySlow(TBinProg&, int32_t op, Variant* x, const Variant* y) {
  if (!x || !y) raiseInvalidReference();
  if ((op == opOr || op == opXor || op == opAnd) && isBoolean(*x) && isBoolean(*y)) {
    const bool a = truth(*x), b = truth(*y);
    const bool r = op == opOr ? (a || b) : op == opAnd ? (a && b) : (a != b);
    variantClear(*x);
    *x = Variant::fromBool(r);
    return;
  }
  intoCopy(x, [&](Variant& work) {
    switch (op) {
      case opAdd:
        VarAdd(work, *y);
        // Concatenations of 8-bit strings are wide strings in this machine.
        if (work.vt == varString) {
          BSTR wide = varToBstr(work);
          variantClear(work);
          work = Variant::adoptWide(wide);
        }
        break;
      case opSub: VarSub(work, *y); break;
      case opMul: VarMul(work, *y); break;
      case opIntDiv: VarIdiv(work, *y); break;
      case opMod: VarMod(work, *y); break;
      case opShl: VarShl(work, *y); break;
      case opShr: VarShr(work, *y); break;
      case opOr: VarOr(work, *y); break;
      case opXor: VarXor(work, *y); break;
      case opAnd: VarAnd(work, *y); break;
      case opDivide: VarDiv(work, *y); break;
      default: raisePlain(kInvalidOperationCode);
    }
  });
}

namespace {

// The variable that the next instruction (opMove s, x) copies x into, when s is the one
// other holder of x's wide string and nothing looks between the two instructions.
Variant* appendTarget(TBinProg& prog, TBinProgThreadVars& tv, int32_t a, const Variant* x,
                      const Variant* y) {
  if (prog.FDebugging || prog.FStopRequested) return nullptr;
  if (tv.FPC < 0 || tv.FPC >= prog.FCodeCount) return nullptr;
  const Instruction& next = prog.FCode[tv.FPC];
  if (next.Op != opMove || next.B != a) return nullptr;
  Variant* s = prog.Resolve(tv, next.A);
  if (!s || s == x || s->vt != varOleStr || !x->bstrVal || s->bstrVal != x->bstrVal) return nullptr;
  if (bstrShareCount(x->bstrVal) != 2 || &variantDeref(*y) == s) return nullptr;
  return s;
}

}  // namespace

void Interpreter::addSlow(TBinProg& prog, TBinProgThreadVars& tv, int32_t a, Variant* x,
                          const Variant* y) {
  // A wide string held by x alone grows in place.
  if (!x || !y || x->vt != varOleStr || !variantDeref(*y).isAnyString()) return binarySlow(prog, opAdd, x, y);
  const Variant& tail = variantDeref(*y);
  auto append = [&] {
    if (tail.vt == varOleStr) bstrAppend(x->bstrVal, bstrView(tail.bstrVal));
    else VarAdd(*x, tail);
  };
  Variant* target = appendTarget(prog, tv, a, x, y);
  if (!target) return append();
  // t := t + y; s := t, with s := t already done last time round: s lets go of the string
  // for the append and then takes the result, as the opMove would.
  sysFreeString(target->bstrVal);
  target->vt = varEmpty;
  try {
    append();
  } catch (...) {
    *target = Variant::adoptWide(bstrShare(x->bstrVal));
    throw;
  }
  *target = Variant::adoptWide(bstrShare(x->bstrVal));
  ++tv.FPC;
}

void Interpreter::unarySlow(int32_t op, Variant* x) {
  if (!x) raiseInvalidReference();
  if (op == opNot && isBoolean(*x)) {
    const bool r = !truth(*x);
    variantClear(*x);
    *x = Variant::fromBool(r);
    return;
  }
  intoCopy(x, [&](Variant& work) {
    switch (op) {
      case opNot: VarNot(work); break;
      case opNeg: VarNeg(work); break;
      case opInc: VarAdd(work, Variant::fromInt(1)); break;
      case opDec: VarSub(work, Variant::fromInt(1)); break;
      default: raisePlain(kInvalidOperationCode);
    }
  });
}

bool Interpreter::conditionSlow(TBinProg& prog, int32_t op, Variant* x, const Variant* y) {
  if (!x || !y) raiseInvalidReference();
  switch (op) {
    case opEqual:
    case opSkipIfEqual: return valuesEqual(prog, *x, *y);
    case opNotEqual:
    case opSkipIfNotEqual: return !valuesEqual(prog, *x, *y);
    default: break;
  }
  const VarCompareResult r = VarCmp(*x, *y);
  switch (op) {
    case opGreaterEq:
    case opSkipIfGreaterEq: return r != VarCompareResult::Less;
    case opLessEq:
    case opSkipIfLessEq: return r != VarCompareResult::Greater;
    case opGreater:
    case opSkipIfGreater: return r == VarCompareResult::Greater;
    case opLess:
    case opSkipIfLess: return r == VarCompareResult::Less;
    default: raisePlain(kInvalidOperationCode);
  }
}

void Interpreter::moveSlow(Variant* x, const Variant* y) {
  if (!x || !y) raiseInvalidReference();
  if (x == y) return;
  // Already the same string (s := t after an append through the copy): nothing changes.
  if (x->vt == y->vt && ((x->vt == varOleStr && x->bstrVal == y->bstrVal) ||
                         (x->vt == varString && x->strVal == y->strVal)))
    return;
  VariantHolder value;
  variantCopyInd(value.get(), *y);
  variantMove(*x, value.get());
}

bool Interpreter::jumpIfFalseSlow(Variant* x) {
  VariantHolder work;
  variantCopyInd(work.get(), *x);
  VarNot(work.get());
  return varToBool(work.get());
}

}  // namespace script_vm
