// The expression compiler: folding, materialisation, operators, calls and constructors.
#include <cmath>

#include "platform/automation/variant_ops.h"
#include "script_compiler/code_effects.h"
#include "script_compiler/compile_errors.h"
#include "script_compiler/const_folding.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/punctuation.h"

namespace compiler {

using namespace script_vm;
using automation::varBoolean;
using automation::varDouble;
using automation::varInteger;
using automation::varSingle;
using automation::varSmallint;

namespace {

// A real that opLoadInt can carry exactly.
bool fitsLoadInt(double value) {
  // Infinities, NaN and fractions are rejected before the range is tested: 3.0 passes, 2.5 does
  // not. The lower bound leaves out -2147483648, so that value takes the constant pool instead.
  return std::isfinite(value) && std::nearbyint(value) == value && value >= -2147483647.0 &&
         value <= 2147483647.0;
}

// Selects opInc over a pooled addition. A string or boolean is not taken as one, so adding '1'
// keeps the general form and its conversion rules.
bool isNumericOne(const Variant& v) {
  switch (v.vt) {
    case varSmallint: return v.iVal == 1;
    case varInteger: return v.lVal == 1;
    case varSingle: return v.fltVal == 1.0f;
    case varDouble: return v.dblVal == 1.0;
    default: return false;
  }
}

// The values on which opJumpIfTrue (for or) or opJumpIfZero (for and) would jump.
bool decidesShortCircuit(int32_t op, const Variant& v) {
  // Integers decide by exact value: -1 decides an or, 0 decides an and, while 1 decides neither.
  // Reals and strings do not decide, so their right operand is kept.
  if (op == opOr) return (v.vt == varBoolean && v.boolVal != 0) || (v.vt == varInteger && v.lVal == -1);
  return (v.vt == varBoolean && v.boolVal == 0) || (v.vt == varInteger && v.lVal == 0);
}

}  // namespace

// Gives the slot that holds the value. A result already in a slot costs nothing; a constant takes
// a new temporary and one load instruction, so call this only when the constant must really exist
// at run time.
int32_t THalCompiler::Materialize(const ExprResult& result) {
  if (!result.IsConst) return result.Slot;
  const Variant& v = result.Value.get();
  const int32_t slot = NewTemp();
  switch (v.vt) {
    case varSmallint: Emit(opLoadInt, slot, v.iVal); break;
    case varInteger: Emit(opLoadInt, slot, v.lVal); break;
    case varBoolean: Emit(opLoadBool, slot, v.boolVal != 0 ? -1 : 0); break;
    case varSingle:
    case varDouble: {
      const double d = v.vt == varSingle ? double(v.fltVal) : v.dblVal;
      // A whole real such as 2.0 is loaded as the integer 2 and needs no pool entry; 2.5 goes to
      // the pool with its own type.
      if (fitsLoadInt(d)) Emit(opLoadInt, slot, int32_t(d));
      else Emit(opGetConst, slot, PoolConstant(v));
      break;
    }
    default: Emit(opGetConst, slot, PoolConstant(v));
  }
  return slot;
}

// Passing false makes CompileRelation materialise a constant, so the Slot read here is valid for
// every kind of expression.
int32_t THalCompiler::CompileExpression() { return CompileRelation(false).Slot; }

// Handles at most one comparison, without a loop: in a = b = c the second equals sign is left for
// the caller. With allowConst the caller may get a constant and must check IsConst before using
// Slot.
ExprResult THalCompiler::CompileRelation(bool allowConst) {
  ExprResult result = CompileSum();
  int32_t op = -1;
  switch (PeekCode()) {
    case kEquals: op = opEqual; break;
    case symbolCode('>'):
      if (PeekSecond() == kEquals) {
        // Two-character operators arrive as two symbols. The first is consumed here and the second
        // by the Advance in CompileBinary, so a one-character operator must not advance here.
        Advance();
        op = opGreaterEq;
      } else {
        op = opGreater;
      }
      break;
    case symbolCode('<'): {
      const int32_t second = PeekSecond();
      if (second == kEquals || second == symbolCode('>')) {
        Advance();
        op = second == kEquals ? opLessEq : opNotEqual;
      } else {
        op = opLess;
      }
      break;
    }
    default: break;
  }
  if (op >= 0) result = CompileBinary(op, std::move(result), &THalCompiler::CompileSum);
  if (result.IsConst && !allowConst) return ExprResult::inSlot(Materialize(result));
  return result;
}

// Loops over operators of equal rank, passing the result so far as the left operand, which makes
// them left-associative: 10 - 3 - 2 folds to 7, then to 5. Only or can skip its right operand; xor
// needs both.
ExprResult THalCompiler::CompileSum() {
  ExprResult result = CompileTerm();
  while (true) {
    int32_t op;
    switch (PeekCode()) {
      case symbolCode('+'): op = opAdd; break;
      case symbolCode('-'): op = opSub; break;
      case kwOr: op = opOr; break;
      case kwXor: op = opXor; break;
      default: return result;
    }
    result = op == opOr ? CompileShortCircuit(op, std::move(result), &THalCompiler::CompileTerm)
                        : CompileBinary(op, std::move(result), &THalCompiler::CompileTerm);
  }
}

// Binds tighter than CompileSum because that method takes whole terms as operands: in 2 + 3 * 4
// this level folds 12 before the sum folds 14, and no code is emitted.
ExprResult THalCompiler::CompileTerm() {
  ExprResult result = CompileFactor();
  while (true) {
    int32_t op;
    switch (PeekCode()) {
      case symbolCode('*'): op = opMul; break;
      case symbolCode('/'): op = opDivide; break;
      case kwDiv: op = opIntDiv; break;
      case kwMod: op = opMod; break;
      case kwAnd: op = opAnd; break;
      case kwShl: op = opShl; break;
      case kwShr: op = opShr; break;
      default: return result;
    }
    result = op == opAnd ? CompileShortCircuit(op, std::move(result), &THalCompiler::CompileFactor)
                         : CompileBinary(op, std::move(result), &THalCompiler::CompileFactor);
  }
}

// The code count and next free slot are recorded after the operator is consumed but before the
// right operand is compiled. CombineOperands compares against them to see what that operand
// emitted, so this order must stay.
ExprResult THalCompiler::CompileBinary(int32_t op, ExprResult left,
                                       ExprResult (THalCompiler::*next)()) {
  Advance();
  const int32_t count = CodeCount();
  const int32_t slotBefore = FNextSlot;
  ExprResult right = (this->*next)();
  return CombineOperands(op, std::move(left), std::move(right), count, slotBefore);
}

ExprResult THalCompiler::CombineOperands(int32_t op, ExprResult left, ExprResult right,
                                         int32_t count, int32_t slotBefore) {
  // Two constants fold into the left value and emit nothing.
  if (left.IsConst && right.IsConst) {
    Guarded([&] { foldBinary(op, left.Value.get(), right.Value.get()); });
    return left;
  }
  if (right.IsConst) {
    EmitConstOperand(op, left.Slot, right.Value.get());
    return left;
  }
  // The constant is loaded after the right operand's code, which is harmless because loading it
  // has no side effects. It still becomes the destination: 10 - x loads 10 into a new temporary
  // and subtracts the slot of x from it.
  if (left.IsConst) {
    const int32_t slot = Materialize(left);
    Emit(op, slot, right.Slot);
    return ExprResult::inSlot(slot);
  }
  // For x + y the code so far is a move of x to t1 and of y to t2. The second move is deleted, t2
  // is given back, and the addition reads y directly. A longer operand, such as y * 2, fails the
  // count test and keeps its temporary.
  int32_t operand = right.Slot;
  // A right operand that is one plain variable is used in place instead of its copy.
  if (CodeCount() == count + 1 && FCode.back().Op == opMove && FCode.back().A == right.Slot) {
    operand = FCode.back().B;
    DeleteLastInstruction();
    FNextSlot = slotBefore;
  }
  Emit(op, left.Slot, operand);
  return left;
}

// With a constant left operand the choice is made during compilation: False and f(1) leaves just
// the constant False, while True and x goes on to an ordinary and. Otherwise a jump over the right
// operand is emitted.
ExprResult THalCompiler::CompileShortCircuit(int32_t op, ExprResult left,
                                             ExprResult (THalCompiler::*next)()) {
  if (left.IsConst) {
    // A constant that decides the result makes the right operand dead code: it is
    // compiled for its syntax and dropped, as it would be skipped at run time.
    Advance();
    const int32_t count = CodeCount();
    const int32_t slotBefore = FNextSlot;
    ExprResult right = (this->*next)();
    if (decidesShortCircuit(op, left.Value.get())) {
      DiscardCodeFrom(count);
      FNextSlot = slotBefore;
      return left;
    }
    return CombineOperands(op, std::move(left), std::move(right), count, slotBefore);
  }
  // When the jump is taken, the left slot already holds the deciding value. CombineOperands leaves
  // its result in that same slot for a left operand that is not constant, so both paths meet at
  // the label with the answer in one place.
  const int32_t label = NewLabel();
  AddFixup(Emit(op == opOr ? opJumpIfTrue : opJumpIfZero, left.Slot, label), true);
  ExprResult result = CompileBinary(op, std::move(left), next);
  PlaceLabel(label);
  return result;
}

// Applies the constant to the left slot in place. Division becomes multiplication by the
// reciprocal, so x / 4 emits opMulK with 0.25, and x + 1 becomes opInc.
void THalCompiler::EmitConstOperand(int32_t op, int32_t left, const Variant& value) {
  if (op == opDivide) {
    bool isZero = false;
    try {
      isZero = automation::varToDouble(value) == 0;
    } catch (const rtl::Exception&) {
      // Not a number: the reciprocal below reports it.
    }
    // Zero must be caught before the reciprocal is computed, so that the script gets the division
    // by zero message during compilation.
    if (isZero) ReportError(kDivisionByZero);
    VariantHolder reciprocal = VariantHolder::adopt(Variant::fromInt(1));
    Guarded([&] { automation::VarDiv(reciprocal.get(), value); });
    Emit(opMulK, left, PoolConstant(reciprocal.get()));
    return;
  }
  if (op == opAdd && isNumericOne(value)) {
    Emit(opInc, left);
    return;
  }
  // The constant form of an operator lies at a fixed distance from its slot form, so the opcode
  // numbering must keep that distance for the operators that reach this line.
  Emit(op + kConstFormOffset, left, PoolConstant(value));
}

// Reads one operand and leaves the last token it used as the current one. A result in a slot must
// be a temporary, because not, the minus sign and the binary operators overwrite it.
ExprResult THalCompiler::CompileFactor() {
  // Parentheses, signs, not and casts recurse through here, so the guard is taken before anything
  // else and held until the return.
  DepthGuard depth(*this);
  Advance();
  switch (FToken.Code) {
    case kwNil:
      return ExprResult::constant(VariantHolder::adopt(Variant::fromInt(0)));
    case kwNot: {
      // Recursing into a factor, not an expression, makes the prefix bind tightest: not a and b
      // means (not a) and b, just as -2 * 3 negates the 2 first.
      ExprResult result = CompileFactor();
      if (result.IsConst) Guarded([&] { foldNot(result.Value.get()); });
      else Emit(opNot, result.Slot);
      return result;
    }
    case kOpenParen: {
      // A parenthesised constant comes back in a slot and no longer folds with its neighbours: (2)
      // + 1 emits opLoadInt 2 and then opInc.
      const int32_t slot = CompileExpression();
      Advance();
      if (!isClosing(FToken.Code)) ExpectedError(")");
      return ExprResult::inSlot(slot);
    }
    case symbolCode('+'):
      return CompileFactor();
    case symbolCode('-'): {
      ExprResult result = CompileFactor();
      if (result.IsConst) Guarded([&] { foldNeg(result.Value.get()); });
      else Emit(opNeg, result.Slot);
      return result;
    }
    case kOpenBracket:
      return ExprResult::inSlot(CompileArrayConstructor());
    case tcString:
      return ExprResult::constant(VariantHolder::adopt(Variant::fromString(FToken.Text)));
    case tcInteger:
      return ExprResult::constant(VariantHolder::adopt(Variant::fromInt(FToken.IntValue)));
    case tcReal:
      return ExprResult::constant(VariantHolder::adopt(Variant::fromDouble(double(FToken.RealValue))));
    case tcIdentifier:
      return CompileIdentifierFactor();
    default:
      FoundError("Expression", FToken.Text);
  }
}

bool THalCompiler::IsNativeClass(std::string_view name) {
  return FNatives && FNatives->isClassName(name);
}

// The order of the lookups is the scoping rule: script variables and routines hide declared
// constants, which hide the host's constants. Evaluate and class casts come after those, and a
// name that matches nothing becomes a call by name, resolved at run time.
ExprResult THalCompiler::CompileIdentifierFactor() {
  const std::string name = FToken.Text;
  if (sameIgnoringCase(name, "True") || sameIgnoringCase(name, "False"))
    return ExprResult::constant(VariantHolder::adopt(Variant::fromBool(sameIgnoringCase(name, "True"))));
  if (TIdentListItem* entry = LookupEntry(name)) {
    if (entry->Kind == TIdentListItem::kVariable) return ExprResult::inSlot(CompileVariableFactor(*entry));
    if (entry->Kind == TIdentListItem::kFunction)
      return ExprResult::inSlot(CompilePostfix(CompileScriptCall(*entry)));
    ReportError(kInvalidProcedureUsage);
  }
  if (const Variant* constant = FDeclConsts.Find(name)) {
    if (PeekCode() != kOpenBracket) return ExprResult::constant(VariantHolder(*constant));
    // Indexing reads from a slot, so a constant followed by a bracket is loaded first instead of
    // being returned for folding.
    const int32_t slot = NewTemp();
    Emit(opGetConst, slot, PoolConstant(*constant));
    return ExprResult::inSlot(CompilePostfix(slot));
  }
  if (sameIgnoringCase(name, "Unassigned")) return ExprResult::constant(VariantHolder());
  if (FNatives) {
    VariantHolder value;
    if (FNatives->findConstant(name, value.get())) return ExprResult::constant(std::move(value));
  }
  if (sameIgnoringCase(name, "Evaluate")) {
    // The operand is a whole relation, not one factor: Evaluate a + b evaluates the sum. The
    // instruction replaces the text in the slot with its value.
    const int32_t slot = CompileRelation(false).Slot;
    Emit(opEvaluate, slot);
    return ExprResult::inSlot(slot);
  }
  if (IsNativeClass(name) && PeekCode() == kOpenParen) {
    // A type cast: the value passes unchanged.
    Advance();
    // The operand is a single factor, so an expression with an operator inside a cast needs
    // parentheses of its own.
    ExprResult result = CompileFactor();
    Advance();
    if (!isClosing(FToken.Code)) ExpectedError(")");
    const int32_t next = PeekCode();
    // Member access and indexing work on slots, so a constant is loaded only when one of them
    // follows; otherwise it stays available for folding.
    if (result.IsConst && (next == kDot || next == kOpenBracket))
      result = ExprResult::inSlot(Materialize(result));
    if (!result.IsConst) result.Slot = CompilePostfix(result.Slot);
    return result;
  }
  CompileByNameChain(opCallName);
  // This takes the slot that the last call of the chain was told to write, so no other temporary
  // may be allocated between the two lines.
  return ExprResult::inSlot(NewTemp());
}

int32_t THalCompiler::CompileVariableFactor(const TIdentListItem& entry) {
  // Tells CompileReferableArgument that a variable was read; it clears the flag before compiling
  // an argument.
  FPlainVariable = true;
  const int32_t variable = entry.Value;
  if (PeekCode() != kOpenBracket) {
    // The copy protects the variable: operators write into their left slot, and without it x + 1
    // would change x.
    const int32_t slot = NewTemp();
    Emit(opMove, slot, variable);
    return CompilePostfix(slot);
  }
  // An element read takes the element from the variable itself; only when the indices may
  // change the variable does it read from a copy taken first, as the plain form does.
  const CodeMark mark = MarkCode();
  TProgItem copy = MakeItem(opMove, 0, variable);
  Advance();
  const std::vector<int32_t> indices = CompileIndices();
  int32_t container = variable;
  // Only the code of the indices is scanned. In a[f(1)] the function may assign a, so the copy is
  // inserted at the mark, ahead of that code; appended here, it would come too late.
  if (mayChangeVariable(std::span(FCode).subspan(size_t(mark.Code)), variable)) {
    container = copy.A = NewTemp();
    InsertInstruction(mark, mark.Code, copy);
  }
  return CompilePostfix(EmitGetItems(container, indices));
}

// Expects the opening bracket to be consumed already and consumes the closing one. An empty pair
// fails in CompileExpression, so the list has at least one slot, which EmitGetItems relies on.
std::vector<int32_t> THalCompiler::CompileIndices() {
  std::vector<int32_t> indices;
  while (true) {
    indices.push_back(CompileExpression());
    if (PeekCode() != kComma) break;
    Advance();
  }
  Advance();
  if (!IsCode(kCloseBracket)) ExpectedError("]");
  return indices;
}

// The index slots follow the instruction as packed words, and resetting FWordPos starts a fresh
// record for them. The element replaces the first index in its slot, so no new temporary is
// needed.
int32_t THalCompiler::EmitGetItems(int32_t container, const std::vector<int32_t>& indices) {
  Emit(opGetItems, int32_t(indices.size()), container);
  FWordPos = 0;
  for (int32_t index : indices) EmitWord(index);
  return indices.front();
}

int32_t THalCompiler::CompilePostfix(int32_t slot) {
  while (true) {
    const int32_t next = PeekCode();
    if (next == kDot) {
      Emit(opPushObject, slot);
      // The first Advance consumes the dot; the second makes the member name the current token,
      // where CompileByNameCall expects it.
      Advance();
      Advance();
      CompileByNameChain(opCallMember);
      slot = NewTemp();
    } else if (next == kOpenBracket) {
      Advance();
      slot = EmitGetItems(slot, CompileIndices());
    } else {
      return slot;
    }
  }
}

int32_t THalCompiler::CompileArrayConstructor() {
  const int32_t slot = NewTemp();
  // An empty constructor is refused, so an array has at least one element.
  if (isClosing(PeekCode())) FoundError("Expression", "]");
  std::vector<int32_t> elements;
  while (true) {
    if (int(elements.size()) == kMaxArrayElements) ReportError(kTooManyElements, {kMaxArrayElements});
    elements.push_back(CompileExpression());
    if (isClosing(PeekCode())) break;
    Expect(kComma, "Comma");
  }
  // The array is created after its elements are evaluated. For [10, 20] the code is both loads,
  // opNewArray with count 2, then two records for each element.
  Emit(opNewArray, slot, int32_t(elements.size()));
  for (size_t k = 0; k < elements.size(); ++k) {
    Emit(opSetArrayItemImm, int32_t(k), elements[k]);
    Emit(opNop, slot);  // the operand record: the array's slot
  }
  if (PeekCode() == kCloseBracket) Advance();
  return slot;
}

// Defaults belong to the last parameters: with three parameters and one default, parameter 2 uses
// Defaults[0]. The start must not lie before the first parameter with a default, or the unsigned
// index wraps; both calls below ensure this.
void THalCompiler::PushDefaults(const TIdentListItem& entry, size_t from) {
  const size_t n = entry.Params.size();
  const size_t d = entry.Defaults.size();
  for (size_t j = from; j < n; ++j) Emit(opPushConst, entry.Defaults[j + d - n]);
}

// A routine counts as a function when its RESULT identifier exists. An empty value is then pushed
// beneath the arguments and popped as the result after the call; a routine without one returns -1
// instead of a slot.
int32_t THalCompiler::CompileScriptCall(TIdentListItem& entry) {
  const bool isFunction = FIdents.IndexOf(entry.Name + ".RESULT") >= 0;
  if (isFunction) Emit(opPushEmpty);
  const int32_t n = int32_t(entry.Params.size());
  const int32_t d = int32_t(entry.Defaults.size());
  if (n > 0) {
    if (PeekCode() == kOpenParen) {
      Advance();
      for (int32_t i = 0; i < n; ++i) {
        if (entry.Params[size_t(i)].second == pmByReference) {
          const int32_t variable = CompileVariableOperand();
          Emit(opPushRef, variable);
        } else {
          const int32_t value = CompileExpression();
          Emit(opPush, value);
        }
        if (i == n - 1) break;
        // The list may end early only once the remaining parameters have defaults. With three
        // parameters and one default, a comma is required after the first argument, while after
        // the second a closing parenthesis pushes the default for the third.
        if (i < n - d - 1 || PeekCode() != kCloseParen) {
          Expect(kComma, "Comma");
        } else {
          PushDefaults(entry, size_t(i) + 1);
          break;
        }
      }
      Advance();
      if (!isClosing(FToken.Code)) ExpectedError(")");
    } else {
      // A call without parentheses is accepted only if every parameter has a default.
      if (d < n) ReportError(kBadParamCount);
      PushDefaults(entry, 0);
    }
  } else if (PeekCode() == kOpenParen) {
    Advance();
    Advance();
    if (!isClosing(FToken.Code)) ExpectedError(")");
  }
  // The entry's value is a label, so the call is registered for fixup like the jumps.
  AddFixup(Emit(opCall, entry.Value), false);
  if (!isFunction) return -1;
  const int32_t result = NewTemp();
  Emit(opPop, result);
  return result;
}

// Returns the variable itself and emits no code, since a by-reference parameter needs its storage
// and not a copy.
int32_t THalCompiler::CompileVariableOperand() {
  Expect(tcIdentifier, "Variable name");
  TIdentListItem* entry = LookupEntry(FToken.Text);
  // A routine's entry holds a label number, not a variable reference.
  if (!entry || entry->Kind != TIdentListItem::kVariable) ReportError(kVariableNotDefined, {FToken.Text});
  return entry->Value;
}

// A lone x compiles to one opMove, which is turned into opMakeRef. With x + 1 there is a second
// instruction, so the callee gets a plain value.
int32_t THalCompiler::CompileReferableArgument() {
  FPlainVariable = false;
  const int32_t count = CodeCount();
  const int32_t slot = CompileExpression();
  // The callee gets a reference to the script variable, so it can assign it.
  if (FPlainVariable && CodeCount() == count + 1 && FCode.back().Op == opMove) FCode.back().Op = opMakeRef;
  return slot;
}

int32_t THalCompiler::CompileArgument() {
  // Consumes the opening bracket or the comma that the caller has only peeked at.
  Advance();
  const int32_t slot = CompileReferableArgument();
  const int32_t next = PeekCode();
  if (!isClosing(next) && next != kComma) ReportError(kEitherExpected, {")", "]"});
  return slot;
}

void THalCompiler::CompileByNameCall(int32_t op) {
  // The name must be taken now, because compiling the arguments replaces the current token.
  const int32_t name = NameIndex(FToken.Text);
  std::vector<int32_t> args;
  if (PeekCode() == kOpenParen && PeekSecond() == kCloseParen) {
    Advance();
    Advance();
  } else {
    // Zero means that no bracket has been opened. Once set, the list must end with the matching
    // kind, so Foo(1] is an error.
    int32_t closer = 0;
    while (true) {
      const int32_t next = PeekCode();
      if (closer == 0 && (next == kOpenParen || next == kOpenBracket)) {
        closer = next == kOpenParen ? kCloseParen : kCloseBracket;
      } else if (closer == 0 || next != kComma) {
        if (isClosing(next) && !args.empty()) {
          if (next != closer) ExpectedError(closer == kCloseParen ? ")" : "]");
          Advance();
        }
        break;
      }
      args.push_back(CompileArgument());
    }
  }
  // In a case label the colon ends the label, so it is not read as the start of an assignment
  // there.
  if (!FInCaseLabel && PeekCode() == kColon) {
    Advance();
    Expect(kEquals, "=");
    const int32_t value = CompileExpression();
    // The assigned value counts as the last argument: Items[2] := 5 emits count 2, then the slot
    // of the index and the slot of the value.
    Emit(opSetMember, name, int32_t(args.size()) + 1);
    FWordPos = 0;
    for (int32_t arg : args) EmitWord(arg);
    EmitWord(value);
    return;
  }
  // The call writes the slot after the next free one.
  NewTemp();
  const int32_t result = FNextSlot;
  if (args.empty()) {
    // The form without arguments is the next opcode after op, so both call opcodes must keep
    // theirs directly behind them.
    Emit(op + 1, result, name);
    return;
  }
  Emit(op, result, int32_t(args.size()));
  FWordPos = 0;
  EmitWord(name);
  for (int32_t arg : args) EmitWord(arg);
}

// Expects the first name as the current token. Later names use opCallMember with no push of their
// own, and a single opPopObject ends the whole chain.
void THalCompiler::CompileByNameChain(int32_t op) {
  CompileByNameCall(op);
  while (PeekCode() == kDot) {
    Advance();
    Advance();
    CompileByNameCall(opCallMember);
  }
  Emit(opPopObject);
}

}  // namespace compiler
