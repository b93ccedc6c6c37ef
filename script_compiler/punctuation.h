// Token codes of the punctuation the compiler stages test for.
#pragma once

#include <cstdint>

#include "script_compiler/compiler_token.h"

namespace compiler {

// Being compile-time constants, these can serve as case labels as well as in comparisons with a
// token's code.
inline constexpr int32_t kSemicolon = symbolCode(';');
inline constexpr int32_t kColon = symbolCode(':');
inline constexpr int32_t kComma = symbolCode(',');
inline constexpr int32_t kEquals = symbolCode('=');
inline constexpr int32_t kDot = symbolCode('.');
inline constexpr int32_t kOpenParen = symbolCode('(');
inline constexpr int32_t kCloseParen = symbolCode(')');
inline constexpr int32_t kOpenBracket = symbolCode('[');
inline constexpr int32_t kCloseBracket = symbolCode(']');

// True for ')' and ']' only; separators such as ';' or ',' do not count as closing.
inline bool isClosing(int32_t code) { return code == kCloseParen || code == kCloseBracket; }

}  // namespace compiler
