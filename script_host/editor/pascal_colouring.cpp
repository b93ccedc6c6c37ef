#include "script_host/editor/pascal_colouring.h"

#include <string>

#include "script_compiler/pascal_syntax.h"
#include "script_compiler/qz_parser.h"

namespace script_host {

using namespace compiler;

// The tokenizer with the Pascal configuration and no directives, started on one line in a
// given lexer state.
class LineScanner : public TCustomQzParser {
 public:
  LineScanner() { SetPascalSyntax(); }

  void startLine(std::string_view line, int state) {
    // The scan stops at the zero byte, so the line is kept with one after it.
    FLine.assign(line);
    FText = FCursor = FLineStart = FTokenStart = FLine.c_str();
    FTokenKind = tokNone;
    FLexerState = state;
  }
  const char* lineText() const { return FLine.c_str(); }

 private:
  std::string FLine;
};

namespace {

bool knownState(int32_t state) {
  switch (state) {
    case stNormal: case stBraceComment: case stParenComment: case stAsm:
    case stAsmBraceComment: case stAsmParenComment:
      return true;
    default:
      return false;
  }
}

// read and write are keywords to the tokenizer but names to the compiler (Read, Write).
bool colouredAsKeyword(const LineScanner& scanner) {
  return !scanner.IsKeyword(kwRead) && !scanner.IsKeyword(kwWrite);
}

}  // namespace

PascalColouring::PascalColouring() : FScanner(std::make_unique<LineScanner>()) {}
PascalColouring::~PascalColouring() = default;

LineColouring PascalColouring::colourLine(std::string_view line, int32_t stateBefore) {
  LineScanner& scanner = *FScanner;
  scanner.startLine(line, knownState(stateBefore) ? stateBefore : stNormal);
  LineColouring result;
  for (int kind = scanner.ScanToken(); kind != tokEndOfText; kind = scanner.ScanToken()) {
    SyntaxKind colour;
    switch (kind) {
      case tokKeyword:
        if (!colouredAsKeyword(scanner)) continue;
        colour = SyntaxKind::Keyword;
        break;
      case tokComment: colour = SyntaxKind::Comment; break;
      case tokString: colour = SyntaxKind::String; break;
      case tokInteger: case tokReal: colour = SyntaxKind::Number; break;
      default: continue;
    }
    auto start = static_cast<int32_t>(scanner.TokenStart() - scanner.lineText());
    auto length = static_cast<int32_t>(scanner.Cursor() - scanner.TokenStart());
    if (length > 0) result.Spans.push_back({start, length, colour});
  }
  // A line comment inside assembler ends with its line.
  result.StateAfter = scanner.LexerState() == stAsmLineComment ? stAsm : scanner.LexerState();
  return result;
}

}  // namespace script_host
