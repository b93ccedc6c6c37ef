// TParser: the tokenizer of the text form of component streams (symbols, strings with
// #codes, integers, reals with their type suffix, hex data, and single characters).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/rtl_messages.h"
#include "platform/vcl/object.h"

namespace vcl {

class TStream;

// The token kinds; any other token is the character itself.
inline constexpr char toEOF = 0;
inline constexpr char toSymbol = 1;
inline constexpr char toString = 2;
inline constexpr char toInteger = 3;
inline constexpr char toFloat = 4;

// The start of the line of Buffer that holds BufPos (just after the line break before it).
const char* LineStart(const char* Buffer, const char* BufPos) noexcept;

class TParser : public TObject {
  VCL_CLASS
 public:
  // Takes the text from Stream's position to its end and reads the first token.
  explicit TParser(TStream& Stream);

  // EParserError "... expected on line n" unless the token is T (or the symbol S).
  void CheckToken(char T) const;
  void CheckTokenSymbol(std::string_view S) const;
  // EParserError with the catalogue's text, formatted with Arg, then " on line n".
  [[noreturn]] void Error(rtl::Msg Ident) const;
  [[noreturn]] void ErrorFmt(rtl::Msg Ident, std::string_view Arg) const;
  [[noreturn]] void ErrorStr(std::string_view Message) const;
  // Hex digit pairs up to the closing "}", which is passed; EParserError for anything else.
  void HexToBinary(TStream& Stream);
  char NextToken();
  // The offset of the token in the text.
  int32_t SourcePos() const noexcept { return static_cast<int32_t>(FTokenStart); }
  // The symbol extended by ".Name" parts that follow it ("Form1.Button1").
  std::string TokenComponentIdent();
  // EParserError "Invalid numeric value" when the token is no number of that kind.
  long double TokenFloat() const;
  int64_t TokenInt() const;
  // A string's value (UTF-8), else the token's text.
  std::string TokenString() const;
  // A string's value as UTF-16 code units, exactly as its #codes gave them.
  const std::u16string& TokenWideString() const noexcept { return FWide; }
  bool TokenSymbolIs(std::string_view S) const;

  // The suffix of a real: 's' single, 'c' currency, 'd' date, or 0.
  char FloatType() const noexcept { return FFloatType; }
  int32_t SourceLine() const noexcept { return FSourceLine; }
  char Token() const noexcept { return FToken; }

 private:
  void skipBlanks();
  void readString();
  long double subnormal(std::string_view text) const;
  std::string_view tokenText() const;

  std::string FText;
  size_t FPos = 0;
  size_t FTokenStart = 0;
  size_t FTokenEnd = 0;  // the end of the token's text, before a real's suffix
  int32_t FSourceLine = 1;
  char FToken = toEOF;
  char FFloatType = 0;
  std::u16string FWide;
};

}  // namespace vcl
