// The compiler's side of tokenizing: token codes, CompilerToken and the fetch that fills it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script_compiler/qz_parser.h"

namespace compiler {

// Token codes: 0..102 are keyword indexes (PascalKeyword), except read and write.
inline constexpr int32_t tcSymbolBase = 0x400;  // + the character's code
inline constexpr int32_t tcIdentifier = 0x500;  // also the keywords read and write
inline constexpr int32_t tcString = 0x501;
inline constexpr int32_t tcInteger = 0x502;
inline constexpr int32_t tcReal = 0x503;
inline constexpr int32_t tcEndOfText = 0x504;

constexpr int32_t symbolCode(char c) { return tcSymbolBase + static_cast<unsigned char>(c); }

struct CompilerToken {
  // The longest Text kept; longer token texts are cut.
  static constexpr size_t kMaxTextLength = 255;

  int32_t Code = tcEndOfText;
  int32_t IntValue = 0;
  long double RealValue = 0;  // the 80-bit extended real
  std::string Text;           // for string constants, their value
};

// What the compiler must report after a fetch; its texts are tokenProblemText's.
enum class TokenProblem { None, UnterminatedString, InvalidConstant };
std::string_view tokenProblemText(TokenProblem problem);

// ReadToken, then fills the token from the tokenizer. A real constant the float reader
// rejects raises rtl::EConvertError; the other faults are returned for the compiler's own
// error report. An assembler text leaves Code as it was.
TokenProblem fetchCompilerToken(TCustomQzParser& parser, CompilerToken& token);

// An integer constant: decimal 0..2147483647, or '$' and at least one hexadecimal digit
// with a value that fits 32 bits (taken as two's complement).
std::optional<int32_t> readIntegerConstant(std::string_view text);
// A real constant with '.' as the decimal separator, whatever the locale; raises
// rtl::EConvertError ("'%s' не является числом с плавающей точкой") when malformed.
// Beyond the range of the extended type it is infinite or zero.
long double readRealConstant(std::string_view text);

}  // namespace compiler
