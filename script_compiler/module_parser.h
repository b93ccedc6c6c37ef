// TModuleParser: the Pascal tokenizer with compiler directives, conditional compilation
// and string values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script_compiler/qz_parser.h"

namespace compiler {

// The directive list, sorted; a directive's index is its position.
enum CompilerDirective : int {
  dirDefine, dirElse, dirEndif, dirI, dirIfdef, dirIfndef, dirIfopt, dirInclude, dirR,
  dirResource, dirUndef,
};
// Index of a directive name (case-insensitive), or -1.
int findDirective(std::string_view name);

// The value of a string token's raw text: quoted parts with doubled quotes, and character
// codes #n / #$h (modulo 256).
std::string stringTokenValue(std::string_view raw);

class TModuleParser : public TCustomQzParser {
 public:
  // Conditional levels that may be open at once.
  static constexpr int kMaxCondLevels = 32;

  TModuleParser();

  // Scans past the regions that conditional compilation leaves out.
  int ScanToken() override;
  // A string token gives its value.
  std::string TokenText() const override;

  // The defined conditional symbols, sorted case-insensitively; initially WIN32 and VER100.
  const std::vector<std::string>& Defines() const { return FDefines; }
  void Define(std::string_view symbol);
  void Undefine(std::string_view symbol);
  bool IsDefined(std::string_view symbol) const;

  // -1 outside every conditional.
  int CondLevel() const { return FCondLevel; }
  // Bit n set: conditional level n is being skipped.
  uint32_t SkipMask() const { return FSkipMask; }
  bool Skipping() const { return FCondLevel >= 0 && ((FSkipMask >> FCondLevel) & 1) != 0; }

 protected:
  // Called after an include ({$I}, {$INCLUDE}) or resource ({$R}, {$RESOURCE}) directive
  // has been scanned; nothing happens here.
  virtual void IncludeFile(const std::string& fileName, bool isInclude);
  // The conditional level at the start of the text being scanned (-1: the main text).
  virtual int TextStartCondLevel() const { return -1; }

  void StoreState(TTokenData& item) const override;
  void LoadState(const TTokenData& item) override;

 private:
  int HandleBraceOrDirective();
  // Acts on a directive whose argument's first token has been scanned; gives the file
  // name of an include or resource directive that is to take effect.
  std::optional<std::string> ActOnDirective(CompilerDirective directive);
  std::string DirectiveFileName() const;
  [[noreturn]] void RaiseDirectiveError(std::string_view message, MessageArg arg);
  void SetSkip(int level, bool skip);

  std::vector<std::string> FDefines;
  int FCondLevel = -1;
  uint32_t FSkipMask = 0;
  // While a directive's own tokens are scanned, '{$' in them is an ordinary comment.
  bool FInDirective = false;
};

}  // namespace compiler
