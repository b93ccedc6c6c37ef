// The statement compiler: assignments, calls, control flow, protected regions and jumps.
#include <cstdint>

#include "platform/automation/variant_ops.h"
#include "script_compiler/code_effects.h"
#include "script_compiler/compile_errors.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/punctuation.h"

namespace compiler {

using namespace script_vm;

namespace {

// The skip form of a comparison (opGreaterEq .. opLess and their K forms), or -1.
int32_t skipFormOf(int32_t op) {
  // A constant form is its plain operation plus kConstFormOffset, so taking the offset off lets
  // one switch serve both; an operation that is no comparison falls through to -1.
  const bool constForm = op >= kConstFormOffset;
  switch (constForm ? op - kConstFormOffset : op) {
    case opGreaterEq: return constForm ? opSkipIfGreaterEqK : opSkipIfGreaterEq;
    case opEqual: return constForm ? opSkipIfEqualK : opSkipIfEqual;
    case opLessEq: return constForm ? opSkipIfLessEqK : opSkipIfLessEq;
    case opNotEqual: return constForm ? opSkipIfNotEqualK : opSkipIfNotEqual;
    case opGreater: return constForm ? opSkipIfGreaterK : opSkipIfGreater;
    case opLess: return constForm ? opSkipIfLessK : opSkipIfLess;
    default: return -1;
  }
}

}  // namespace

void THalCompiler::EmitJump(int32_t label) {
  const int32_t index = Emit(opJump, label);
  // The flag tells which operand holds the label to be resolved: false for A, as here, true for B,
  // as in EmitJumpIfFalse, where A is the tested slot.
  AddFixup(index, false);
  FJumps.push_back(index);
}

void THalCompiler::EmitJumpOut(int32_t label) {
  const int32_t index = Emit(opJumpOut, label);
  AddFixup(index, false);
  FJumps.push_back(index);
}

void THalCompiler::EmitJumpIfFalse(int32_t slot, int32_t label) {
  AddFixup(Emit(opJumpIfFalse, slot, label), true);
}

// Starts with begin as the current token and leaves the matching end as the current one. The loop
// also stops at the end of the text, so that a missing end is reported and does not loop forever.
void THalCompiler::CompileBlock() {
  if (IsCode(tcEndOfText) || IsCode(kwEnd)) return;
  if (!IsCode(kwBegin)) ExpectedError("begin");
  while (PeekCode() != kwEnd && PeekCode() != tcEndOfText) CompileStatementInList();
  Advance();
  if (!IsCode(kwEnd)) ExpectedError("End");
}

void THalCompiler::CompileStatementInList() {
  // False means the statement needs no semicolon after it: a label just placed, or an out line
  // that took the rest of its line.
  if (!CompileStatement()) return;
  const int32_t next = PeekCode();
  if (next == kwEnd || next == kwUntil || next == kColon) return;
  Expect(kSemicolon, ";");
}

// Chooses by the next token without taking it; the method called advances past it. An empty
// statement leaves its semicolon for the caller, so the list's own check still finds it.
bool THalCompiler::CompileStatement() {
  DepthGuard depth(*this);
  switch (PeekCode()) {
    case kwBegin:
      Advance();
      CompileBlock();
      return true;
    case kwBreak: CompileLoopJump(true); return true;
    case kwContinue: CompileLoopJump(false); return true;
    case kwCase: CompileCase(); return true;
    case kwExit:
      Advance();
      Emit(opReturn);
      return true;
    case kwFor: CompileFor(); return true;
    case kwGoto: CompileGoto(); return true;
    case kwIf: CompileIf(); return true;
    case kwOut: CompileOutLine(); return false;
    case kwRaise: CompileRaise(); return true;
    case kwRepeat: CompileRepeat(); return true;
    case kwTry: CompileTry(); return true;
    case kwWhile: CompileWhile(); return true;
    case kwWith: CompileWith(); return true;
    case tcIdentifier: return CompileIdentifierStatement();
    case kSemicolon: return true;
    default: ReportError(kUnknownIdentifier, {PeekTokenText()});
  }
}

bool THalCompiler::CompileIdentifierStatement() {
  Advance();
  // A copy, because FToken changes as soon as the following tokens are read.
  const std::string name = FToken.Text;
  // The built-in names are compared before any table is searched, so at the start of a statement
  // they win over a variable or routine of the same name.
  if (sameIgnoringCase(name, "Evaluate") || sameIgnoringCase(name, "UseUnit") ||
      sameIgnoringCase(name, "UnloadUnit")) {
    const int32_t op = sameIgnoringCase(name, "Evaluate") ? opEvaluate
                       : sameIgnoringCase(name, "UseUnit") ? opUseUnit
                                                           : opUnloadUnit;
    // No parenthesis is demanded here: in Evaluate(s) the parentheses are simply part of the
    // expression.
    const int32_t slot = CompileExpression();
    Emit(op, slot);
    return true;
  }
  if (sameIgnoringCase(name, "CauseBreak")) {
    Emit(opCauseBreak);
    return true;
  }
  if (sameIgnoringCase(name, "Inc") || sameIgnoringCase(name, "Dec")) {
    const bool increment = sameIgnoringCase(name, "Inc");
    Expect(kOpenParen, "(");
    const int32_t variable = CompileVariableOperand();
    if (PeekCode() == kComma) {
      Advance();
      const int32_t amount = CompileExpression();
      Emit(increment ? opIncBy : opDecBy, variable, amount);
    } else {
      Emit(increment ? opInc : opDec, variable);
    }
    Expect(kCloseParen, ")");
    return true;
  }
  // For a cast such as TName(x), the class name emits no code here; the parenthesised expression
  // that follows supplies the slot.
  const bool cast = IsNativeClass(name) && PeekCode() == kOpenParen;
  if (PeekCode() == kColon) {
    // The colon and the equals sign are separate tokens, so a colon may end a label or begin an
    // assignment. Labels are tried first, and a name that is both is taken as the label.
    const int32_t label = FLabelNames.IndexOf(name);
    if (label >= 0) {
      Advance();
      PlaceLabel(FLabelNames.Item(label).Value);
      return false;
    }
    TIdentListItem* entry = LookupEntry(name);
    if (!entry || entry->Kind != TIdentListItem::kVariable) {
      // The colon has not been taken yet, so the name chain sees the whole rest of the assignment.
      CompileByNameChain(opCallName);
    } else {
      Advance();
      Expect(kEquals, "=");
      CompileAssignment(entry->Value);
    }
    return true;
  }
  TIdentListItem* entry = cast ? nullptr : LookupEntry(name);
  if (cast || entry) {
    int32_t v;
    if (cast) v = CompileExpression();
    else if (entry->Kind == TIdentListItem::kVariable) v = entry->Value;
    else v = CompileScriptCall(*entry);
    if (PeekCode() == kOpenParen) CompileValueCall(v);
    else CompileStatementPostfix(v);
    return true;
  }
  CompileByNameChain(opCallName);
  return true;
}

// Expects the equals sign to be the current token. The value is compiled into a temporary first,
// then the code just emitted is inspected to avoid the final copy; where no pattern fits, a plain
// opMove stores the result.
void THalCompiler::CompileAssignment(int32_t target) {
  const CodeMark mark = MarkCode();
  const int32_t count = mark.Code;
  const int32_t slot = CompileExpression();
  const int32_t emitted = CodeCount() - count;
  // With x in slot 3 and the next free slot 7, x := 5 compiles to opLoadInt 7, 5; rewriting A
  // gives opLoadInt 3, 5, and slot 7 is free again.
  if (emitted == 1) {
    TProgItem& only = FCode.back();
    if (only.Op == opGetConst || only.Op == opMove || only.Op == opLoadInt) {
      // The value is produced straight into the target.
      only.A = target;
      --FNextSlot;
      return;
    }
  }
  if (emitted == 2) {
    TProgItem& first = FCode[size_t(count)];
    const TProgItem second = FCode.back();
    // With x in slot 3, y in slot 4 and temporary 7, opMove 7, 3 and opAdd 7, 4 become opAdd 3, 4.
    // The slot tests make sure that 7 is both the newest temporary and the result.
    if (first.Op == opMove && first.B == target && FNextSlot == first.A + 1 && FNextSlot == slot + 1) {
      // x := x op y: the operation works on the target itself.
      first.Op = second.Op;
      first.A = target;
      first.B = second.B;
      DeleteLastInstruction();
      --FNextSlot;
      return;
    }
  }
  if (OperateOnTarget(mark, target, slot)) return;
  Emit(opMove, target, slot);
}

// Returns the variable's own slot when the operand code from mark to operandEnd is a single copy
// of that variable, and erases the copy; otherwise returns slot unchanged. Code after operandEnd
// must not change the variable, or the later read would see the new value.
int32_t THalCompiler::ReadVariableInPlace(const CodeMark& mark, int32_t operandEnd, int32_t slot) {
  if (operandEnd != mark.Code + 1) return slot;
  const TProgItem copy = FCode[size_t(mark.Code)];
  if (copy.Op != opMove || copy.A != slot) return slot;
  if (mayChangeVariable(std::span(FCode).subspan(size_t(operandEnd)), copy.B)) return slot;
  EraseInstruction(mark, mark.Code);
  // Only the newest temporary can be given back; a lower one may have live slots above it.
  if (slot == FNextSlot - 1) --FNextSlot;
  return copy.B;
}

bool THalCompiler::OperateOnTarget(const CodeMark& mark, int32_t target, int32_t slot) {
  // x := x op e, compiled as t := x; e; t := t op e; x := t. When e leaves x alone, the
  // operation works on x itself: no copy of x, so a string held by x alone grows in place.
  const size_t first = size_t(mark.Code);
  // The shortest match is the copy, at least one record for e, and the operation.
  if (FCode.size() < first + 3 || FCode[first].Op != opMove || FCode[first].A != slot ||
      FCode[first].B != target)
    return false;
  size_t last = first;
  // Walks forward from a known instruction start, because operand records may follow an
  // instruction and must not be read as operations. Afterwards last is the index of the last real
  // instruction.
  for (size_t next = first; next < FCode.size();) {
    last = next;
    const TProgItem& item = FCode[next];
    next += 1 + size_t(operandRecordCount(script_vm::Instruction{item.A, item.B, item.Op, 0, 0}));
  }
  TProgItem& operation = FCode[last];
  const int32_t op = operation.Op >= kConstFormOffset ? operation.Op - kConstFormOffset : operation.Op;
  // The range test relies on the operations from opAdd to opLess being numbered without others in
  // between.
  const bool operatesOnA = (op >= opAdd && op <= opLess) || op == opInc;
  // The operation must be the very last record, with no operand records after it, and must leave
  // its result in the slot the copy filled.
  if (last != FCode.size() - 1 || !operatesOnA || operation.A != slot) return false;
  const std::span middle = std::span(FCode).subspan(first + 1, last - first - 1);
  // For x := x + y * z the middle only builds y * z in another temporary, so the sum may go to x
  // directly. If the middle changed x, the copy would still hold the old value and has to stay.
  if (mayChangeVariable(middle, slot) || mayChangeVariable(middle, target)) return false;
  // Set before the erase, which shifts the records that this reference points into.
  operation.A = target;
  EraseInstruction(mark, mark.Code);
  return true;
}

// Follows a value through its indexes until a member, an element assignment or the end of the
// chain. In a[i][j] := e the first index is a read whose result becomes v, and the second is the
// write.
void THalCompiler::CompileStatementPostfix(int32_t v) {
  while (true) {
    const int32_t next = PeekCode();
    if (next == kDot) {
      // The two advances take the dot and then the member name, which the name chain expects as
      // the current token.
      Emit(opPushObject, v);
      Advance();
      Advance();
      CompileByNameChain(opCallMember);
      return;
    }
    if (next != kOpenBracket) return;
    Advance();
    const CodeMark indexMark = MarkCode();
    std::vector<int32_t> indices = CompileIndices();
    FWordPos = 0;
    const int32_t n = int32_t(indices.size());
    if (PeekCode() == kColon) {
      Advance();
      Expect(kEquals, "=");
      const CodeMark valueMark = MarkCode();
      int32_t value = CompileExpression();
      // The element write only reads its index and value: plain variables need no copies.
      value = ReadVariableInPlace(valueMark, CodeCount(), value);
      // The value's code may have emitted words of its own, so the word position is set back
      // before the words of this write.
      FWordPos = 0;
      if (n == 1) {
        Emit(opSetItem, ReadVariableInPlace(indexMark, valueMark.Code, indices.front()), v);
      } else {
        // The words that follow are the n indexes in source order and then the value.
        Emit(opSetItems, n, v);
        for (int32_t index : indices) EmitWord(index);
      }
      EmitWord(value);
      return;
    }
    const int32_t copy = NewTemp();
    Emit(opMove, copy, v);
    v = copy;
    if (n == 1) {
      // The element lands in the first index's slot, so on this path indexes stay temporaries;
      // reading a plain variable in place would overwrite it.
      Emit(opGetItem, indices.front(), v);
    } else {
      Emit(opGetItems, n, v);
      for (int32_t index : indices) EmitWord(index);
    }
    v = indices.front();
  }
}

void THalCompiler::CompileValueCall(int32_t v) {
  // Pushed before the arguments are compiled and matched by the opPop at the end, which puts the
  // call's result in a temporary that nothing reads.
  Emit(opPushEmpty);
  Advance();
  std::vector<int32_t> args;
  if (PeekCode() != kCloseParen) {
    while (true) {
      // As for natives: var parameters of the library routine write back into plain variables.
      args.push_back(CompileReferableArgument());
      if (PeekCode() == kCloseParen) break;
      Expect(kComma, "Comma");
    }
  }
  Advance();
  if (!isClosing(FToken.Code)) ExpectedError(")");
  Emit(opCallExternal, v, int32_t(args.size()));
  // Arguments may contain calls that emitted words, so the position is reset only after all of
  // them are compiled.
  FWordPos = 0;
  for (int32_t arg : args) EmitWord(arg);
  Emit(opPop, NewTemp());
}

// Jumps to label when the condition is false. count and slotBefore must be taken before the
// condition is compiled, as they tell where its code starts and which slots it used.
void THalCompiler::EmitConditionJump(int32_t count, int32_t slotBefore, int32_t condition,
                                     int32_t label) {
  if (CodeCount() == count + 2) {
    TProgItem& move = FCode[size_t(count)];
    TProgItem& compare = FCode[size_t(count) + 1];
    const int32_t skip = skipFormOf(compare.Op);
    // For a < b, opMove t, a and opLess t, b become opSkipIfLess a, b and opJump label: a true
    // comparison steps over the jump. The temporary is no longer needed, so the slot counter goes
    // back.
    if (move.Op == opMove && skip >= 0 && compare.A == move.A) {
      // The comparison skips the jump instead of computing a Boolean.
      move = {skip, move.B, compare.B, move.Line, move.Col};
      compare.Op = opJump;
      compare.A = label;
      compare.B = 0;
      // This jump is made by rewriting a record, not by EmitJump, so it is listed and given its
      // fixup by hand.
      FJumps.push_back(count + 1);
      AddFixup(count + 1, false);
      FNextSlot = slotBefore;
      return;
    }
  }
  EmitJumpIfFalse(condition, label);
}

void THalCompiler::CompileIf() {
  Advance();
  int32_t endLabel = NewLabel();
  const int32_t slotBefore = FNextSlot;
  const int32_t count = CodeCount();
  EmitConditionJump(count, slotBefore, CompileExpression(), endLabel);
  Expect(kwThen, "Then");
  CompileStatement();
  const int32_t next = PeekCode();
  // After the then part only a semicolon or end closes the statement; with anything else, else is
  // required.
  if (next != kSemicolon && next != kwEnd) {
    Expect(kwElse, "Else");
    const int32_t elseEnd = NewLabel();
    EmitJump(elseEnd);
    // With an else part, the first label marks its start, where a false condition lands, and
    // elseEnd takes over as the end of the statement.
    PlaceLabel(endLabel);
    CompileStatement();
    endLabel = elseEnd;
  }
  PlaceLabel(endLabel);
}

ExprResult THalCompiler::CompileCaseConstant() {
  FInCaseLabel = true;
  // Clears the flag on every way out, including an error raised while the constant is compiled.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FInCaseLabel};
  ExprResult value = CompileRelation(true);
  if (!value.IsConst) ReportError(kConstantExpected);
  return value;
}

// Emits the tests for one label, jumping to body on a match and falling through otherwise. It
// leaves the comma or colon after the label as the current token, which the loop in CompileCase
// tests.
void THalCompiler::CompileCaseLabel(int32_t selector, int32_t body) {
  ExprResult low = CompileCaseConstant();
  const int32_t lowConst = PoolConstant(low.Value.get());
  Advance();
  if (IsCode(kDot)) {
    Advance();
    if (!IsCode(kDot)) ExpectedError(".");
    ExprResult high = CompileCaseConstant();
    const int32_t highConst = PoolConstant(high.Value.get());
    bool below = false;
    Guarded([&] {
      below = automation::VarCmp(high.Value.get(), low.Value.get()) == automation::VarCompareResult::Less;
    });
    // A range of one value, such as 3..3, is accepted.
    if (below) ReportError(kLowExceedsHigh);
    const int32_t next = NewLabel();
    // For 3..7, a selector of 2 takes the jump to next, 5 skips that one and jumps to body, and 9
    // skips both jumps and falls through to next.
    Emit(opSkipIfGreaterEqK, selector, lowConst);
    EmitJump(next);
    Emit(opSkipIfGreaterK, selector, highConst);
    EmitJump(body);
    PlaceLabel(next);
    Advance();
  } else {
    Emit(opSkipIfNotEqualK, selector, lowConst);
    EmitJump(body);
  }
  if (!IsCode(kColon) && !IsCode(kComma)) ReportError(kEitherExpected, {",", ":"});
}

void THalCompiler::CompileCase() {
  Advance();
  const int32_t endLabel = NewLabel();
  const int32_t selector = CompileExpression();
  Expect(kwOf, "OF");
  while (true) {
    const int32_t body = NewLabel();
    const int32_t next = NewLabel();
    do CompileCaseLabel(selector, body);
    while (IsCode(kComma));
    // Reached when none of this arm's labels matched; it leads to the next arm's tests, to the
    // else part or to the end.
    EmitJump(next);
    PlaceLabel(body);
    CompileStatement();
    EmitJump(endLabel);
    if (PeekCode() == kSemicolon) Expect(kSemicolon, ";");
    PlaceLabel(next);
    const int32_t following = PeekCode();
    if (following == kwElse) {
      Advance();
      // The else part is a single statement, so several need begin and end.
      CompileStatement();
      if (PeekCode() == kSemicolon) Advance();
      break;
    }
    if (following == kwEnd) break;
  }
  Advance();
  if (!IsCode(kwEnd)) ExpectedError("END");
  PlaceLabel(endLabel);
}

// Installs fresh break and continue labels and returns the outer loop's, which the caller hands to
// LeaveLoop. The region depth is kept with them so that CompileLoopJump can tell whether a jump
// leaves a protected region.
THalCompiler::LoopScope THalCompiler::EnterLoop() {
  const LoopScope outer{FLabels.BreakLabel, FLabels.ContinueLabel, FLoopRegionDepth};
  FLabels.ContinueLabel = NewLabel();
  FLabels.BreakLabel = NewLabel();
  FLoopRegionDepth = FRegionDepth;
  return outer;
}

void THalCompiler::LeaveLoop(const LoopScope& outer) {
  FLabels.BreakLabel = outer.Break;
  FLabels.ContinueLabel = outer.Continue;
  FLoopRegionDepth = outer.RegionDepth;
}

// A loop's own jumps stay inside the regions the loop is in, so they are plain jumps.
void THalCompiler::CompileWhile() {
  const LoopScope outer = EnterLoop();
  // Placed before the condition, so continue tests it again.
  PlaceLabel(FLabels.ContinueLabel);
  Advance();
  const int32_t slotBefore = FNextSlot;
  const int32_t count = CodeCount();
  EmitConditionJump(count, slotBefore, CompileExpression(), FLabels.BreakLabel);
  Expect(kwDo, "Do");
  CompileStatement();
  EmitJump(FLabels.ContinueLabel);
  PlaceLabel(FLabels.BreakLabel);
  LeaveLoop(outer);
}

void THalCompiler::CompileRepeat() {
  Advance();
  const int32_t top = NewLabel();
  PlaceLabel(top);
  const LoopScope outer = EnterLoop();
  while (PeekCode() != kwUntil && PeekCode() != tcEndOfText) CompileStatementInList();
  Expect(kwUntil, "Until");
  // Continue leads to the until condition, not to the top of the body, so it can still end the
  // loop. A false condition jumps back to top.
  PlaceLabel(FLabels.ContinueLabel);
  const int32_t slotBefore = FNextSlot;
  const int32_t count = CodeCount();
  EmitConditionJump(count, slotBefore, CompileExpression(), top);
  PlaceLabel(FLabels.BreakLabel);
  LeaveLoop(outer);
}

void THalCompiler::CompileFor() {
  Advance();
  Expect(tcIdentifier, "Variable name");
  TIdentListItem* entry = LookupEntry(FToken.Text);
  if (!entry || entry->Kind != TIdentListItem::kVariable) ReportError(kVariableNotDefined, {FToken.Text});
  const int32_t variable = entry->Value;
  Expect(kColon, ":");
  Expect(kEquals, "=");
  // The start value is assigned before the limit is compiled, so a limit that mentions the loop
  // variable sees the new value. The limit itself is computed once.
  CompileAssignment(variable);
  const int32_t top = NewLabel();
  const LoopScope outer = EnterLoop();
  const int32_t test = NewLabel();
  Advance();
  const bool up = IsCode(kwTo);
  if (!up && !IsCode(kwDownto)) ReportError(kEitherExpected, {"TO", "DOWNTO"});
  const int32_t count = CodeCount();
  const int32_t slotBefore = FNextSlot;
  int32_t limit = CompileExpression();
  int32_t immediate = 0;
  // Counting past the limit cannot wrap below a constant limit short of the last integer.
  const int32_t lastInteger = up ? INT32_MAX : INT32_MIN;
  if (CodeCount() == count + 1 && FCode.back().Op == opLoadInt && FCode.back().A == limit &&
      FCode.back().B != lastInteger) {
    // A constant integer limit is compared as an immediate.
    limit = FCode.back().B;
    DeleteLastInstruction();
    FNextSlot = slotBefore;
    immediate = kImmFormOffset;
  }
  const int32_t step = up ? opInc : opDec;
  const int32_t pastLimit = up ? opSkipIfGreater : opSkipIfLess;
  Expect(kwDo, "Do");
  // The test comes before the first round, so for i := 5 to 3 never runs the body and leaves i at
  // 5.
  EmitJump(test);
  PlaceLabel(top);
  CompileStatement();
  // Continue goes to the step and not to the test; otherwise the variable would never advance.
  PlaceLabel(FLabels.ContinueLabel);
  const int32_t last = immediate ? -1 : NewLabel();
  if (!immediate) {
    // Any limit may be the last integer, where one more step would wrap: the round that
    // reaches the limit leaves the loop before stepping.
    Emit(opSkipIfNotEqual, variable, limit);
    EmitJump(last);
  }
  Emit(step, variable);
  PlaceLabel(test);
  // For 1 to 3 with a constant limit, the body runs with 1, 2 and 3; the step then makes 4, the
  // skip passes the jump to top, and the variable ends at 4.
  Emit(pastLimit + immediate, variable, limit);
  EmitJump(top);
  if (!immediate) {
    // The variable ends one past the limit, or at the limit when that step wrapped.
    EmitJump(FLabels.BreakLabel);
    PlaceLabel(last);
    // With a limit of 3 held in a slot, the step gives 4, which is past the limit, so the step
    // back is skipped. At the largest integer the step wraps to the smallest, the test fails, and
    // the step back restores the limit.
    Emit(step, variable);
    Emit(pastLimit, variable, limit);
    Emit(up ? opDec : opInc, variable);
  }
  PlaceLabel(FLabels.BreakLabel);
  LeaveLoop(outer);
}

void THalCompiler::CompileWith() {
  int32_t objects = 0;
  do {
    Advance();
    const int32_t object = CompileExpression();
    Emit(opPushWith, object);
    ++objects;
  } while (PeekCode() == kComma);
  Expect(kwDo, "Do");
  const int32_t handler = NewLabel();
  const int32_t exit = NewLabel();
  // The body runs in a region of the finally kind (second operand 0), so the objects pushed above
  // are popped even when the body is left by an exception or a jump.
  AddFixup(Emit(opTry, handler, 0), false);
  ++FRegionDepth;
  CompileStatement();
  --FRegionDepth;
  Emit(opClearPending);
  PlaceLabel(handler);
  Emit(opEndTry);
  // One pop for each object: with a, b do pushes two and pops two.
  for (int32_t i = 0; i < objects; ++i) Emit(opPopWith);
  Emit(opEndFinally);
  PlaceLabel(exit);
}

// Which kind of region this is becomes known only after its statements, so opTry is emitted as the
// finally kind and patched later. It is kept by index because FCode may move as it grows.
void THalCompiler::CompileTry() {
  Advance();
  const int32_t handler = NewLabel();
  const int32_t exit = NewLabel();
  const int32_t tryIndex = Emit(opTry, handler, 0);
  AddFixup(tryIndex, false);
  ++FRegionDepth;
  while (true) {
    const int32_t next = PeekCode();
    if (next == tcEndOfText || next == kwEnd || next == kwExcept || next == kwFinally) break;
    CompileStatementInList();
  }
  // The region ends before the except or finally part, so a break there is judged by the outer
  // depth.
  --FRegionDepth;
  Advance();
  const bool isExcept = IsCode(kwExcept);
  if (!isExcept && !IsCode(kwFinally)) ExpectedError("EXCEPT or FINALLY");
  // The statements of an except part run inside an empty try..finally of their own (the
  // guard), so the machine knows when the part is over however it is left and frees the
  // exception it handled.
  const int32_t guard = isExcept ? NewLabel() : -1;
  if (isExcept) {
    FCode[size_t(tryIndex)].B = 1;
    Emit(opEndTry);
    // The region is closed: the jump over the except part leaves none.
    EmitJump(exit);
    PlaceLabel(handler);
    AddFixup(Emit(opTry, guard, 0), false);
  } else {
    Emit(opClearPending);
    PlaceLabel(handler);
    Emit(opEndTry);
  }
  // The guard is a region: a jump out of the except part runs its finally part.
  if (isExcept) ++FRegionDepth;
  while (PeekCode() != tcEndOfText && PeekCode() != kwEnd) CompileStatementInList();
  if (isExcept) --FRegionDepth;
  Expect(kwEnd, "End");
  if (isExcept) {
    Emit(opClearPending);
    PlaceLabel(guard);
    Emit(opEndTry);
  }
  // Closes the guard's empty finally part for except, and the written part for finally.
  Emit(opEndFinally);
  PlaceLabel(exit);
}

void THalCompiler::CompileRaise() {
  Advance();
  if (PeekCode() == kOpenParen) {
    const int32_t message = CompileExpression();
    Emit(opRaise, message);
  } else {
    // Without a parenthesis nothing after raise is taken, and -1 stands where the message's slot
    // would be.
    Emit(opRaise, -1);
  }
}

void THalCompiler::CompileLoopJump(bool isBreak) {
  Advance();
  const int32_t label = isBreak ? FLabels.BreakLabel : FLabels.ContinueLabel;
  // The label is -1 while no loop is being compiled.
  if (label == -1) ReportError(isBreak ? kBreakOutside : kContinueOutside);
  // Only a jump out of a region the loop is not in needs its finally parts run.
  if (FRegionDepth == FLoopRegionDepth) EmitJump(label);
  else EmitJumpOut(label);
}

void THalCompiler::CompileGoto() {
  Advance();
  Expect(tcIdentifier, "Label name");
  const int32_t index = FLabelNames.IndexOf(FToken.Text);
  if (index < 0) ReportError(kLabelNotDefined, {FToken.Text});
  const int32_t label = FLabelNames.Item(index).Value;
  MarkReferenced(label);
  // The depth of the label's region is not compared here, so a goto uses the jump-out form even
  // within one region.
  EmitJumpOut(label);
}

void THalCompiler::CompileOutLine() {
  Advance();
  // The rest of the line is taken from the parser as raw text, not as tokens, so a semicolon in it
  // belongs to the text.
  const std::string text = FParser->TakeRestOfLine();
  Emit(opLineText, NameIndex(text), 0);
}

}  // namespace compiler
