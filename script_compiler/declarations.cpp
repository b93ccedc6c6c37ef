// The declaration part: headings, parameter lists, constants, labels, variables, types.
#include <algorithm>

#include "platform/automation/variant_ops.h"
#include "script_compiler/compile_errors.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/punctuation.h"
#include "script_compiler/text_compare.h"

namespace compiler {

using namespace script_vm;

namespace {

// CompileHeading skips these after a heading, each with its semicolon; they leave nothing in the
// routine's entry.
bool isRoutineDirective(int32_t code) {
  switch (code) {
    case kwAbstract: case kwCdecl: case kwDynamic: case kwMessage: case kwOverload:
    case kwOverride: case kwPascal: case kwRegister: case kwReintroduce: case kwSafecall:
    case kwStdcall: case kwVirtual:
      return true;
    default:
      return false;
  }
}

bool isSymbolCode(int32_t code) { return code >= tcSymbolBase && code < tcIdentifier; }

}  // namespace

// The heading is optional, and its name is checked but not kept.
void THalCompiler::CompileProgramHeading() {
  if (!IsCode(kwProgram) && !IsCode(kwUnit)) return;
  Expect(tcIdentifier, "Program name");
  Expect(kSemicolon, ";");
}

// Runs until begin, end or the end of the text, and leaves that token current for the caller.
void THalCompiler::CompileDeclarations() {
  DepthGuard depth(*this);
  while (!IsCode(tcEndOfText)) {
    // Passes over what a section leaves behind, such as the semicolon on which CompileLabelSection
    // stops.
    if (!IsKeywordCode(FToken.Code)) {
      Advance();
      continue;
    }
    switch (FToken.Code) {
      case kwBegin:
      case kwEnd:
        return;
      case kwConst:
      case kwResourcestring:
        CompileConstSection();
        break;
      case kwProcedure:
      case kwFunction:
        CompileRoutineBody(CompileHeading());
        break;
      case kwImplementation:
      case kwInterface:
        Advance();
        break;
      case kwLabel:
        CompileLabelSection();
        break;
      case kwVar:
      case kwThreadvar:
        // CompileVarSection starts with the first name already current, as it is when
        // CompileClassBody calls it.
        Advance();
        CompileVarSection(true);
        break;
      case kwType:
        CompileTypeSection();
        break;
      case kwUses:
        CompileUsesClause();
        break;
      default:
        TokenizerError(kDeclarationBlock);
    }
  }
}

// The value stays with result, so callers keep that ExprResult alive while they use the returned
// Variant.
Variant THalCompiler::RequireConstant(ExprResult& result) {
  if (!result.IsConst) ReportError(kConstantExpected);
  return result.Value.get();
}

void THalCompiler::CompileConstSection() {
  Advance();
  do {
    const std::string name = FToken.Text;
    Advance();
    if (IsCode(kColon)) TokenizerError(kTypedConstants);
    if (!IsCode(kEquals)) ExpectedError("=");
    // CompileRelation starts after the current token, here the equals sign, and stops on the
    // expression's last token.
    ExprResult value = CompileRelation(true);
    FDeclConsts.Add(name, RequireConstant(value));
    // Moves off the expression and over any run of semicolons, to the next constant's name or the
    // keyword that ends the section.
    do Advance(); while (IsCode(kSemicolon));
  } while (!IsCode(tcEndOfText) && !IsKeywordCode(FToken.Code));
}

void THalCompiler::CompileLabelSection() {
  do {
    Expect(tcIdentifier, "Label name");
    // Label names live in their own list, apart from FIdents, so a label is only checked against
    // other labels.
    if (FLabelNames.IndexOf(FToken.Text) >= 0) ReportError(kLabelAlreadyDefined, {FToken.Text});
    auto item = std::make_unique<TIdentListItem>();
    item->Name = FToken.Text;
    item->Value = NewRoutineLabel();
    FLabelNames.Add(std::move(item));
    Advance();
  } while (IsCode(kComma));
  if (!IsCode(kSemicolon)) ReportError(kEitherExpected, {"','", "';'"});
}

// Both kinds of variable take their slot from NewTemp; a global is also counted and has its slot
// encoded by globalRef.
int32_t THalCompiler::NewVariableReference() {
  const int32_t slot = NewTemp();
  if (!FGlobalDecl) return slot;
  ++FGlobalCount;
  return globalRef(slot);
}

// Reads groups of names up to a keyword or the end of the text. With declare false the same syntax
// is parsed but no entries are made.
void THalCompiler::CompileVarSection(bool declare) {
  while (true) {
    if (!IsCode(tcIdentifier)) ExpectedError("Variable name");
    std::vector<TIdentListItem*> declared;
    bool endedBySemicolon = false;
    // For "A, B: Integer;" the loop handles A, steps over the comma, handles B and stops with the
    // colon current. A semicolon instead of the colon ends a group without a type.
    while (!IsCode(tcEndOfText) && !IsCode(kColon)) {
      // Names of the runner's items get no entry: TExprParser looks up script identifiers before
      // items, so an entry would hide the item.
      if (declare && !(FRunner && FRunner->isItemName(FToken.Text))) {
        const int32_t reference = NewVariableReference();
        const int32_t countBefore = FIdents.Count();
        const int32_t index = Declare(FToken.Text, reference);
        // A second declaration of a name adds nothing: the first entry stays as it was.
        if (FIdents.Count() > countBefore) declared.push_back(&FIdents.Item(index));
      }
      Advance();
      if (IsCode(kComma)) {
        Advance();
      } else if (IsCode(kSemicolon)) {
        endedBySemicolon = true;
        break;
      }
    }
    if (!endedBySemicolon) {
      // Moves from the colon to the type. Only array matters; any other type name is passed over
      // without being recorded.
      Advance();
      if (IsCode(kwArray)) {
        std::vector<int32_t> bounds;
        CompileArrayBounds(bounds);
        // Every newly declared name of the group gets the same bounds and is queued in
        // FPendingArrays.
        for (TIdentListItem* item : declared) {
          item->Bounds = bounds;
          FPendingArrays.push_back(item);
        }
        // The bounds end on the closing bracket; these two steps pass over the word of and the
        // element type.
        if (PeekCode() == kwOf) {
          Advance();
          Advance();
        }
      }
      Expect(kSemicolon, ";");
    }
    do Advance(); while (IsCode(kSemicolon));
    if (IsCode(tcEndOfText) || IsKeywordCode(FToken.Code)) return;
  }
}

// A constant that cannot be converted to a 32-bit integer is reported as a compile error instead
// of letting the conversion's exception through.
int32_t THalCompiler::CompileBound() {
  ExprResult result = CompileRelation(true);
  const Variant value = RequireConstant(result);
  try {
    return automation::varToInt32(value);
  } catch (const rtl::Exception&) {
    ReportError(kOrdinalExpected);
  }
}

// Appends a low and a high bound for each dimension: "[0..9, 1..3]" gives 0, 9, 1, 3. The range
// sign is read as two separate dots.
void THalCompiler::CompileArrayBounds(std::vector<int32_t>& bounds) {
  Advance();
  if (!IsCode(symbolCode('['))) FoundError("[", FToken.Text);
  do {
    const int32_t low = CompileBound();
    Advance();
    if (!IsCode(kDot)) FoundError("..", FToken.Text);
    Advance();
    if (!IsCode(kDot)) FoundError("..", FToken.Text);
    const int32_t high = CompileBound();
    // Equal bounds are allowed and describe a single element.
    if (high < low) TokenizerError(kLowExceedsHigh);
    bounds.push_back(low);
    bounds.push_back(high);
    Advance();
  } while (IsCode(kComma));
  if (!IsCode(symbolCode(']'))) FoundError("]", FToken.Text);
}

void THalCompiler::CompileTypeSection() {
  if (PeekCode() != tcIdentifier) {
    // Makes the offending token current, so that the message quotes it.
    Advance();
    TokenizerError(kExpectedButFound, {"Identifier", FToken.Text});
  }
  // Peeking leaves a token that is not a type name unread, for CompileDeclarations to fetch.
  while (PeekCode() == tcIdentifier) {
    Advance();
    const std::string name = FToken.Text;
    Advance();
    if (!IsCode(kEquals)) ReportError(kDeclarationError, {name});
    Advance();
    if (!IsCode(kwClass) && !IsCode(kwRecord)) ReportError(kOnlyClasses);
    CompileClassBody(name);
  }
}

void THalCompiler::CompileClassBody(const std::string& className) {
  const std::string savedScope = FScope;
  FScope += className + ".";
  // The scope stays listed in FClassScopes after the body, while FScope itself is restored at the
  // end.
  FClassScopes.push_back(FScope);
  if (PeekCode() == kOpenParen) {
    Advance();
    Expect(tcIdentifier, "Parent name");
    Expect(kCloseParen, ")");
  }
  // Fields before the first visibility keyword are parsed but not declared. Each of the four
  // keywords turns declaring on, private included, and nothing turns it off again.
  bool visible = false;
  Advance();
  while (!IsCode(tcEndOfText) && !IsCode(kwEnd)) {
    switch (FToken.Code) {
      case kwProcedure:
      case kwFunction:
      case kwConstructor:
      case kwDestructor:
        // Only the heading is read here. It ends on its last semicolon, so one more step reaches
        // the next member.
        CompileHeading();
        Advance();
        break;
      case kwPrivate:
      case kwProtected:
      case kwPublic:
      case kwPublished:
        visible = true;
        Advance();
        break;
      case kwProperty:
        TokenizerError(kNoProperties);
      case tcIdentifier:
        // Takes all fields up to the next keyword, which may be the end of the class.
        CompileVarSection(visible);
        break;
      default:
        // Any other keyword has no meaning in a body; skipping it would hide the mistake.
        if (IsKeywordCode(FToken.Code)) TokenizerError(kDeclarationBlock);
        Advance();
    }
  }
  Advance();
  FScope = savedScope;
}

// Collects each unit name once, ignoring case; the list ends at the first token that is not a
// comma.
void THalCompiler::CompileUsesClause() {
  do {
    Expect(tcIdentifier, "Program name");
    const auto same = [this](const std::string& name) { return sameIgnoringCase(name, FToken.Text); };
    if (std::none_of(FUsesNames.begin(), FUsesNames.end(), same)) FUsesNames.push_back(FToken.Text);
    Advance();
  } while (IsCode(kComma));
}

// Returns the routine's index in FIdents. The first heading for a name creates the entry; a later
// one, such as the body of a method declared in a class, finds it and leaves its parameters and
// kind unchanged.
int32_t THalCompiler::CompileHeading() {
  // Read now, because Expect replaces the current token.
  const bool isFunction = IsCode(kwFunction);
  Expect(tcIdentifier, "Program name");
  std::string name = FToken.Text;
  while (PeekCode() == kDot) {
    Advance();
    Expect(tcIdentifier, "Program name");
    name += "." + FToken.Text;
  }
  int32_t index = -1;
  const bool declared = Lookup(name, index);
  // Stays null for a routine that is already declared, so every use below depends on declared
  // being false.
  TIdentListItem* routine = nullptr;
  if (!declared) routine = &FIdents.Item(Declare(name, NewRoutineLabel()));
  if (PeekCode() == kOpenParen) {
    Advance();
    CompileParameterList(routine, declared, name);
  }
  if (!declared) {
    if (isFunction) {
      if (PeekCode() == kColon) {
        Advance();
        Advance();
      }
      routine->Kind = TIdentListItem::kFunction;
      // The result lies just below the parameters: with two of them at -2 and -1, RESULT gets -3.
      Declare(name + ".RESULT", -(int32_t(routine->Params.size()) + 1));
    } else {
      if (PeekCode() == kColon) ReportError(kProcedureResult);
      routine->Kind = TIdentListItem::kProcedure;
    }
  } else if (PeekCode() == kColon) {
    Advance();
    Advance();
  }
  // Looked up again because parameters and RESULT may have been added since, and the index of a
  // new entry was not kept.
  index = RefreshIndex(name);
  Expect(kSemicolon, ";");
  while (isRoutineDirective(PeekCode())) {
    Advance();
    Expect(kSemicolon, ";");
  }
  return index;
}

// The mode holds for a whole group and falls back to by value at each semicolon: in "var A, B: T;
// C: T" A and B are by reference and C is by value.
void THalCompiler::CompileParameterList(TIdentListItem* routine, bool declared,
                                        const std::string& name) {
  const std::string savedScope = FScope;
  FScope += name + ".";
  std::vector<TIdentListItem*> params;
  TParamMode mode = pmByValue;
  bool listHasDefault = false;
  bool groupHasDefault = false;
  std::string lastName;
  // Once one group has a default, each later group needs one too; this runs at every semicolon and
  // again after the list.
  auto checkDefaults = [&] {
    if (listHasDefault && !groupHasDefault) ReportError(kDefaultRequired, {lastName});
  };
  Advance();
  while (!IsCode(kCloseParen)) {
    if (IsCode(tcEndOfText)) ExpectedError(")");
    if (IsCode(kwVar) || IsCode(kwOut)) {
      mode = pmByReference;
    } else if (IsCode(kwConst)) {
      mode = pmConst;
    } else if (IsCode(kSemicolon)) {
      checkDefaults();
      mode = pmByValue;
      groupHasDefault = false;
    } else if (IsCode(kColon)) {
      Advance();
      if (FParser->PeekText() == "=") {
        if (mode == pmByReference) TokenizerError(kDefaultByValue, {lastName});
        groupHasDefault = listHasDefault = true;
        Advance();
        ExprResult value = CompileRelation(true);
        const Variant constant = RequireConstant(value);
        if (!declared) routine->Defaults.push_back(PoolConstant(constant));
      }
    } else if (!declared && !IsCode(kComma)) {
      lastName = FToken.Text;
      routine->Params.emplace_back(lastName, mode);
      // The value 0 is replaced after the loop, when the number of parameters is known.
      params.push_back(&FIdents.Item(Declare(lastName, 0)));
      const int32_t next = PeekCode();
      const bool allowed = next == kCloseParen || next == kComma || next == kColon || next == kSemicolon;
      if ((isSymbolCode(next) && !allowed) || (!isSymbolCode(next) && !IsKeywordCode(next)))
        FoundError("':', ')' or ','", PeekTokenText());
    } else if (!IsCode(kComma)) {
      lastName = FToken.Text;
    }
    Advance();
  }
  checkDefaults();
  FScope = savedScope;
  const int32_t n = int32_t(params.size());
  // Numbers the parameters so that the last is at -1: three by-value ones get -3, -2 and -1.
  // By-reference ones pass the same distances, 3 to 1, to byRefParamRef.
  for (int32_t i = 0; i < n; ++i) {
    const bool byReference = routine->Params[size_t(i)].second == pmByReference;
    params[size_t(i)]->Value = byReference ? byRefParamRef(n - i) : i - n;
  }
}

}  // namespace compiler
