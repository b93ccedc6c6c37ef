/*
 * Evaluates one expression text against a compiled program, computing values while it parses.
 * Relation, Sum, Term and Factor are nested precedence levels, each leaving its value in the
 * holder it is given; Identifier and MemberAccess bring in script variables, functions and
 * objects. LookAhead peeks at two tokens without consuming them, and Apply consumes the operator
 * and reads its right operand. The peeked tokens are shared by all levels, so each level must call
 * LookAhead again after a nested one has run.
 */
#include "script_compiler/expr_parser.h"

#include <algorithm>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/number_text.h"
#include "script_compiler/compile_errors.h"
#include "script_compiler/parser_error.h"
#include "script_compiler/pascal_syntax.h"
#include "script_compiler/tokenizer_messages.h"
#include "script_vm/interpreter.h"

namespace compiler {

using namespace automation;
using namespace script_vm;

namespace {

[[noreturn]] void raisePlain(std::string message) { throw rtl::Exception(std::move(message)); }

bool isComparison(int32_t op) {
  return op == opEqual || op == opNotEqual || op == opGreater || op == opGreaterEq ||
         op == opLess || op == opLessEq;
}

// The machine's instruction loop applies 32-bit rules to two integers before the variant
// rules: results wrap instead of widening. Division by zero is left to the variant rules.
bool integerRule(int32_t op, int32_t a, int32_t b, int32_t& r) {
  // Unsigned copies make overflow wrap, where signed arithmetic would be undefined.
  const uint32_t ua = uint32_t(a), ub = uint32_t(b);
  switch (op) {
    case opAdd: r = int32_t(ua + ub); return true;
    case opSub: r = int32_t(ua - ub); return true;
    case opMul: r = int32_t(ua * ub); return true;
    case opIntDiv:
      if (b == 0) return false;
      // A divisor of -1 is handled by negation, because INT_MIN / -1 overflows; here it wraps to
      // INT_MIN.
      r = b == -1 ? int32_t(0u - ua) : a / b;
      return true;
    case opMod:
      if (b == 0) return false;
      r = b == -1 ? 0 : a % b;
      return true;
    case opShl: r = int32_t(ua << (ub & 31)); return true;
    case opShr: r = int32_t(ua >> (ub & 31)); return true;
    case opOr: r = a | b; return true;
    case opXor: r = a ^ b; return true;
    case opAnd: r = a & b; return true;
    // Real division ends up here, so Apply hands it to the variant rules even for two integers.
    default: return false;
  }
}

// The token's text without its enclosing quotes, each doubled quote made one; character
// codes (#13) stay as they are written.
std::string stringValue(std::string_view raw) {
  // The length check keeps a lone quote from being taken as both the opening and the closing one.
  if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') raw = raw.substr(1, raw.size() - 2);
  std::string value;
  for (size_t i = 0; i < raw.size(); ++i) {
    value += raw[i];
    if (raw[i] == '\'' && i + 1 < raw.size() && raw[i + 1] == '\'') ++i;
  }
  return value;
}

void assign(VariantHolder& v, Variant value) { v = VariantHolder::adopt(value); }

}  // namespace

// --- Argument buffer ----------------------------------------------------------------------

TExprParser::ArgumentBuffer::~ArgumentBuffer() {
  // The buffer owns its values, so they are released even when a later argument raises an
  // exception.
  for (Variant& value : FValues) variantClear(value);
}

// Use the returned reference at once: another Add may move the values.
Variant& TExprParser::ArgumentBuffer::Add() {
  FValues.push_back(Variant::empty());
  return FValues.back();
}

void TExprParser::ArgumentBuffer::Reverse() { std::reverse(FValues.begin(), FValues.end()); }

// --- Scanning -----------------------------------------------------------------------------

TExprParser::TExprParser(IExprRunner& runner) : FRunner(&runner), FProgram(runner.Program()) {
  if (!FProgram) raisePlain(std::string(kNotCompiled));
  SetPascalSyntax();
}

void TExprParser::Evaluate(std::string_view text, Variant& result) {
  // The tokenizer reads through a pointer to zero-terminated text, so the parser keeps its own
  // copy, which must stay unchanged during parsing.
  FSource.assign(text);
  SetSource(FSource.c_str());
  VariantHolder v;
  LookAhead();
  // Text with nothing but comments or blanks skips parsing and gives the holder's initial value.
  if (FNextKind != tokEndOfText) {
    Relation(v);
    // One whole expression: whatever follows it is a mistake, not something to drop.
    if (ScanToken() != tokEndOfText) raisePlain(std::string(kUnexpectedSymbol) + TokenText());
  }
  // Reached only when the whole text was valid; release then passes ownership, so the holder does
  // not clear the value again.
  variantClear(result);
  result = v.release();
}

int TExprParser::ScanToken() {
  int kind;
  do kind = TCustomQzParser::ScanToken();
  while (kind == tokComment);
  return kind;
}

// Two tokens are needed because >=, <= and <> arrive as two symbols. The position is restored, so
// the caller must still scan whatever it accepts.
void TExprParser::LookAhead() {
  SavePosition();
  FNextKind = ScanToken();
  FNextText = TokenText();
  FNextKeyword = KeywordIndex();
  FNext2Kind = ScanToken();
  FNext2Text = TokenText();
  FNext2Keyword = KeywordIndex();
  RestorePosition();
}

void TExprParser::ExpectClose() {
  ScanToken();
  if (!IsSymbol(')')) RaiseError(kExpected, {")"});
}

// --- Levels -------------------------------------------------------------------------------

void TExprParser::Apply(int32_t op, VariantHolder& v, Level next) {
  // Consumes the operator, which LookAhead only peeked at. The right operand is evaluated before
  // the operator is applied, so and and or do not short-circuit.
  ScanToken();
  VariantHolder right;
  (this->*next)(right);
  if (isComparison(op)) {
    const bool holds = Interpreter::conditionSlow(*FProgram, op, &v.get(), &right.get());
    assign(v, Variant::fromBool(holds));
    return;
  }
  int32_t r = 0;
  // When integerRule declines, as for division by zero, v is still unchanged and binarySlow works
  // on the original operands.
  if (v->vt == varInteger && right->vt == varInteger && integerRule(op, v->lVal, right->lVal, r)) {
    v->lVal = r;
    return;
  }
  Interpreter::binarySlow(*FProgram, op, &v.get(), &right.get());
}

// Takes at most one comparison. In "A < B < C" the second sign is left over, and Evaluate reports
// it as unexpected.
void TExprParser::Relation(VariantHolder& v) {
  Sum(v);
  LookAhead();
  if (NextIsSymbol('=')) {
    Apply(opEqual, v, &TExprParser::Sum);
  } else if (NextIsSymbol('>')) {
    if (Next2IsSymbol('=')) {
      // Consumes the first of the two symbols; Apply consumes the second.
      ScanToken();
      Apply(opGreaterEq, v, &TExprParser::Sum);
    } else {
      Apply(opGreater, v, &TExprParser::Sum);
    }
  } else if (NextIsSymbol('<')) {
    if (Next2IsSymbol('=')) {
      ScanToken();
      Apply(opLessEq, v, &TExprParser::Sum);
    } else if (Next2IsSymbol('>')) {
      ScanToken();
      Apply(opNotEqual, v, &TExprParser::Sum);
    } else {
      Apply(opLess, v, &TExprParser::Sum);
    }
  }
}

// The loop works from left to right, and or ranks with plus: "1 or 1 + 1" is (1 or 1) + 1, which
// gives 2.
void TExprParser::Sum(VariantHolder& v) {
  Term(v);
  for (;;) {
    LookAhead();
    if (NextIsSymbol('+')) Apply(opAdd, v, &TExprParser::Term);
    else if (NextIsSymbol('-')) Apply(opSub, v, &TExprParser::Term);
    else if (NextIsKeyword(kwOr)) Apply(opOr, v, &TExprParser::Term);
    else if (NextIsKeyword(kwXor)) Apply(opXor, v, &TExprParser::Term);
    else return;
  }
}

// The operator and binds tighter than comparisons. In "A > 0 and B > 0" it would join 0 and B
// first, so such comparisons need parentheses.
void TExprParser::Term(VariantHolder& v) {
  Factor(v);
  for (;;) {
    LookAhead();
    if (NextIsKeyword(kwShl)) Apply(opShl, v, &TExprParser::Factor);
    else if (NextIsKeyword(kwShr)) Apply(opShr, v, &TExprParser::Factor);
    else if (NextIsKeyword(kwAnd)) Apply(opAnd, v, &TExprParser::Factor);
    else if (NextIsKeyword(kwDiv)) Apply(opIntDiv, v, &TExprParser::Factor);
    else if (NextIsKeyword(kwMod)) Apply(opMod, v, &TExprParser::Factor);
    else if (NextIsSymbol('*')) Apply(opMul, v, &TExprParser::Factor);
    else if (NextIsSymbol('/')) Apply(opDivide, v, &TExprParser::Factor);
    else return;
  }
}

void TExprParser::Factor(VariantHolder& v) {
  // Parentheses, signs, not and arguments all recurse through Factor, so counting here bounds the
  // stack. The destructor lowers the count on exceptions too.
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{++FDepth};
  const int kind = ScanToken();
  if (FDepth > kMaxNestingDepth) RaiseError(kNestingTooDeep, {kMaxNestingDepth});
  switch (kind) {
    case tokEndOfText:
      RaiseError(kExpected, {"Expression"});
    case tokString:
      if (Unterminated()) RaiseError(kUnterminatedString);
      assign(v, Variant::fromString(stringValue(RawTokenText())));
      break;
    case tokInteger:
      assign(v, Variant::fromInt(rtl::strToInt(RawTokenText())));
      break;
    case tokReal:
      assign(v, Variant::fromDouble(rtl::strToFloat(RawTokenText(), '.')));
      break;
    case tokKeyword:
      if (KeywordIndex() == kwNil) {
        // The keyword nil becomes the integer 0, not an object reference.
        assign(v, Variant::fromInt(0));
      } else if (KeywordIndex() == kwNot) {
        // The nested Factor also reads any member chain, so "not A.B" negates the value of A.B.
        // The signs below work the same way.
        Factor(v);
        Interpreter::unarySlow(opNot, &v.get());
      } else {
        raisePlain(std::string(kUnexpectedSymbol) + TokenText());
      }
      break;
    case tokSymbol:
      if (IsSymbol('(')) {
        Relation(v);
        ExpectClose();
      } else if (IsSymbol('+')) {
        Factor(v);
      } else if (IsSymbol('-')) {
        Factor(v);
        if (v->vt == varInteger) v->lVal = int32_t(0u - uint32_t(v->lVal));
        else Interpreter::unarySlow(opNeg, &v.get());
      } else {
        raisePlain(std::string(kUnexpectedSymbol) + TokenText());
      }
      break;
    case tokIdentifier:
      Identifier(v);
      break;
    default:
      raisePlain(std::string(kUnexpectedSymbol) + TokenText());
  }
  for (;;) {
    // Each round consumes the dot and the member name and replaces v with the member's value, so
    // "A.B.C" is resolved from left to right.
    LookAhead();
    if (!NextIsSymbol('.')) return;
    ScanToken();
    ScanToken();
    MemberAccess(v, TokenText());
  }
}

// --- Names --------------------------------------------------------------------------------

void TExprParser::Identifier(VariantHolder& v) {
  // The first match wins: True and False, declared constants, native constants, casts, script
  // identifiers, then the host's items. The name is copied because later scans change the current
  // token.
  const std::string name = TokenText();
  if (sameIgnoringCase(name, "True") || sameIgnoringCase(name, "False")) {
    assign(v, Variant::fromBool(sameIgnoringCase(name, "True")));
    return;
  }
  if (const Variant* constant = FRunner->DeclConsts().Find(name)) {
    v = VariantHolder(*constant);
    return;
  }
  if (INativeLookup* natives = FRunner->Natives()) {
    VariantHolder value;
    if (natives->findConstant(name, value.get())) {
      v = std::move(value);
      return;
    }
    if (natives->isClassName(name)) {
      // A class name without a parenthesis is no cast and goes on to the lookups below.
      LookAhead();
      // A cast: the value is the relation's.
      if (NextIsSymbol('(')) {
        ScanToken();
        Relation(v);
        ExpectClose();
        return;
      }
    }
  }
  if (const TIdentListItem* item = FindScriptIdent(name)) {
    ScriptIdentifier(*item, name, v);
    return;
  }
  // Comes last, since it reads an argument list and may invoke members of the items.
  if (NamedItem(name, v)) return;
  raisePlain(formatMessage(kUndeclaredIdent, {name}));
}

// While a debugger has entered a routine, its locals and parameters come first.
const TIdentListItem* TExprParser::FindScriptIdent(const std::string& name) {
  const TIdentList& idents = FRunner->Idents();
  const std::vector<std::string>& callNames = FProgram->ThreadVars().FCallNames;
  int32_t index = -1;
  // Tries the name qualified by the innermost entered routine: inside Foo, "Foo.X" is found before
  // a plain "X".
  if (!callNames.empty()) index = idents.IndexOf(callNames.back() + "." + name);
  if (index < 0) index = idents.IndexOf(name);
  return index < 0 ? nullptr : &idents.Item(index);
}

void TExprParser::ScriptIdentifier(const TIdentListItem& item, const std::string& name,
                                   VariantHolder& v) {
  // A procedure has no value to put into an expression.
  if (item.Kind == TIdentListItem::kProcedure) RaiseError(kCantEvaluate, {name});
  if (item.Kind == TIdentListItem::kFunction) {
    ArgumentBuffer args;
    ArgumentList(args);
    // Default values are not supplied here: the count must match exactly.
    if (size_t(args.Count()) != item.Params.size()) raisePlain(std::string(kBadParamCount));
    VariantHolder result;
    FRunner->CallFunction(item, args.Data(), args.Count(), result.get());
    v = std::move(result);
    return;
  }
  Variant* value = FProgram->Resolve(item.Value);
  if (!value) script_vm::raiseInvalidReference();
  VariantHolder copy;
  // Copies through any reference, because Apply changes v in place and must not write to the
  // script's variable.
  variantCopyInd(copy.get(), *value);
  v = std::move(copy);
}

// Without an opening parenthesis the list is empty. Otherwise at least one expression must follow,
// so "F()" is rejected.
void TExprParser::ArgumentList(ArgumentBuffer& args) {
  LookAhead();
  if (!NextIsSymbol('(')) return;
  do {
    // Consumes the opening parenthesis in the first round and a comma in later ones.
    ScanToken();
    if (args.Count() == kMaxArguments) RaiseError(kTooManyArguments, {kMaxArguments});
    VariantHolder value;
    Relation(value);
    args.Add() = value.release();
    LookAhead();
  } while (NextIsSymbol(','));
  ExpectClose();
  // Arguments are passed last first, as DISPPARAMS requires: "F(A, B)" gives B, A.
  args.Reverse();
}

// Global-member items first, then all items, each from the last to the first.
bool TExprParser::NamedItem(const std::string& name, VariantHolder& v) {
  // Parsed once before the search, so that every item tried gets the same arguments.
  ArgumentBuffer args;
  ArgumentList(args);
  for (bool globalMembers : {true, false}) {
    for (int32_t i = FRunner->ItemCount(globalMembers) - 1; i >= 0; --i) {
      IDispatch* object = FRunner->ItemObject(globalMembers, i);
      if (sameIgnoringCase(FRunner->ItemName(globalMembers, i), name)) {
        assign(v, Variant::fromDispatch(object));
        return true;
      }
      // An object that does not know the name lets the search go on; one that knows it but fails
      // in the call raises an exception and ends it.
      if (object && InvokeByName(object, name, args, v)) return true;
    }
  }
  return false;
}

void TExprParser::MemberAccess(VariantHolder& v, const std::string& name) {
  // Only a non-null object reference has members to call.
  if (v->vt != varDispatch || !v->pdispVal) RaiseError(kObjectTypeRequired);
  ArgumentBuffer args;
  ArgumentList(args);
  // The object stays alive while its member runs, whatever the call does to v.
  ComPtr<IDispatch> object(v->pdispVal);
  if (!InvokeByName(object.get(), name, args, v))
    raisePlain(name + " : " + std::string(kPropertyDoesNotExist));
}

// Returns false only when the object does not know the name. A failed call raises the object's own
// description, or a general message if it gives none.
bool TExprParser::InvokeByName(IDispatch* object, const std::string& name, ArgumentBuffer& args,
                               VariantHolder& v) {
  const std::u16string wide = utf8ToUtf16(name);
  const char16_t* names[] = {wide.c_str()};
  DISPID id = DISPID_UNKNOWN;
  if (failed(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return false;
  DISPPARAMS params{args.Data(), nullptr, uint32_t(args.Count()), 0};
  EXCEPINFO info{};
  VariantHolder result;
  // The syntax does not tell a method call from a property read, so both are requested.
  const HRESULT status = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                        &params, &result.get(), &info, nullptr);
  // Copied before clearExcepInfo releases the string.
  std::string description = info.bstrDescription ? bstrToUtf8(info.bstrDescription) : "";
  clearExcepInfo(info);
  if (failed(status)) {
    if (description.empty()) description = name + " : " + std::string(kPropertyDoesNotExist);
    raisePlain(std::move(description));
  }
  v = std::move(result);
  return true;
}

void evaluateExpression(IExprRunner& runner, std::string_view text, Variant& result) {
  // Cleared first, so a failed evaluation leaves no old value behind. Empty text returns before
  // the parser is constructed and thus needs no compiled program.
  variantClear(result);
  if (text.empty()) return;
  TExprParser parser(runner);
  parser.Evaluate(text, result);
}

}  // namespace compiler
