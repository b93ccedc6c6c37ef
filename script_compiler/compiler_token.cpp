/*
 * Turns the tokenizer's tokens into the compiler's: a code, a text cut to a maximum length and,
 * for numbers, a value. fetchCompilerToken reads one token and has its constant converted by the
 * functions above it. An unterminated string or a bad integer comes back as a TokenProblem, which
 * tokenProblemText turns into a message, while a malformed real raises EConvertError.
 */
#include "script_compiler/compiler_token.h"

#include <cstdlib>
#include <locale.h>

#include "platform/rtl/exceptions.h"
#include "script_compiler/pascal_syntax.h"
#include "script_compiler/text_compare.h"
#include "script_compiler/tokenizer_messages.h"

namespace compiler {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// digits [. digits] [(E|e) [+|-] digits]: the shape the scanner gives a real.
bool isRealText(std::string_view text) {
  // "1.5E-3" passes; "1." and ".5" fail, because digits are required on both sides of the point.
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

// The "C" locale, so that the decimal separator is '.' whatever the host has set.
locale_t classicLocale() {
  // Created once, on first use, and kept for the life of the process.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return locale;
}

}  // namespace

std::string_view tokenProblemText(TokenProblem problem) {
  switch (problem) {
    case TokenProblem::UnterminatedString: return kUnterminatedString;
    case TokenProblem::InvalidConstant: return kInvalidConstant;
    case TokenProblem::None: break;
  }
  return {};
}

// Hexadecimal may use all 32 bits and is read as signed, so $FFFFFFFF is -1. Decimal stops at
// 2147483647, and a lone "$" is invalid.
std::optional<int32_t> readIntegerConstant(std::string_view text) {
  uint64_t value = 0;
  if (!text.empty() && text.front() == '$') {
    if (text.size() == 1) return std::nullopt;
    for (char c : text.substr(1)) {
      int digit = hexValue(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + unsigned(digit);
      // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + unsigned(c - '0');
    if (value > 2147483647u) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

long double readRealConstant(std::string_view text) {
  // strtold also takes forms such as "inf" and hexadecimal reals, so the shape is checked first.
  if (!isRealText(text))
    throw rtl::EConvertError(formatMessage(rtl::messageText(rtl::Msg::SInvalidFloat), {text}));
  // A string_view need not end in a zero, which strtold_l relies on.
  std::string terminated(text);
  return strtold_l(terminated.c_str(), nullptr, classicLocale());
}

TokenProblem fetchCompilerToken(TCustomQzParser& parser, CompilerToken& token) {
  int kind = parser.ReadToken();
  // Only a string's value is built; other texts are read in place.
  std::string value;
  std::string_view text = parser.RawTokenText();
  // The view points into value, which therefore has to live until the switch is done.
  if (kind == tokString) text = value = parser.TokenText();
  token.Text.assign(text.substr(0, CompilerToken::kMaxTextLength));
  switch (kind) {
    case tokEndOfText:
      token.Code = tcEndOfText;
      break;
    case tokString:
      token.Code = tcString;
      // Code and Text are already set when a problem is returned.
      if (parser.Unterminated()) return TokenProblem::UnterminatedString;
      break;
    case tokIdentifier:
      token.Code = tcIdentifier;
      break;
    case tokInteger: {
      token.Code = tcInteger;
      // The whole text is read, not the cut one: a long constant stays invalid.
      std::optional<int32_t> value = readIntegerConstant(text);
      if (!value) return TokenProblem::InvalidConstant;
      token.IntValue = *value;
      break;
    }
    case tokReal:
      token.Code = tcReal;
      token.RealValue = readRealConstant(text);
      break;
    case tokKeyword: {
      int index = parser.KeywordIndex();
      // The tokenizer treats these two words as keywords; the compiler gets them as plain
      // identifiers.
      token.Code = index == kwRead || index == kwWrite ? tcIdentifier : index;
      break;
    }
    case tokSymbol:
      // Uses only the first character of the token in the source.
      token.Code = symbolCode(*parser.TokenStart());
      break;
    default:  // tokAsmText: the code stays
      break;
  }
  return TokenProblem::None;
}

}  // namespace compiler
