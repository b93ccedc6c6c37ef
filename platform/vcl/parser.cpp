/*
 * Splits the text form of component streams into tokens: the constructor loads the whole text and
 * reads the first token, and NextToken replaces the current one. Checks and conversions such as
 * TokenInt work on the current token without moving, while TokenComponentIdent and HexToBinary
 * carry on from FPos, the first character not yet read. FTokenStart and FTokenEnd bound the
 * token's text in FText, and a string's decoded value is kept apart in FWide.
 */
#include "platform/vcl/parser.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>

#include "platform/automation/bstr.h"
#include "platform/rtl/format.h"
#include "platform/rtl/identifiers.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/stream.h"

namespace vcl {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Makes a surrogate pair above 0xFFFF: 0x1F600 less 0x10000 is 0xF600, whose upper part 0x3D gives
// 0xD83D and whose low ten bits 0x200 give 0xDE00. A lone surrogate code is stored as it is.
void appendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}
}  // namespace

// A real so small that it has fewer digits than a normal one still reads exactly; one that
// does not fit at all is an error.
long double TParser::subnormal(std::string_view text) const {
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  std::string digits(text);
  long double value = strtold_l(digits.c_str(), nullptr, cLocale);
  // Here zero means too small even for a subnormal, and infinity means too large.
  if (value == 0 || std::isinf(value)) Error(rtl::Msg::SInvalidNumber);
  return value;
}

const char* LineStart(const char* Buffer, const char* BufPos) noexcept {
  const char* p = BufPos;
  while (p > Buffer && p[-1] != '\n') --p;
  return p;
}

const TClass& TParser::staticClass() {
  static const TClass info("TParser", &TObject::staticClass(), nullptr);
  return info;
}

TParser::TParser(TStream& Stream) : FText(readRemaining(Stream)) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (std::string_view(FText).starts_with(kByteOrderMark)) FPos = kByteOrderMark.size();
  NextToken();
}

void TParser::ErrorStr(std::string_view Message) const {
  rtl::FormatArg args[] = {rtl::FormatArg::ansiString(Message), rtl::FormatArg::integer(FSourceLine)};
  throw EParserError(rtl::format(rtl::messageText(rtl::Msg::SParseError), args));
}

void TParser::Error(rtl::Msg Ident) const { ErrorStr(rtl::messageText(Ident)); }

void TParser::ErrorFmt(rtl::Msg Ident, std::string_view Arg) const { ErrorStr(rtl::formatMessage(Ident, Arg)); }

void TParser::CheckToken(char T) const {
  if (FToken == T) return;
  switch (T) {
    case toSymbol: Error(rtl::Msg::SIdentifierExpected);
    case toString: Error(rtl::Msg::SStringExpected);
    case toInteger:
    case toFloat: Error(rtl::Msg::SNumberExpected);
    default: ErrorFmt(rtl::Msg::SCharExpected, std::string_view(&T, 1));
  }
}

void TParser::CheckTokenSymbol(std::string_view S) const {
  if (!TokenSymbolIs(S)) ErrorFmt(rtl::Msg::SSymbolExpected, S);
}

bool TParser::TokenSymbolIs(std::string_view S) const { return FToken == toSymbol && rtl::sameName(tokenText(), S); }

std::string_view TParser::tokenText() const {
  return std::string_view(FText).substr(FTokenStart, FTokenEnd - FTokenStart);
}

std::string TParser::TokenString() const {
  if (FToken == toString) return automation::utf16ToUtf8(FWide);
  return std::string(tokenText());
}

void TParser::skipBlanks() {
  // A zero byte ends the text, as the end of its buffer does.
  while (FPos < FText.size() && FText[FPos] != '\0' && static_cast<unsigned char>(FText[FPos]) <= ' ') {
    // Lines are counted here and nowhere else, which works because no token holds a line break.
    if (FText[FPos] == '\n') ++FSourceLine;
    ++FPos;
  }
}

// The first character picks the kind of token; one that starts no longer kind is a token by
// itself. Control characters are passed as blanks, so such a token cannot be mistaken for the
// codes 1 to 4.
char TParser::NextToken() {
  skipBlanks();
  FTokenStart = FPos;
  FFloatType = 0;
  FWide.clear();
  const size_t n = FText.size();
  auto at = [&](size_t i) { return i < n ? FText[i] : '\0'; };
  char c = at(FPos);
  if (rtl::isIdentStart(c)) {
    while (rtl::isIdentChar(at(FPos))) ++FPos;
    FToken = toSymbol;
  } else if (c == '#' || c == '\'') {
    readString();
    FToken = toString;
  } else if (c == '$') {
    ++FPos;
    while (isHexDigit(at(FPos))) ++FPos;
    FToken = toInteger;
  } else if (c == '-' || isDigit(c)) {
    ++FPos;
    while (isDigit(at(FPos))) ++FPos;
    FToken = toInteger;
    // Takes number characters loosely, so 1-2 becomes one toFloat token, which TokenFloat later
    // refuses.
    for (char d; (d = at(FPos)), isDigit(d) || d == '.' || d == 'e' || d == 'E' || d == '+' || d == '-';) {
      ++FPos;
      FToken = toFloat;
    }
    // The end is set before the suffix: 1.5s has the text 1.5 and the type 's', and 12c is a real
    // although it has no point.
    FTokenEnd = FPos;
    char suffix = at(FPos);
    if (suffix == 'c' || suffix == 'C' || suffix == 'd' || suffix == 'D' || suffix == 's' || suffix == 'S') {
      FToken = toFloat;
      FFloatType = static_cast<char>(suffix | 0x20);
      ++FPos;
    }
    return FToken;
  } else {
    FToken = c;
    // The end of the text is not passed, so further calls keep giving toEOF.
    if (c != toEOF) ++FPos;
  }
  FTokenEnd = FPos;
  return FToken;
}

// Quoted parts ('' for a quote) and #codes (decimal or $hex) follow each other directly.
void TParser::readString() {
  const size_t n = FText.size();
  while (FPos < n) {
    if (FText[FPos] == '#') {
      ++FPos;
      uint32_t code = 0;
      bool hex = FPos < n && FText[FPos] == '$';
      if (hex) ++FPos;
      size_t digits = 0;
      for (; FPos < n && (hex ? isHexDigit(FText[FPos]) : isDigit(FText[FPos])); ++FPos, ++digits) {
        code = hex ? code * 16 + static_cast<uint32_t>(hexValue(FText[FPos]))
                   : code * 10 + static_cast<uint32_t>(FText[FPos] - '0');
        // Checked after each digit, before code can overflow: 0x10FFFF * 16 + 15 still fits 32
        // bits.
        if (code > 0x10FFFF) Error(rtl::Msg::SInvalidString);
      }
      if (digits == 0) Error(rtl::Msg::SInvalidString);
      appendCodePoint(FWide, code);
    } else if (FText[FPos] == '\'') {
      size_t start = ++FPos;
      std::string part;
      while (true) {
        if (FPos >= n || FText[FPos] == '\0' || FText[FPos] == '\n' || FText[FPos] == '\r') Error(rtl::Msg::SInvalidString);
        // The literal 'it''s' is gathered as it and then 's, the second piece starting at the
        // doubled quote.
        if (FText[FPos] == '\'') {
          part.append(FText, start, FPos - start);
          ++FPos;
          if (FPos >= n || FText[FPos] != '\'') break;
          start = FPos++;  // a doubled quote keeps one
          continue;
        }
        ++FPos;
      }
      FWide += automation::utf8ToUtf16(part);
    } else {
      break;
    }
  }
}

// Widens the current token instead of reading a new one: FTokenStart stays, so TokenString
// afterwards gives the whole dotted name. The dots must follow directly, without blanks.
std::string TParser::TokenComponentIdent() {
  CheckToken(toSymbol);
  const size_t n = FText.size();
  while (FPos < n && FText[FPos] == '.') {
    ++FPos;
    if (FPos >= n || !rtl::isIdentStart(FText[FPos])) Error(rtl::Msg::SIdentifierExpected);
    while (FPos < n && rtl::isIdentChar(FText[FPos])) ++FPos;
  }
  FTokenEnd = FPos;
  return std::string(tokenText());
}

int64_t TParser::TokenInt() const {
  std::string_view text = tokenText();
  if (FToken == toInteger && text.starts_with('$')) {
    // Up to 16 hex digits, taken as the bits of the value.
    if (text.size() < 2 || text.size() > 17) Error(rtl::Msg::SInvalidNumber);
    uint64_t value = 0;
    for (char c : text.substr(1)) value = value * 16 + static_cast<uint64_t>(hexValue(c));
    // Sixteen digits F give -1.
    return static_cast<int64_t>(value);
  }
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole token must be used up, so a lone minus sign or a value beyond 64 bits is an error
  // too.
  if (FToken != toInteger || text.empty() || error != std::errc() || end != text.data() + text.size())
    Error(rtl::Msg::SInvalidNumber);
  return value;
}

long double TParser::TokenFloat() const {
  std::string_view text = tokenText();
  if (FToken == toInteger && text.starts_with('$')) return static_cast<long double>(TokenInt());
  long double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range && end == text.data() + text.size()) value = subnormal(text);
  else if ((FToken != toFloat && FToken != toInteger) || text.empty() || error != std::errc() ||
           end != text.data() + text.size())
    Error(rtl::Msg::SInvalidNumber);
  return value;
}

// Expects the opening brace to be the current token, so that FPos stands just after it.
void TParser::HexToBinary(TStream& Stream) {
  std::string bytes;
  skipBlanks();
  const size_t n = FText.size();
  while (FPos >= n || FText[FPos] != '}') {
    size_t pairs = 0;
    while (FPos + 1 < n && isHexDigit(FText[FPos]) && isHexDigit(FText[FPos + 1])) {
      bytes += static_cast<char>(hexValue(FText[FPos]) * 16 + hexValue(FText[FPos + 1]));
      FPos += 2;
      ++pairs;
    }
    // No pair here means a stray character, half a pair or the end of the text; AB C} fails on the
    // C.
    if (pairs == 0) Error(rtl::Msg::SInvalidBinary);
    // Long data goes out in pieces of 64 KB or more, so an error further on can leave earlier
    // bytes in Stream.
    if (bytes.size() >= 1 << 16) {
      Stream.WriteBuffer(bytes);
      bytes.clear();
    }
    skipBlanks();
  }
  Stream.WriteBuffer(bytes);
  ++FPos;  // the closing brace
  NextToken();
}

}  // namespace vcl
