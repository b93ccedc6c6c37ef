// THalCompiler: the one-pass compiler of Pascal scripts into the machine's program image.
// Its stages live in their own files: the tables and token access (hal_compiler.cpp),
// declarations, expressions, statements, program_layout, compile_errors and image_writer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"
#include "script_compiler/compiler_parser.h"
#include "script_compiler/compiler_runner.h"
#include "script_compiler/compiler_token.h"
#include "script_compiler/ident_list.h"
#include "script_compiler/native_lookup.h"
#include "script_compiler/parser_error.h"
#include "script_compiler/pascal_syntax.h"
#include "platform/rtl/exceptions.h"
#include "script_vm/opcodes.h"

namespace compiler {

struct TSavedSymbols;

// One instruction as the compiler builds it.
struct TProgItem {
  int32_t Op = 0;
  int32_t A = 0;
  int32_t B = 0;
  int32_t Line = 0;
  int32_t Col = 0;
};

// A compiled expression: a constant known now (nothing emitted), or the slot that holds
// the value once the emitted code has run.
struct ExprResult {
  bool IsConst = false;
  VariantHolder Value;
  int32_t Slot = -1;

  static ExprResult constant(VariantHolder value) {
    ExprResult r;
    r.IsConst = true;
    r.Value = std::move(value);
    return r;
  }
  static ExprResult inSlot(int32_t slot) {
    ExprResult r;
    r.Slot = slot;
    return r;
  }
};

class THalCompiler {
 public:
  // Recursion through nested expressions, statements and routines stops here, well before
  // the stack would.
  static constexpr int kMaxNestingDepth = 256;
  // The most elements an array constructor may list.
  static constexpr int kMaxArrayElements = 201;

  // runner and natives may be null (errors are then raised directly, and no name is a
  // runner item or native). Without an output nothing can be compiled: the object is a
  // symbol table only.
  THalCompiler(std::string_view source, ICompilerRunner* runner, std::vector<uint8_t>* output,
               INativeLookup* natives = nullptr);
  // A symbol table only, from the tables of a saved program (saved_program.cpp).
  explicit THalCompiler(TSavedSymbols&& tables);
  THalCompiler(const THalCompiler&) = delete;
  THalCompiler& operator=(const THalCompiler&) = delete;
  ~THalCompiler();

  // The script's own file: include files are looked for beside it first.
  void SetSourceFileName(const std::string& fileName);
  // Converts each include file's bytes before they are compiled.
  void SetSourceDecoder(TDecodeSourceEvent decoder);
  // Compiles the whole source into the output; raises the compile errors.
  void Compile();

  // The tables that stay as the program's symbol table.
  const TIdentList& Idents() const { return FIdents; }
  const TDeclConstList& DeclConsts() const { return FDeclConsts; }
  const TConstList& Consts() const { return FConsts; }
  const std::vector<std::string>& Names() const { return FNames; }
  const std::vector<TProgItem>& Code() const { return FCode; }
  const TIDLabelList& Labels() const { return FLabels; }
  int32_t GlobalCount() const { return FGlobalCount; }
  int32_t InitEntry() const { return FInitEntry; }
  int32_t NextSlot() const { return FNextSlot; }
  const TIdentList& LabelNames() const { return FLabelNames; }
  // The units the uses clauses name, in order, each once; a saved program carries them.
  const std::vector<std::string>& UsesNames() const { return FUsesNames; }

  // Scoped lookup from the current scope; raises "Can't access top level variable".
  bool Lookup(std::string_view name, int32_t& index);
  TIdentListItem* LookupEntry(std::string_view name);

 private:
  // An operand field that holds a label number until the pass is over.
  struct Fixup {
    int32_t Index;
    bool FieldB;
  };
  struct RoutineEntry {
    std::string Name;
    int32_t Index;
  };

  // --- Tables and emitting (hal_compiler.cpp) ---------------------------------------
  // An instruction at the current source position, not yet emitted.
  TProgItem MakeItem(int32_t op, int32_t a = 0, int32_t b = 0) const;
  int32_t Emit(int32_t op, int32_t a = 0, int32_t b = 0);
  void EmitWord(int32_t word);
  int32_t CodeCount() const { return int32_t(FCode.size()); }
  void DeleteLastInstruction() { FCode.pop_back(); }
  // The next free frame slot; a frame addresses at most kMaxFrameOffset + 1 of them.
  int32_t NewTemp();
  int32_t NameIndex(std::string_view name);
  int32_t PoolConstant(const Variant& value);
  int32_t NewLabel();
  int32_t NewRoutineLabel();
  void PlaceLabel(int32_t label);
  void MarkReferenced(int32_t label);
  TIDLabelItem& LabelAt(int32_t label);
  void AddFixup(int32_t index, bool fieldB) { FFixups.push_back({index, fieldB}); }
  int32_t Declare(std::string_view name, int32_t value);
  int32_t RefreshIndex(std::string_view name);
  // Drops the code emitted from index on, with the fixups and jumps recorded for it.
  void DiscardCodeFrom(int32_t index);
  // Where the pass stands; an instruction can later be inserted or removed among what is
  // emitted after it, and the labels, fixups and jumps recorded since then move along.
  struct CodeMark {
    int32_t Code;
    size_t Labels;
    size_t Fixups;
    size_t Jumps;
  };
  CodeMark MarkCode() const;
  void InsertInstruction(const CodeMark& mark, int32_t index, const TProgItem& item);
  void EraseInstruction(const CodeMark& mark, int32_t index);

  // --- Tokens (hal_compiler.cpp) ---------------------------------------------------
  void Fetch(CompilerToken& token);
  void Advance();
  // The token after the current one, scanned once: peeks read it and Advance takes it.
  const CompilerToken& NextToken();
  int32_t PeekCode() { return NextToken().Code; }
  int32_t PeekSecond();
  const std::string& PeekTokenText() { return NextToken().Text; }
  void Expect(int32_t code, std::string_view what);
  bool IsCode(int32_t code) const { return FToken.Code == code; }
  static bool IsKeywordCode(int32_t code) { return code >= 0 && code < kwCount; }

  // --- Errors (compile_errors.cpp) -------------------------------------------------
  [[noreturn]] void ReportError(std::string_view message);
  [[noreturn]] void ReportError(std::string_view pattern, std::initializer_list<MessageArg> args);
  [[noreturn]] void ExpectedError(std::string_view what);
  [[noreturn]] void FoundError(std::string_view what, std::string_view found);
  // The tokenizer's own error at the current token.
  [[noreturn]] void TokenizerError(std::string_view message,
                                   std::initializer_list<MessageArg> args = {});
  // Folding and constant conversions fail with the platform's exceptions; they become
  // compile errors with their message, so they carry the script position.
  template <class F>
  void Guarded(F&& operation);
  // Counts one level of recursion for as long as it lives.
  class DepthGuard {
   public:
    explicit DepthGuard(THalCompiler& compiler);
    ~DepthGuard() { --FCompiler.FDepth; }

   private:
    THalCompiler& FCompiler;
  };

  // --- Declarations (declarations.cpp) ---------------------------------------------
  void CompileProgramHeading();
  void CompileDeclarations();
  void CompileConstSection();
  void CompileLabelSection();
  void CompileVarSection(bool declare);
  void CompileArrayBounds(std::vector<int32_t>& bounds);
  int32_t CompileBound();
  void CompileTypeSection();
  void CompileClassBody(const std::string& className);
  void CompileUsesClause();
  int32_t CompileHeading();
  void CompileParameterList(TIdentListItem* routine, bool declared, const std::string& name);
  int32_t NewVariableReference();
  Variant RequireConstant(ExprResult& result);

  // --- Expressions (expressions.cpp) -----------------------------------------------
  int32_t CompileExpression();
  ExprResult CompileRelation(bool allowConst);
  ExprResult CompileSum();
  ExprResult CompileTerm();
  ExprResult CompileFactor();
  ExprResult CompileIdentifierFactor();
  ExprResult CompileBinary(int32_t op, ExprResult left, ExprResult (THalCompiler::*next)());
  ExprResult CompileShortCircuit(int32_t op, ExprResult left, ExprResult (THalCompiler::*next)());
  ExprResult CombineOperands(int32_t op, ExprResult left, ExprResult right, int32_t count,
                             int32_t slotBefore);
  void EmitConstOperand(int32_t op, int32_t left, const Variant& value);
  int32_t CompileVariableFactor(const TIdentListItem& entry);
  int32_t Materialize(const ExprResult& result);
  int32_t CompilePostfix(int32_t slot);
  // Index expressions up to the closing bracket (the opening one is the current token).
  std::vector<int32_t> CompileIndices();
  // opGetItems of container; the element lands in the first index slot, which is returned.
  int32_t EmitGetItems(int32_t container, const std::vector<int32_t>& indices);
  int32_t CompileArrayConstructor();
  int32_t CompileScriptCall(TIdentListItem& entry);
  void PushDefaults(const TIdentListItem& entry, size_t from);
  int32_t CompileVariableOperand();
  int32_t CompileArgument();
  int32_t CompileReferableArgument();
  void CompileByNameCall(int32_t op);
  void CompileByNameChain(int32_t op);
  bool IsNativeClass(std::string_view name);

  // --- Statements (statements.cpp) -------------------------------------------------
  bool CompileStatement();
  void CompileStatementInList();
  void CompileBlock();
  bool CompileIdentifierStatement();
  void CompileAssignment(int32_t target);
  bool OperateOnTarget(const CodeMark& mark, int32_t target, int32_t slot);
  // An operand compiled from mark up to operandEnd into slot: when that code is only the
  // copy of a plain variable and the code after it cannot change the variable, the copy
  // goes and the variable itself is the operand (for operands that are only read).
  int32_t ReadVariableInPlace(const CodeMark& mark, int32_t operandEnd, int32_t slot);
  void CompileStatementPostfix(int32_t v);
  void CompileValueCall(int32_t v);
  void CompileIf();
  void CompileCase();
  void CompileCaseLabel(int32_t selector, int32_t body);
  ExprResult CompileCaseConstant();
  // The innermost loop's labels and the region depth of its jumps, saved by each loop.
  struct LoopScope {
    int32_t Break;
    int32_t Continue;
    int32_t RegionDepth;
  };
  LoopScope EnterLoop();
  void LeaveLoop(const LoopScope& outer);
  // Jumps to label unless the condition holds: a comparison of a plain variable skips the
  // jump instead of computing a Boolean.
  void EmitConditionJump(int32_t count, int32_t slotBefore, int32_t condition, int32_t label);
  void CompileWhile();
  void CompileRepeat();
  void CompileFor();
  void CompileWith();
  void CompileTry();
  void CompileRaise();
  void CompileLoopJump(bool isBreak);
  void CompileGoto();
  void CompileOutLine();
  void EmitJump(int32_t label);
  void EmitJumpOut(int32_t label);
  void EmitJumpIfFalse(int32_t slot, int32_t label);

  // --- Layout (program_layout.cpp) -------------------------------------------------
  void CompileProgram();
  void CompileRoutineBody(int32_t index);
  void EmitArrayCreation(size_t from);
  void ResolveLabels();
  void CleanUpJumps();
  void CheckLabels();
  void CheckRoutineBodies();
  void ClearPassLists();

  // --- Output (image_writer.cpp) ---------------------------------------------------
  void WriteImage();

  // The fields, in the order of the system's declaration.
  ICompilerRunner* FRunner;
  std::string FScope;
  int32_t FNextSlot = 0;
  std::vector<uint8_t>* FOutput;
  TIdentList FLabelNames;
  TIdentList FIdents;
  TConstList FConsts;
  std::vector<std::string> FNames;
  TIDLabelList FLabels;
  std::vector<TProgItem> FCode;
  std::unique_ptr<TCompilerParser> FParser;
  CompilerToken FToken;
  // The look-ahead of NextToken; Valid when its scan changed nothing but the place, so that
  // Advance from From may move to To instead of scanning again.
  struct Lookahead {
    bool Valid = false;
    TCustomQzParser::ScanPlace From{};
    TCustomQzParser::ScanPlace To{};
    CompilerToken Token;
  };
  Lookahead FNext;
  int32_t FWordPos = 0;
  TDeclConstList FDeclConsts;
  std::vector<RoutineEntry> FRoutineEntries;
  std::vector<Fixup> FFixups;
  std::vector<int32_t> FJumps;
  std::vector<TIdentListItem*> FPendingArrays;
  std::vector<std::string> FClassScopes;
  int32_t FGlobalCount = 0;
  int32_t FInitEntry = 0;
  bool FPlainVariable = false;
  bool FGlobalDecl = false;
  bool FInCaseLabel = false;

  // Our own additions: the source the tokenizer points into, the native registry, the
  // name table's index, the recursion depth and the region depths.
  std::string FSource;
  INativeLookup* FNatives;
  std::map<std::string, int32_t, CaseInsensitiveLess> FNameIndex;
  // Lookup's scoped names are built here, so that a lookup allocates nothing.
  std::string FLookupKey;
  int FDepth = 0;
  std::vector<std::string> FUsesNames;
  // How many try and with bodies enclose the code being compiled, and how many enclosed
  // the innermost loop (-1 outside loops).
  int32_t FRegionDepth = 0;
  int32_t FLoopRegionDepth = -1;
};

template <class F>
void THalCompiler::Guarded(F&& operation) {
  try {
    operation();
  } catch (const rtl::Exception& e) {
    ReportError(e.message());
  }
}

}  // namespace compiler
