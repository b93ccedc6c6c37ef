// The Pascal configuration of TCustomQzParser: the keyword list and every handler.
#include "script_compiler/pascal_syntax.h"

#include <string>

#include "script_compiler/qz_parser.h"

namespace compiler {

namespace {

// Expanded from the same macro as PascalKeyword, so a text's position here equals its enum value.
constexpr std::string_view kKeywords[] = {
#define X(name, text) text,
    PASCAL_KEYWORDS(X)
#undef X
};

bool isIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Both ends are included; the int counter can pass 255 and end the loop, which an unsigned char
// could not.
CharSet charRange(int first, int last) {
  CharSet set;
  for (int c = first; c <= last; ++c) set.set(size_t(c));
  return set;
}
CharSet chars(std::string_view members) {
  CharSet set;
  // The cast keeps bytes above 127 from turning into huge indexes where char is signed.
  for (char c : members) set.set(static_cast<unsigned char>(c));
  return set;
}

}  // namespace

std::span<const std::string_view> pascalKeywords() { return kKeywords; }

// The order of the registrations matters: a later one replaces an earlier one for the same
// character and state. The broad printable set therefore comes first as the fallback in stNormal
// and stAsm, and the specific characters override it.
void TCustomQzParser::SetPascalSyntax() {
  SetKeywords(std::vector<std::string>(std::begin(kKeywords), std::end(kKeywords)));

  // Starts at 33, so blanks and most control characters have no handler and ScanToken steps over
  // them.
  const CharSet printable = charRange(33, 255);
  const CharSet lineBreak = chars("\r\n");
  const CharSet identStart = charRange('A', 'Z') | charRange('a', 'z') | chars("_");
  RegisterHandler(printable, {stNormal}, &TCustomQzParser::HandleSymbol);
  RegisterHandler(lineBreak, {stNormal}, &TCustomQzParser::HandleLineBreak);
  RegisterHandler(chars("'"), {stNormal}, &TCustomQzParser::HandleString);
  RegisterHandler(chars("{"), {stNormal}, &TCustomQzParser::HandleBraceComment);
  RegisterHandler(printable, {stBraceComment}, &TCustomQzParser::HandleBraceComment);
  RegisterHandler(identStart, {stNormal}, &TCustomQzParser::HandleIdentifier);
  RegisterHandler(chars("$"), {stNormal}, &TCustomQzParser::HandleHexNumber);
  RegisterHandler(charRange('0', '9'), {stNormal}, &TCustomQzParser::HandleNumber);
  RegisterHandler(chars("/"), {stNormal}, &TCustomQzParser::HandleSlash);
  RegisterHandler(chars("("), {stNormal}, &TCustomQzParser::HandleParen);
  RegisterHandler(chars("#"), {stNormal}, &TCustomQzParser::HandleString);
  RegisterHandler(printable, {stParenComment}, &TCustomQzParser::HandleParenContinuation);
  RegisterHandler(printable, {stAsm}, &TCustomQzParser::HandleAsmText);
  RegisterHandler(chars("/"), {stAsm, stAsmLineComment}, &TCustomQzParser::HandleAsmSlash);
  RegisterHandler(chars("{"), {stAsm}, &TCustomQzParser::HandleAsmBrace);
  RegisterHandler(printable, {stAsmBraceComment}, &TCustomQzParser::HandleAsmBrace);
  RegisterHandler(chars("("), {stAsm}, &TCustomQzParser::HandleAsmParen);
  RegisterHandler(printable, {stAsmParenComment}, &TCustomQzParser::HandleAsmParenContinuation);
  // Lines are counted inside assembler too, so positions after an asm block stay right.
  RegisterHandler(lineBreak,
                  {stParenComment, stBraceComment, stAsm, stAsmBraceComment, stAsmParenComment},
                  &TCustomQzParser::HandleLineBreak);
}

// Takes one character only, so := reaches the caller as two symbol tokens, ':' and '='.
int TCustomQzParser::HandleSymbol() {
  ++FCursor;
  return tokSymbol;
}

// Returning tokNone makes ScanToken carry on, so line breaks are counted but never seen as tokens.
// FLineStart moves along because token columns are measured from it.
int TCustomQzParser::HandleLineBreak() {
  ++LineNumber;
  char first = *FCursor++;
  // CR LF and LF CR are one line break.
  if ((*FCursor == '\r' || *FCursor == '\n') && *FCursor != first) ++FCursor;
  FLineStart = FCursor;
  return tokNone;
}

// Adjacent quoted parts and character codes form one token: 'a'#13'b' is scanned in three rounds
// of the loop. Only the extent is found here; the token's raw text still holds the quotes and
// codes.
int TCustomQzParser::HandleString() {
  FUnterminated = false;
  for (;;) {
    if (*FCursor == '\'') {
      bool found;
      do {
        ++FCursor;  // the opening quote, or the second of a doubled one
        // For 'it''s' the first pass stops after the quote behind "it", sees another quote and
        // goes round again, ending after the last one. A line end inside the quotes stops the scan
        // and marks the token unterminated.
        found = ScanTo('\'');
        if (found) ++FCursor;
      } while (found && *FCursor == '\'');
      FUnterminated = !found;
    } else if (*FCursor == '#') {
      ++FCursor;
      if (*FCursor == '$') {
        ++FCursor;
        while (isHexDigit(*FCursor)) ++FCursor;
      } else {
        while (isDigit(*FCursor)) ++FCursor;
      }
    } else {
      return tokString;
    }
  }
}

// Serves both the opening brace and the later lines of an open comment; ScanBraceComment tells
// them apart by the lexer state.
int TCustomQzParser::HandleBraceComment() { return ScanBraceComment(stNormal, stBraceComment); }

int TCustomQzParser::HandleIdentifier() {
  ++FCursor;
  while (isIdentChar(*FCursor)) ++FCursor;
  FKeywordIndex = FindKeyword(RawTokenText());
  if (FKeywordIndex < 0) return tokIdentifier;
  // The asm keyword itself is still returned; the new state takes effect from the next token on.
  if (FKeywordIndex == FAsmKeyword && FLexerState == stNormal) FLexerState = stAsm;
  return tokKeyword;
}

int TCustomQzParser::HandleHexNumber() {
  ++FCursor;
  while (isHexDigit(*FCursor)) ++FCursor;
  return tokInteger;
}

int TCustomQzParser::HandleNumber() {
  while (isDigit(*FCursor)) ++FCursor;
  bool real = false;
  // The dot belongs to the number only when a digit follows, so 1..5 gives 1, two dots and 5,
  // while 1.5 is a single real.
  if (FCursor[0] == '.' && isDigit(FCursor[1])) {
    ++FCursor;
    while (isDigit(*FCursor)) ++FCursor;
    real = true;
  }
  if (*FCursor == 'E' || *FCursor == 'e') {
    ++FCursor;
    if (*FCursor == '+' || *FCursor == '-') ++FCursor;
    while (isDigit(*FCursor)) ++FCursor;
    real = true;
  }
  return real ? tokReal : tokInteger;
}

int TCustomQzParser::HandleSlash() {
  ++FCursor;
  if (*FCursor != '/') return tokSymbol;
  // Stops in front of the line break, which HandleLineBreak must still count.
  SkipToLineEnd();
  return tokComment;
}

int TCustomQzParser::HandleParen() {
  ++FCursor;
  if (*FCursor != '*') return tokSymbol;
  // Moves past the star first, so that the star in "(*)" cannot also serve as the closing one.
  ++FCursor;
  return ScanParenBody(stNormal, stParenComment);
}

int TCustomQzParser::HandleParenContinuation() { return ScanParenBody(stNormal, stParenComment); }

// Tells whether the word "end" that closes an assembler block starts at p. The character before p
// rules out words such as "append" and labels such as "@end"; the one after it rules out "endian".
// The p > FText test keeps p[-1] inside the text.
bool TCustomQzParser::AtAsmEnd(const char* p) const {
  if (p > FText && (isLetter(p[-1]) || p[-1] == '_' || p[-1] == '$' || p[-1] == '@')) return false;
  // Each character is read only after the one before it matched, so the 0 stops the test.
  if (!(p[0] == 'e' || p[0] == 'E') || !(p[1] == 'n' || p[1] == 'N') ||
      !(p[2] == 'd' || p[2] == 'D'))
    return false;
  if (FCaseSensitive && std::string_view(p, 3) != "end") return false;
  return !isIdentChar(p[3]);
}

int TCustomQzParser::HandleAsmText() {
  if (AtAsmEnd(FCursor)) {
    // The state changes before the keyword is scanned, so whatever follows "end" is read as
    // ordinary Pascal again.
    FLexerState = stNormal;
    return HandleIdentifier();
  }
  // The first character is taken untested, so every call moves forward, even when a lone '/' or
  // '(' was handed over from the other handlers. "mov eax,1" gives the two tokens "mov" and
  // "eax,1".
  const char* p = FCursor + 1;
  while (static_cast<unsigned char>(*p) > ' ' && *p != '{' && !(p[0] == '(' && p[1] == '*') &&
         !(p[0] == '/' && p[1] == '/') && !AtAsmEnd(p))
    ++p;
  FCursor = p;
  return tokAsmText;
}

int TCustomQzParser::HandleAsmSlash() {
  if (FCursor[1] != '/') return HandleAsmText();
  SkipToLineEnd();
  FLexerState = stAsm;
  return tokComment;
}

int TCustomQzParser::HandleAsmBrace() { return ScanBraceComment(stAsm, stAsmBraceComment); }

int TCustomQzParser::HandleAsmParen() {
  // Only "(*" opens a comment here; a plain parenthesis is part of the assembler text.
  if (FCursor[1] != '*') return HandleAsmText();
  FCursor += 2;
  return ScanParenBody(stAsm, stAsmParenComment);
}

int TCustomQzParser::HandleAsmParenContinuation() {
  return ScanParenBody(stAsm, stAsmParenComment);
}

}  // namespace compiler
