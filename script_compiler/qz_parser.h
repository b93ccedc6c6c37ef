// TCustomQzParser: the table-driven scanner (handler tables per lexer state, keyword
// buckets, the save stack of positions, position reporting and the tokenizer's errors).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script_compiler/parser_error.h"
#include "script_compiler/simple_parser.h"

namespace compiler {

// Token kinds, the value a scan returns.
enum : int {
  tokEndOfText = 0,      // the byte 0 was reached
  tokString = 1,         // string constant (quoted parts and character codes)
  tokComment = 2,        // comment, or one line's share of a comment that spans lines
  tokIdentifier = 3,     // identifier that is not a keyword
  tokInteger = 4,        // decimal digits, or '$' and hexadecimal digits
  tokReal = 5,           // number with a fraction and/or an exponent
  tokKeyword = 6,        // identifier found in the keyword list
  tokSymbol = 7,         // one other printable character
  tokDirectiveLine = 8,  // not produced by the Pascal configuration
  tokAsmText = 9,        // assembler text after the keyword asm
  tokStateChange = 10,   // a plain look-ahead stopped (see SetPlainLookAhead)
};
// Returned by a handler that has nothing to deliver (a line break); also the token kind
// after SetSource.
inline constexpr int tokNone = -1;

// Lexer states of the Pascal configuration (3 is not used by Pascal).
enum : int {
  stNormal = 0,
  stBraceComment = 1,     // a '{' comment continues on the next line
  stParenComment = 2,     // a '(*' comment continues
  stAsm = 4,              // inside asm ... end
  stAsmBraceComment = 5,
  stAsmLineComment = 6,
  stAsmParenComment = 7,
};

// One saved scanner position (an item of the save stack).
struct TTokenData {
  virtual ~TTokenData() = default;

  int TokenKind = tokNone;
  int LexerState = stNormal;
  int LineNumber = 0;
  ptrdiff_t CursorOffset = 0;      // from LineStart
  ptrdiff_t TokenStartOffset = 0;  // from LineStart
  uint32_t SkipMask = 0;
  int CondLevel = -1;
  int KeywordIndex = -1;
  const char* LineStart = nullptr;
  const char* Text = nullptr;  // start of the buffer LineStart points into
  uint8_t IncludeMarker = 0;  // 1 on the item pushed when an include file begins
};

using CharSet = std::bitset<256>;

class TCustomQzParser : public TSimpleParser {
 public:
  // A handler scans the token that starts at the cursor and returns its kind, or tokNone.
  // Descendants register their own members through static_cast.
  using TokenHandler = int (TCustomQzParser::*)();

  TCustomQzParser();
  ~TCustomQzParser() override;

  // --- Configuration ---------------------------------------------------------------
  // Fills the handler tables and the keyword list for Pascal.
  void SetPascalSyntax();
  // Later registrations overwrite earlier ones where the sets overlap.
  void RegisterHandler(const CharSet& chars, std::initializer_list<int> states,
                       TokenHandler handler);
  // The keyword source list; setting it rebuilds the lookup.
  void SetKeywords(std::vector<std::string> keywords);
  const std::vector<std::string>& Keywords() const { return FKeywordSource; }
  // The trimmed, non-empty keywords, sorted case-insensitively, without duplicates; a
  // keyword index is a position in this list.
  const std::vector<std::string>& SortedKeywords() const { return FSortedKeywords; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  // Index of the keyword in the sorted list, or -1.
  int FindKeyword(std::string_view text) const;
  // The keyword bucket (0..255) of a text.
  static unsigned KeywordHash(std::string_view text);

  // --- Scanning --------------------------------------------------------------------
  // Starts a zero-terminated text that the caller keeps alive; the lexer state, line
  // counter and conditional state are left as they are.
  void SetSource(const char* text);
  // Scans one token, comments included.
  virtual int ScanToken();
  // Scans past comments.
  int ReadToken();
  // The characters of the current token (descendants give string values instead).
  virtual std::string TokenText() const;
  std::string_view RawTokenText() const { return {FTokenStart, size_t(FCursor - FTokenStart)}; }
  // Pushes the current state; returns the item's index.
  int SavePosition();
  // Pops and restores items until one that is not an include marker has been restored.
  void RestorePosition();
  // The text of the next token, without moving.
  std::string PeekText();
  size_t SavedPositionCount() const { return FTokens.size(); }

  // --- Plain look-ahead ------------------------------------------------------------
  // Where the scanner stands and what it scanned last. A scan that changed nothing but
  // these is taken back, or taken again, by moving to where it started or ended.
  struct ScanPlace {
    const char* Text;
    const char* Cursor;
    const char* TokenStart;
    const char* LineStart;
    int LineNumber;
    int LexerState;
    int TokenKind;
    int KeywordIndex;
    bool Unterminated;
    bool operator==(const ScanPlace&) const = default;
  };
  ScanPlace Place() const;
  void MoveTo(const ScanPlace& place);
  // A scan from here would start where place was taken.
  bool IsAt(const ScanPlace& place) const {
    return FCursor == place.Cursor && FText == place.Text && FLineStart == place.LineStart &&
           LineNumber == place.LineNumber && FLexerState == place.LexerState;
  }
  // While on, a scan that would act on a directive or leave an include file stops there
  // with tokStateChange instead: up to that point it changed only the place.
  void SetPlainLookAhead(bool on) { FPlainLookAhead = on; }

  // --- The current token -----------------------------------------------------------
  int TokenKind() const { return FTokenKind; }
  // The keyword's index in SortedKeywords; -1 unless the token is a keyword.
  int KeywordIndex() const { return FKeywordIndex; }
  int LexerState() const { return FLexerState; }
  bool Unterminated() const { return FUnterminated; }
  bool IsKeyword(int index) const { return FTokenKind == tokKeyword && FKeywordIndex == index; }
  bool IsSymbol(char c) const { return FTokenKind == tokSymbol && *FTokenStart == c; }
  bool IsEndOfText() const { return FTokenKind == tokEndOfText; }
  const char* TokenStart() const { return FTokenStart; }
  const char* Cursor() const { return FCursor; }
  const char* LineStart() const { return FLineStart; }
  // 0-based columns: of the current token's start, and of the cursor (just after it).
  int TokenColumn() const { return int(FTokenStart - FLineStart); }
  int CursorColumn() const { return int(FCursor - FLineStart); }

  // Raises the tokenizer's error at the current token's start (see parser_error.h).
  [[noreturn]] void RaiseError(std::string_view message,
                               std::initializer_list<MessageArg> args = {}) const;

 protected:
  // The save stack's item class; TQzIncludeParser's items carry more.
  virtual std::unique_ptr<TTokenData> NewTokenData() const;
  // Copies the scanner state to and from an item; descendants add their own fields.
  virtual void StoreState(TTokenData& item) const;
  virtual void LoadState(const TTokenData& item);
  // Restores a popped item.
  virtual void RestoreItem(TTokenData& item) { LoadState(item); }
  TTokenData& TopItem() { return *FTokens.back(); }
  // Pops the top item and restores it; returns its include-marker flag.
  uint8_t PopAndRestore();

  // Moves the cursor to the wanted character or to the first character below 32 other
  // than tab; tells whether the wanted one was found.
  bool ScanTo(char wanted);
  void SkipToLineEnd();
  // The brace comment body, from '{' or a continuation line.
  int ScanBraceComment(int closedState, int openState);

  const char* FText;  // start of the current buffer
  const char* FCursor;
  const char* FTokenStart;
  const char* FLineStart;
  int FTokenKind = tokNone;
  int FKeywordIndex = -1;
  int FLexerState = stNormal;
  bool FUnterminated = false;
  bool FPlainLookAhead = false;
  std::vector<std::unique_ptr<TTokenData>> FTokens;

 private:
  using HandlerTable = std::array<TokenHandler, 256>;

  void RebuildKeywords();
  int ScanParenBody(int closedState, int openState);
  bool AtAsmEnd(const char* p) const;

  // The Pascal handlers (pascal_syntax.cpp).
  int HandleSymbol();
  int HandleLineBreak();
  int HandleString();
  int HandleBraceComment();
  int HandleIdentifier();
  int HandleHexNumber();
  int HandleNumber();
  int HandleSlash();
  int HandleParen();
  int HandleParenContinuation();
  int HandleAsmText();
  int HandleAsmSlash();
  int HandleAsmBrace();
  int HandleAsmParen();
  int HandleAsmParenContinuation();

  std::vector<std::unique_ptr<HandlerTable>> FHandlers;  // by lexer state, made on first use
  std::vector<std::unique_ptr<TTokenData>> FSpareItems;  // popped items, reused
  std::vector<std::string> FKeywordSource;
  std::vector<std::string> FSortedKeywords;
  // Each bucket holds indexes into FSortedKeywords, in sorted order.
  std::array<std::vector<int>, 256> FBuckets;
  int FAsmKeyword = -1;
  bool FCaseSensitive = false;
};

}  // namespace compiler
