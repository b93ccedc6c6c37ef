// TExprParser: evaluates the text of a Pascal expression at once, without compiling it,
// against a loaded program: its symbol tables, its variables' current values, its
// functions, the host's constants and classes, and the runner's named items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "script_compiler/ident_list.h"
#include "script_compiler/native_lookup.h"
#include "script_compiler/qz_parser.h"

namespace script_vm {
class TBinProg;
}

namespace compiler {

// What the evaluator needs of the runner whose program it evaluates against.
class IExprRunner {
 public:
  // The compiler's identifier table and declared constants, the program's symbol table.
  virtual const TIdentList& Idents() = 0;
  virtual const TDeclConstList& DeclConsts() = 0;
  // The compiled program, or null before the first compilation.
  virtual script_vm::TBinProg* Program() = 0;
  // The host's registered constants and classes, or null.
  virtual INativeLookup* Natives() = 0;
  // Runs a script function with the arguments (last first) and stores its result.
  virtual void CallFunction(const TIdentListItem& function, automation::Variant* args,
                            int32_t count, automation::Variant& result) = 0;
  // The runner's GlobalItems (globalMembers) or Items, each in its list's order; the
  // objects are borrowed.
  virtual int32_t ItemCount(bool globalMembers) = 0;
  virtual std::string_view ItemName(bool globalMembers, int32_t index) = 0;
  virtual automation::IDispatch* ItemObject(bool globalMembers, int32_t index) = 0;

 protected:
  ~IExprRunner() = default;
};

// The evaluator's messages, byte for byte.
inline constexpr std::string_view kUnexpectedSymbol = "Unexpected symbol : ";
inline constexpr std::string_view kUndeclaredIdent = "Undeclared identifier: %s";
inline constexpr std::string_view kCantEvaluate = "Can't evaluate : %s";
inline constexpr std::string_view kObjectTypeRequired = "Object type required";
inline constexpr std::string_view kPropertyDoesNotExist = "Свойство не существует";
inline constexpr std::string_view kNotCompiled = "Compile before run";
// Our own text: an argument list holds at most kMaxArguments values.
inline constexpr std::string_view kTooManyArguments =
    "Too many arguments: at most %d are allowed";

class TExprParser : public TCustomQzParser {
 public:
  static constexpr int kMaxArguments = 100;
  // Nested factors (parentheses, not, signs, argument lists) stop here, well before the
  // stack would.
  static constexpr int kMaxNestingDepth = 256;

  // The runner must have a program; without one this raises "Compile before run".
  explicit TExprParser(IExprRunner& runner);

  // Evaluates one relation at the start of the text into result.
  void Evaluate(std::string_view text, automation::Variant& result);

 private:
  // Values, last argument first once the list is read; cleared when released.
  class ArgumentBuffer {
   public:
    ArgumentBuffer() = default;
    ArgumentBuffer(const ArgumentBuffer&) = delete;
    ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;
    ~ArgumentBuffer();
    automation::Variant& Add();
    void Reverse();
    automation::Variant* Data() { return FValues.data(); }
    int32_t Count() const { return int32_t(FValues.size()); }

   private:
    std::vector<automation::Variant> FValues;
  };
  using Level = void (TExprParser::*)(automation::VariantHolder& v);

  // Comments are blanks here: they neither stand for an operand nor end the expression.
  int ScanToken() override;
  void LookAhead();
  void ExpectClose();
  bool NextIsSymbol(char c) const { return IsSymbolText(FNextKind, FNextText, c); }
  bool Next2IsSymbol(char c) const { return IsSymbolText(FNext2Kind, FNext2Text, c); }
  bool NextIsKeyword(int keyword) const { return FNextKind == tokKeyword && FNextKeyword == keyword; }
  static bool IsSymbolText(int kind, const std::string& text, char c) {
    return kind == tokSymbol && text.size() == 1 && text[0] == c;
  }

  void Relation(automation::VariantHolder& v);
  void Sum(automation::VariantHolder& v);
  void Term(automation::VariantHolder& v);
  void Factor(automation::VariantHolder& v);
  void Identifier(automation::VariantHolder& v);
  // Consumes the operator, evaluates the right operand with next and combines.
  void Apply(int32_t op, automation::VariantHolder& v, Level next);
  void ArgumentList(ArgumentBuffer& args);
  const TIdentListItem* FindScriptIdent(const std::string& name);
  void ScriptIdentifier(const TIdentListItem& item, const std::string& name,
                        automation::VariantHolder& v);
  bool NamedItem(const std::string& name, automation::VariantHolder& v);
  void MemberAccess(automation::VariantHolder& v, const std::string& name);
  // Invokes name on object as a method or property read; false when the object does not
  // know the name; a failed call raises its error text (or the missing-property text).
  bool InvokeByName(automation::IDispatch* object, const std::string& name,
                    ArgumentBuffer& args, automation::VariantHolder& v);

  // The fields, in the order of the system's declaration.
  IExprRunner* FRunner;
  int32_t FNextKind = tokNone;
  std::string FNextText;
  int32_t FNextKeyword = -1;
  int32_t FNext2Kind = tokNone;
  std::string FNext2Text;
  int32_t FNext2Keyword = -1;

  // Our own: the program operations apply to, the text the scanner points into, and the
  // depth of nested factors.
  script_vm::TBinProg* FProgram;
  std::string FSource;
  int FDepth = 0;
};

// The runner's Evaluate: empty text gives an empty result without an evaluator.
void evaluateExpression(IExprRunner& runner, std::string_view text, automation::Variant& result);

}  // namespace compiler
