// The program layout: Compile, routine bodies, label resolution, jump clean-up and checks.
#include "platform/rtl/scope_guard.h"
#include "script_compiler/compile_errors.h"
#include "script_compiler/hal_compiler.h"

namespace compiler {

using namespace script_vm;

void THalCompiler::Compile() {
  // A compiler made from saved tables has no source to compile.
  if (!FParser) return;
  ClearPassLists();
  {
    rtl::ScopeGuard clearPasses([this] { ClearPassLists(); });
    CompileProgram();
    // Name order from here on: the routine numbers of the code and the saved tables use it.
    FIdents.Sort();
    FLabelNames.Sort();
    CheckRoutineBodies();
    ResolveLabels();
    CleanUpJumps();
  }
  CheckLabels();
  WriteImage();
}

void THalCompiler::ClearPassLists() {
  FRoutineEntries.clear();
  FFixups.clear();
  FJumps.clear();
  FClassScopes.clear();
  FPendingArrays.clear();
}

void THalCompiler::CompileProgram() {
  FGlobalCount = 0;
  FGlobalDecl = true;
  const int32_t mainLabel = NewLabel();
  EmitJumpOut(mainLabel);
  Advance();
  CompileProgramHeading();
  FIdents.Item(Declare("", NewRoutineLabel())).Kind = TIdentListItem::kProcedure;
  CompileDeclarations();
  PlaceLabel(mainLabel);
  const int32_t enter = Emit(opEnterFrame);
  CompileBlock();
  FCode[size_t(enter)].A = FNextSlot + 1;
  FCode[size_t(enter)].B = -1;
  Emit(opExitToHost);
  FInitEntry = CodeCount();
  Emit(opEnterFrame, 0, 0);
  EmitArrayCreation(0);
  Emit(opExitToHost);
}

void THalCompiler::EmitArrayCreation(size_t from) {
  for (size_t i = from; i < FPendingArrays.size(); ++i) {
    TIdentListItem& array = *FPendingArrays[i];
    Emit(opNewArrayDims, array.Value, int32_t(array.Bounds.size() / 2));
    FWordPos = 0;
    for (int32_t bound : array.Bounds) EmitWord(bound);
    array.Bounds.clear();
    array.Bounds.shrink_to_fit();
  }
  FPendingArrays.resize(from);
}

void THalCompiler::CompileRoutineBody(int32_t index) {
  if (PeekCode() == kwForward) {
    Advance();
    Expect(symbolCode(';'), ";");
    return;
  }
  const std::string name = FIdents.Name(index);
  TIdentListItem& entry = FIdents.Item(index);
  // A variable's entry holds a reference, not a label: it cannot be given a body.
  if (entry.Kind == TIdentListItem::kVariable) ReportError(kRedeclared, {name});
  const int32_t savedSlot = FNextSlot;
  const std::string savedScope = FScope;
  const bool savedGlobalDecl = FGlobalDecl;
  FNextSlot = 0;
  FScope = name + ".";
  FGlobalDecl = false;
  const size_t pendingBefore = FPendingArrays.size();
  while (IsCode(symbolCode(';'))) Advance();
  if (!IsKeywordCode(FToken.Code)) ReportError(std::string(kUnknownDirective) + FToken.Text);
  CompileDeclarations();
  // Back to the enclosing level's kind of variables: a var section after a nested
  // routine still declares locals of the routine around it.
  FGlobalDecl = savedGlobalDecl;
  PlaceLabel(entry.Value);
  MarkReferenced(entry.Value);
  const int32_t enter = Emit(opEnterFrame);
  EmitArrayCreation(pendingBefore);
  FRoutineEntries.push_back({name, enter});
  CompileBlock();
  Expect(symbolCode(';'), ";");
  FScope = savedScope;
  FCode[size_t(enter)].A = FNextSlot;
  FCode[size_t(enter)].B = index;
  Emit(opReturn);
  FNextSlot = savedSlot;
}

void THalCompiler::CheckRoutineBodies() {
  for (int32_t i = 0; i < FIdents.Count(); ++i) {
    const TIdentListItem& item = FIdents.Item(i);
    if (item.Kind == TIdentListItem::kVariable || item.Name.empty()) continue;
    // Its entry would stay 0: a call would start the main program again.
    if (!LabelAt(item.Value).Placed) ReportError(kUnsatisfiedDeclaration, {item.Name});
  }
}

void THalCompiler::ResolveLabels() {
  for (const RoutineEntry& routine : FRoutineEntries)
    FCode[size_t(routine.Index)].B = FIdents.IndexOf(routine.Name);
  for (const Fixup& fixup : FFixups) {
    TProgItem& item = FCode[size_t(fixup.Index)];
    int32_t& field = fixup.FieldB ? item.B : item.A;
    field = LabelAt(field).Position;
  }
  for (int32_t i = 0; i < FIdents.Count(); ++i) {
    TIdentListItem& item = FIdents.Item(i);
    if (item.Kind != TIdentListItem::kVariable) item.Value = LabelAt(item.Value).Position;
  }
}

void THalCompiler::CleanUpJumps() {
  for (int32_t j : FJumps) {
    TProgItem& jump = FCode[size_t(j)];
    if (jump.A < 0 || jump.A >= CodeCount()) continue;
    const TProgItem target = FCode[size_t(jump.A)];
    if (target.Op == opJump || target.Op == opJumpOut) {
      jump.A = target.A;
      // Threaded through a jump that runs finally parts, the jump must run them too.
      if (target.Op == opJumpOut) jump.Op = opJumpOut;
    }
    else if (target.Op == opReturn) jump.Op = opReturn;
    else if (jump.A == j + 1) jump.Op = opNop;
  }
}

void THalCompiler::CheckLabels() {
  for (const TIDLabelItem& label : FLabels.Items)
    if (label.Referenced && !label.Placed) ReportError(kLabelNotSet);
}

}  // namespace compiler
