/*
 * Drives a table-based tokenizer over zero-terminated text. The current lexer state and the next
 * character select a handler, which moves the cursor and names the token kind; the text between
 * token start and cursor is then the token. Comments that span lines are kept going through the
 * lexer state, one token per line. Saved positions form a stack, so a caller can read ahead and
 * return. Handlers and keywords must be set up before scanning, as a character without a handler
 * is skipped.
 */
#include "script_compiler/qz_parser.h"

#include <algorithm>

#include "script_compiler/text_compare.h"
#include "script_compiler/tokenizer_messages.h"

namespace compiler {

namespace {
// The cursor of a tokenizer that has no text yet.
const char kEmptyText[] = "";
}  // namespace

TCustomQzParser::TCustomQzParser()
    : FText(kEmptyText), FCursor(kEmptyText), FTokenStart(kEmptyText), FLineStart(kEmptyText) {}

TCustomQzParser::~TCustomQzParser() = default;

// Tables are created per state on first use. A later call overwrites the entries of an earlier
// one, which lets callers register a broad set and then its exceptions.
void TCustomQzParser::RegisterHandler(const CharSet& chars, std::initializer_list<int> states,
                                      TokenHandler handler) {
  for (int state : states) {
    if (size_t(state) >= FHandlers.size()) FHandlers.resize(size_t(state) + 1);
    auto& table = FHandlers[size_t(state)];
    if (!table) table = std::make_unique<HandlerTable>();  // value-initialised: no handlers
    for (size_t c = 0; c < 256; ++c)
      if (chars[c]) (*table)[c] = handler;
  }
}

void TCustomQzParser::SetKeywords(std::vector<std::string> keywords) {
  FKeywordSource = std::move(keywords);
  RebuildKeywords();
  NotifyChanged();
}

void TCustomQzParser::SetCaseSensitive(bool value) {
  // Neither the sorted list nor the buckets depend on this setting, so nothing is rebuilt;
  // FindKeyword applies it.
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  NotifyChanged();
}

void TCustomQzParser::RebuildKeywords() {
  FSortedKeywords.clear();
  for (const std::string& keyword : FKeywordSource) {
    std::string_view trimmed = trimBlanks(keyword);
    if (!trimmed.empty()) FSortedKeywords.emplace_back(trimmed);
  }
  // The stable sort keeps equal keywords in the order given, so the first spelling survives the
  // removal of duplicates.
  std::stable_sort(FSortedKeywords.begin(), FSortedKeywords.end(), lessIgnoringCase);
  auto duplicates = std::unique(FSortedKeywords.begin(), FSortedKeywords.end(), sameIgnoringCase);
  FSortedKeywords.erase(duplicates, FSortedKeywords.end());
  for (auto& bucket : FBuckets) bucket.clear();
  for (size_t i = 0; i < FSortedKeywords.size(); ++i)
    FBuckets[KeywordHash(FSortedKeywords[i])].push_back(int(i));
  FAsmKeyword = -1;
  auto asmKeyword = std::find_if(FSortedKeywords.begin(), FSortedKeywords.end(),
                                 [](const std::string& k) { return sameIgnoringCase(k, "asm"); });
  if (asmKeyword != FSortedKeywords.end()) FAsmKeyword = int(asmKeyword - FSortedKeywords.begin());
}

// Letters are folded to upper case so that every casing lands in the same bucket. For "as": 1 xor
// 65 is 64, doubled 128; 128 xor 83 is 211, doubled 422; halved again, the bucket is 211. An empty
// text wraps to bucket 255.
unsigned TCustomQzParser::KeywordHash(std::string_view text) {
  uint32_t h = uint32_t(text.size()) - 1;
  for (char ch : text) {
    uint32_t c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c -= 32;
    h = (h ^ c) * 2;
  }
  return (h >> 1) & 255;
}

int TCustomQzParser::FindKeyword(std::string_view text) const {
  // Keywords differ ignoring case, so at most one in the bucket matches.
  for (int index : FBuckets[KeywordHash(text)]) {
    const std::string& keyword = FSortedKeywords[size_t(index)];
    if (!sameIgnoringCase(keyword, text)) continue;
    // With case sensitivity on, "Begin" does not match a listed "begin" and is an ordinary
    // identifier.
    return FCaseSensitive && keyword != text ? -1 : index;
  }
  return -1;
}

// Only the pointer is kept, so the text must outlive its use here. Passing the same pointer again
// changes nothing, not even the cursor. The line number and lexer state carry over to a new text.
void TCustomQzParser::SetSource(const char* text) {
  if (!text) text = kEmptyText;
  if (text == FText) return;
  FText = FCursor = FLineStart = FTokenStart = text;
  FTokenKind = tokNone;
}

int TCustomQzParser::ScanToken() {
  FKeywordIndex = -1;
  for (;;) {
    // Set anew in each round, so skipped characters do not become part of the token.
    FTokenStart = FCursor;
    auto c = static_cast<unsigned char>(*FCursor);
    // The cursor stays on the 0, so further calls keep reporting the end of the text.
    if (c == 0) return FTokenKind = tokEndOfText;
    TokenHandler handler = nullptr;
    if (size_t(FLexerState) < FHandlers.size() && FHandlers[size_t(FLexerState)])
      handler = (*FHandlers[size_t(FLexerState)])[c];
    if (!handler) {
      ++FCursor;
      continue;
    }
    // A handler that returns tokNone must have moved the cursor, or this loop would not end.
    int kind = (this->*handler)();
    if (kind != tokNone) return FTokenKind = kind;
  }
}

int TCustomQzParser::ReadToken() {
  int kind;
  do kind = ScanToken();
  while (kind == tokComment);
  return kind;
}

std::string TCustomQzParser::TokenText() const { return std::string(RawTokenText()); }

std::unique_ptr<TTokenData> TCustomQzParser::NewTokenData() const {
  return std::make_unique<TTokenData>();
}

void TCustomQzParser::StoreState(TTokenData& item) const {
  item.TokenKind = FTokenKind;
  item.LexerState = FLexerState;
  item.LineNumber = LineNumber;
  // Both offsets count from the line start, and LoadState adds them back to the stored line start.
  item.CursorOffset = FCursor - FLineStart;
  item.TokenStartOffset = FTokenStart - FLineStart;
  item.KeywordIndex = FKeywordIndex;
  item.LineStart = FLineStart;
  item.Text = FText;
  item.IncludeMarker = 0;
}

void TCustomQzParser::LoadState(const TTokenData& item) {
  FTokenKind = item.TokenKind;
  FLexerState = item.LexerState;
  LineNumber = item.LineNumber;
  FLineStart = item.LineStart;
  FText = item.Text;
  FCursor = item.LineStart + item.CursorOffset;
  FTokenStart = item.LineStart + item.TokenStartOffset;
  FKeywordIndex = item.KeywordIndex;
}

int TCustomQzParser::SavePosition() {
  std::unique_ptr<TTokenData> item;
  // Items freed by PopAndRestore are reused, so repeated look-ahead need not allocate.
  if (FSpareItems.empty()) {
    item = NewTokenData();
  } else {
    item = std::move(FSpareItems.back());
    FSpareItems.pop_back();
  }
  StoreState(*item);
  FTokens.push_back(std::move(item));
  return int(FTokens.size()) - 1;
}

// The list must not be empty; RestorePosition checks that before each call.
uint8_t TCustomQzParser::PopAndRestore() {
  std::unique_ptr<TTokenData> item = std::move(FTokens.back());
  FTokens.pop_back();
  RestoreItem(*item);
  uint8_t marker = item->IncludeMarker;
  FSpareItems.push_back(std::move(item));
  return marker;
}

void TCustomQzParser::RestorePosition() {
  // A nonzero marker means the item is not the end of the restore, so popping goes on until one
  // with marker 0 has been loaded.
  do {
    if (FTokens.empty()) RaiseError(kTokenListEmpty);
  } while (PopAndRestore() != 0);
}

std::string TCustomQzParser::PeekText() {
  SavePosition();
  ReadToken();
  // Copied before the restore, which makes the earlier token current again.
  std::string text = TokenText();
  RestorePosition();
  return text;
}

TCustomQzParser::ScanPlace TCustomQzParser::Place() const {
  // The values follow the member order of ScanPlace. Unlike a saved position, this snapshot leaves
  // the token stack alone and includes the unterminated flag.
  return {FText,      FCursor,     FTokenStart,   FLineStart,   LineNumber,
          FLexerState, FTokenKind, FKeywordIndex, FUnterminated};
}

void TCustomQzParser::MoveTo(const ScanPlace& place) {
  FText = place.Text;
  FCursor = place.Cursor;
  FTokenStart = place.TokenStart;
  FLineStart = place.LineStart;
  LineNumber = place.LineNumber;
  FLexerState = place.LexerState;
  FTokenKind = place.TokenKind;
  FKeywordIndex = place.KeywordIndex;
  FUnterminated = place.Unterminated;
}

void TCustomQzParser::RaiseError(std::string_view message,
                                 std::initializer_list<MessageArg> args) const {
  // The stored line and column count from 0, the message from 1.
  raiseParserError(message, LineNumber + 1, TokenColumn() + 1, args);
}

// Leaves the cursor on the wanted character, not past it. Any control character except tab stops
// the search, including the final 0, so it never runs beyond the current line.
bool TCustomQzParser::ScanTo(char wanted) {
  const char* p = FCursor;
  while (*p != wanted && (static_cast<unsigned char>(*p) >= 32 || *p == '\t')) ++p;
  FCursor = p;
  return *p == wanted;
}

void TCustomQzParser::SkipToLineEnd() {
  const char* p = FCursor;
  while (static_cast<unsigned char>(*p) >= 32 || *p == '\t') ++p;
  FCursor = p;
}

// Handles one line's share of a comment. A comment opened on one line and closed on the next gives
// two tokens: the first leaves openState behind, the line break is counted in between, and the
// second returns to closedState.
int TCustomQzParser::ScanBraceComment(int closedState, int openState) {
  if (FLexerState == closedState) ++FCursor;  // the '{'; a continuation line has none
  if (ScanTo('}')) {
    ++FCursor;
    FLexerState = closedState;
  } else {
    FLexerState = openState;
  }
  return tokComment;
}

// The cursor must already be past the opening "(*". In "**)" the first star is followed by another
// star, so the search resumes there and the second one closes the comment.
int TCustomQzParser::ScanParenBody(int closedState, int openState) {
  for (;;) {
    if (!ScanTo('*')) {
      FLexerState = openState;
      return tokComment;
    }
    ++FCursor;
    if (*FCursor == ')') {
      ++FCursor;
      FLexerState = closedState;
      return tokComment;
    }
  }
}

}  // namespace compiler
