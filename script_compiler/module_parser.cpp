/*
 * Extends the base tokenizer with compiler directives and conditional compilation. A '{' in normal
 * text reaches HandleBraceOrDirective, which reads a directive as ordinary tokens, lets
 * ActOnDirective change the defines or the conditional state, then goes back and scans the same
 * text as a comment. ScanToken drops the tokens of skipped branches, guided by FCondLevel, which
 * is -1 when no conditional is open, and by FSkipMask, which has one bit per level. File names
 * from include and resource directives go to the virtual IncludeFile.
 */
#include "script_compiler/module_parser.h"

#include <algorithm>

#include "script_compiler/text_compare.h"
#include "script_compiler/tokenizer_messages.h"

namespace compiler {

namespace {

// The index of a name is cast to CompilerDirective, so the order here must match that enumeration.
constexpr std::string_view kDirectives[] = {
    "DEFINE", "ELSE", "ENDIF", "I", "IFDEF", "IFNDEF", "IFOPT", "INCLUDE", "R", "RESOURCE", "UNDEF",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int findDirective(std::string_view name) {
  for (size_t i = 0; i < std::size(kDirectives); ++i)
    if (sameIgnoringCase(kDirectives[i], name)) return int(i);
  return -1;
}

// Turns a literal as written into its characters: 'a'#$41 gives aA, and #300 gives the character
// 44.
std::string stringTokenValue(std::string_view raw) {
  std::string value;
  value.reserve(raw.size());
  bool inQuotes = false;
  size_t i = 0;
  while (i < raw.size()) {
    char c = raw[i++];
    if (c == '\'') {
      // A doubled quote closes and reopens the string: in 'it''s' the first of the pair adds the
      // quote character and the second only switches back to quoted text.
      if (inQuotes && i < raw.size() && raw[i] == '\'') value += '\'';
      inQuotes = !inQuotes;
    } else if (c == '#' && !inQuotes) {
      // Codes are taken modulo 256, so the sum never overflows however long the digits run.
      unsigned code = 0;
      if (i < raw.size() && raw[i] == '$') {
        ++i;
        while (i < raw.size() && hexValue(raw[i]) >= 0) code = (code * 16 + unsigned(hexValue(raw[i++]))) % 256;
      } else {
        while (i < raw.size() && isDigit(raw[i])) code = (code * 10 + unsigned(raw[i++] - '0')) % 256;
      }
      value += static_cast<char>(code);
    } else {
      value += c;
    }
  }
  return value;
}

TModuleParser::TModuleParser() {
  SetPascalSyntax();
  RegisterHandler(CharSet().set('{'), {stNormal},
                  static_cast<TokenHandler>(&TModuleParser::HandleBraceOrDirective));
  Define("WIN32");
  Define("VER100");
}

void TModuleParser::Define(std::string_view symbol) {
  // FDefines stays sorted without regard to case and free of duplicates; the binary searches of
  // Undefine and IsDefined depend on it.
  auto at = std::lower_bound(FDefines.begin(), FDefines.end(), symbol, lessIgnoringCase);
  if (at == FDefines.end() || !sameIgnoringCase(*at, symbol)) FDefines.emplace(at, symbol);
}

void TModuleParser::Undefine(std::string_view symbol) {
  auto at = std::lower_bound(FDefines.begin(), FDefines.end(), symbol, lessIgnoringCase);
  if (at != FDefines.end() && sameIgnoringCase(*at, symbol)) FDefines.erase(at);
}

bool TModuleParser::IsDefined(std::string_view symbol) const {
  auto at = std::lower_bound(FDefines.begin(), FDefines.end(), symbol, lessIgnoringCase);
  return at != FDefines.end() && sameIgnoringCase(*at, symbol);
}

int TModuleParser::ScanToken() {
  int kind;
  // Directives inside a skipped branch still take effect, since their handler runs within the base
  // scan; that is how $ELSE or $ENDIF ends the skipping. The two stop kinds must leave the loop
  // even while skipping, or it could run on at the end of the text.
  do kind = TCustomQzParser::ScanToken();
  while (Skipping() && kind != tokEndOfText && kind != tokStateChange);
  // A conditional is closed in the file that opened it; else the rest was silently lost.
  if (kind == tokEndOfText && FCondLevel > TextStartCondLevel()) RaiseError(kUnterminatedConditional);
  return kind;
}

std::string TModuleParser::TokenText() const {
  if (FTokenKind == tokString) return stringTokenValue(RawTokenText());
  return TCustomQzParser::TokenText();
}

void TModuleParser::IncludeFile(const std::string&, bool) {}

void TModuleParser::StoreState(TTokenData& item) const {
  // The defines are not saved with the position: a $DEFINE has to outlast the RestorePosition that
  // ends its own directive.
  TCustomQzParser::StoreState(item);
  item.SkipMask = FSkipMask;
  item.CondLevel = FCondLevel;
}

void TModuleParser::LoadState(const TTokenData& item) {
  TCustomQzParser::LoadState(item);
  FSkipMask = item.SkipMask;
  FCondLevel = item.CondLevel;
}

int TModuleParser::HandleBraceOrDirective() {
  // Inside a directive a brace is a plain comment, so directives do not nest.
  if (FCursor[1] != '$' || FInDirective) return ScanBraceComment(stNormal, stBraceComment);
  // A plain look-ahead stops here, before the directive can change any state.
  if (FPlainLookAhead) return tokStateChange;

  // The directive is read as tokens of its own, then scanned again as a comment.
  std::optional<std::string> fileName;
  bool isInclude = false;
  SavePosition();
  {
    struct DirectiveScope {
      bool& flag;
      explicit DirectiveScope(bool& f) : flag(f) { flag = true; }
      // Reset by the destructor, so the flag is also cleared when an error is thrown out of the
      // directive.
      ~DirectiveScope() { flag = false; }
    } scope(FInDirective);
    FCursor += 2;
    FLineStart = FTokenStart = FCursor;
    FLexerState = stNormal;
    // The base scan is called directly: the override would drop the directive's own tokens while
    // skipping.
    int kind = TCustomQzParser::ScanToken();
    int directive =
        (kind == tokIdentifier || kind == tokKeyword) ? findDirective(RawTokenText()) : -1;
    if (directive >= 0) {
      TCustomQzParser::ScanToken();  // the argument's first token
      fileName = ActOnDirective(CompilerDirective(directive));
      isInclude = directive == dirI || directive == dirInclude;
    }
    // RestorePosition brings back the old conditional state too, so the directive's result is
    // carried across it.
    uint32_t skipMask = FSkipMask;
    int condLevel = FCondLevel;
    RestorePosition();
    FSkipMask = skipMask;
    FCondLevel = condLevel;
  }
  int kind = ScanBraceComment(stNormal, stBraceComment);
  if (fileName) {
    // IncludeFile may save the position, so the whole comment must be the current token by then;
    // the including text later resumes behind it.
    FTokenKind = kind;
    IncludeFile(*fileName, isInclude);
  }
  return kind;
}

std::optional<std::string> TModuleParser::ActOnDirective(CompilerDirective directive) {
  switch (directive) {
    case dirDefine:
      if (!Skipping()) Define(TokenText());
      break;
    case dirUndef:
      if (!Skipping()) Undefine(TokenText());
      break;
    case dirIfdef:
    case dirIfndef:
    case dirIfopt: {
      if (FCondLevel + 1 >= kMaxCondLevels)
        RaiseDirectiveError(kNestedDirectives, kMaxCondLevels);
      // A conditional inside a skipped branch is skipped without testing its symbol. $IFOPT has no
      // test at all: its first branch is read unless the enclosing one is skipped.
      bool skip = Skipping();
      if (!skip && directive == dirIfdef) skip = !IsDefined(TokenText());
      if (!skip && directive == dirIfndef) skip = IsDefined(TokenText());
      SetSkip(++FCondLevel, skip);
      break;
    }
    case dirElse:
      if (FCondLevel < 0) RaiseDirectiveError(kInvalidDirective, "$ELSE");
      // The branch flips only if the enclosing level is being read. At level 1, mask 10 (binary)
      // becomes 00, but 11 stays 11, because bit 0 says the outer branch is skipped.
      if (FCondLevel == 0 || ((FSkipMask >> (FCondLevel - 1)) & 1) == 0)
        FSkipMask ^= uint32_t(1) << FCondLevel;
      break;
    case dirEndif:
      if (FCondLevel < 0) RaiseDirectiveError(kInvalidDirective, "$ENDIF");
      // The level's bit is left as it is; SetSkip writes it anew when the level is next opened.
      --FCondLevel;
      break;
    case dirI:
    case dirInclude:
    case dirR:
    case dirResource:
      // An argument starting with a sign, as in {$I+} or {$R-}, is a switch and not a file name.
      if (!Skipping() && *FTokenStart != '+' && *FTokenStart != '-') return DirectiveFileName();
      break;
  }
  return std::nullopt;
}

std::string TModuleParser::DirectiveFileName() const {
  // Read from the raw text, since a path is not one token. It ends at '}' or at a control
  // character other than tab, which includes a line end and the terminating zero.
  const char* end = FTokenStart;
  while (*end != '}' && (static_cast<unsigned char>(*end) >= 32 || *end == '\t')) ++end;
  std::string name(trimBlanks(std::string_view(FTokenStart, size_t(end - FTokenStart))));
  std::erase(name, '\'');
  // Only the first word counts: 'x.res' x.rc gives x.res. Without a blank, npos is limited to the
  // size and nothing is cut.
  name.erase(std::min(name.find_first_of(" \t"), name.size()));
  return name;
}

void TModuleParser::RaiseDirectiveError(std::string_view message, MessageArg arg) {
  // Reported at the directive's '{', with the scanner back in a consistent state.
  RestorePosition();
  // RaiseError must not return here: the save item is already used up, and HandleBraceOrDirective
  // would restore a second time.
  RaiseError(message, {arg});
}

void TModuleParser::SetSkip(int level, bool skip) {
  // The level must stay below 32, the width of the mask; the check against kMaxCondLevels in
  // ActOnDirective limits it before this call.
  uint32_t bit = uint32_t(1) << level;
  FSkipMask = skip ? (FSkipMask | bit) : (FSkipMask & ~bit);
}

}  // namespace compiler
