/*
 * Reads a declaration in one forward pass: routine keyword, parameters, result type, directives.
 * Names come before the type they share, so parameters are gathered as a group of flags, a name
 * count and a type, which addGroup turns into one entry per name before clearing the group. Type
 * names are resolved through FindExternalType. A reader serves a single read(), which moves the
 * result out.
 */
#include "script_component/external_declaration.h"

#include <string>

#include "platform/rtl/exceptions.h"
#include "script_compiler/compile_errors.h"
#include "script_compiler/module_parser.h"
#include "script_compiler/pascal_syntax.h"

namespace script_component {

namespace {

using compiler::TModuleParser;

constexpr std::string_view kUnknownType = "Unknown type: %s";

[[noreturn]] void raisePlain(std::string_view pattern, std::initializer_list<compiler::MessageArg> args) {
  throw rtl::Exception(compiler::formatMessage(pattern, args));
}

class DeclarationReader {
 public:
  explicit DeclarationReader(std::string_view text) : text_(text) { parser_.SetSource(text_.c_str()); }

  ExternalDeclaration read() {
    next();
    if (!parser_.IsKeyword(compiler::kwProcedure) && !parser_.IsKeyword(compiler::kwFunction))
      raisePlain(compiler::kExpectedButFound, {"PROCEDURE or FUNCTION", parser_.TokenText()});
    result_.IsFunction = parser_.IsKeyword(compiler::kwFunction);

    next();
    bool hasList = parser_.IsSymbol('(');
    if (hasList) readParameters();
    else if (!parser_.IsSymbol(':') && !parser_.IsSymbol(';'))
      parser_.RaiseError(compiler::kExpectedButFound, {"'(', ':' or ';'", parser_.TokenText()});

    next();
    if (parser_.IsSymbol(':')) {
      if (!result_.IsFunction) parser_.RaiseError(compiler::kProcedureResult);
      next();
      result_.Result = FindExternalType(parser_.TokenText());
      if (!result_.Result) parser_.RaiseError(kUnknownType, {parser_.TokenText()});
      next();
    }
    readDirectives();
    return std::move(result_);
  }

 private:
  // Passes over comments and empty tokens, so the grammar code below never has to expect them.
  void next() {
    int kind;
    do kind = parser_.ScanToken();
    while (kind == compiler::tokComment || kind == compiler::tokNone);
  }
  // The end of the text closes the list too, so a missing ')' raises no error here.
  bool atListEnd() const { return parser_.IsEndOfText() || parser_.IsSymbol(')'); }

  // From the token after '(' to the closing ')' or the end of the text.
  void readParameters() {
    next();
    while (!atListEnd()) {
      // Completes an untyped group, as in "var P; ...". After a typed group the name count is
      // already 0, so this adds nothing.
      if (parser_.IsSymbol(';')) {
        addGroup();
        next();
      } else if (parser_.IsKeyword(compiler::kwVar)) {
        groupFlags_ = pfVar;
        next();
      } else if (parser_.IsKeyword(compiler::kwOut)) {
        // Written by the routine, so it travels by address and is written back like var.
        groupFlags_ = pfOut | pfVar;
        next();
      } else if (parser_.IsKeyword(compiler::kwConst)) {
        groupFlags_ = pfConst;
        next();
      } else if (parser_.IsSymbol(',')) {
        // The first name sets the count to 1 and each comma adds one: "a, b, c" gives 3.
        ++groupNames_;
        next();
      } else if (parser_.IsSymbol(':')) {
        readGroupType();
        addGroup();
      } else {
        // Any other token counts as a name only if the group has none yet; names after a comma
        // were counted by the comma.
        if (groupNames_ == 0) groupNames_ = 1;
        next();
      }
    }
    // Picks up a last group without a type, such as B in "(const A; var B)", which reaches ')'
    // without passing a ':'.
    addGroup();
  }

  // From ':' to the token after the type and its default value.
  void readGroupType() {
    next();
    std::string name = parser_.TokenText();
    if (parser_.IsKeyword(compiler::kwArray)) {
      next();
      if (parser_.IsKeyword(compiler::kwOf)) {
        // Added to the flags, so a var or const in front of the array is kept.
        groupFlags_ |= pfArray;
        next();
        // An array of const is looked up as one type of its own. pfArray is set for it as well, so
        // the type's form must tell the two kinds of array apart.
        name = parser_.IsKeyword(compiler::kwConst) ? "Array of Const" : parser_.TokenText();
      } else {
        raisePlain(kUnknownType, {name});
      }
    }
    groupType_ = FindExternalType(name);
    if (!groupType_) raisePlain(kUnknownType, {name});
    next();
    if (parser_.IsSymbol('=')) skipDefault();
  }

  // Up to the ';' or ')' that follows the default value; brackets inside it are its own.
  void skipDefault() {
    // In "= (1; 2); b" the first ';' is at depth 1 and is skipped; the one after ')' is at depth 0
    // and ends the value.
    int depth = 0;
    for (; !parser_.IsEndOfText(); next()) {
      if (depth == 0 && (parser_.IsSymbol(';') || parser_.IsSymbol(')'))) return;
      if (parser_.IsSymbol('(') || parser_.IsSymbol('[')) ++depth;
      else if (depth > 0 && (parser_.IsSymbol(')') || parser_.IsSymbol(']'))) --depth;
    }
  }

  // Without a type the parameters become untyped. The group is cleared even when it has no names,
  // so its flags cannot leak into the next one.
  void addGroup() {
    const ExternalType* type = groupType_ ? groupType_ : &UntypedExternalType();
    for (int i = 0; i < groupNames_; ++i) result_.Params.push_back({type, groupFlags_});
    groupFlags_ = 0;
    groupType_ = nullptr;
    groupNames_ = 0;
  }

  // Accepts the keywords in any order, and the last calling convention wins. Other tokens,
  // including ';', are passed over without an error.
  void readDirectives() {
    for (; !parser_.IsEndOfText(); next()) {
      if (parser_.IsKeyword(compiler::kwCdecl)) result_.CallConv = ccCdecl;
      else if (parser_.IsKeyword(compiler::kwPascal)) result_.CallConv = ccPascal;
      else if (parser_.IsKeyword(compiler::kwRegister)) result_.CallConv = ccRegister;
      else if (parser_.IsKeyword(compiler::kwSafecall)) result_.CallConv = ccSafecall;
      else if (parser_.IsKeyword(compiler::kwStdcall)) result_.CallConv = ccStdcall;
      else if (parser_.IsKeyword(compiler::kwOf)) result_.IsMember = true;
    }
  }

  std::string text_;  // the scanner needs the terminating zero
  TModuleParser parser_;
  ExternalDeclaration result_;
  uint8_t groupFlags_ = 0;
  const ExternalType* groupType_ = nullptr;
  int groupNames_ = 0;
};

}  // namespace

ExternalDeclaration ParseExternalDeclaration(std::string_view text) { return DeclarationReader(text).read(); }

}  // namespace script_component
