// The editor's syntax colouring: what the compiler's own tokenizer makes of one line, as the
// spans to colour and the lexer state the next line starts in.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace script_host {

enum class SyntaxKind : uint8_t { Keyword, Comment, String, Number };

// In bytes of the line's text.
struct SyntaxSpan {
  int32_t Start = 0;
  int32_t Length = 0;
  SyntaxKind Kind = SyntaxKind::Keyword;
  friend bool operator==(const SyntaxSpan&, const SyntaxSpan&) = default;
};

struct LineColouring {
  std::vector<SyntaxSpan> Spans;  // in order, not overlapping
  int32_t StateAfter = 0;         // the lexer state the next line starts in
};

class LineScanner;

// Keeps one configured tokenizer for every line it colours.
class PascalColouring {
 public:
  PascalColouring();
  ~PascalColouring();
  PascalColouring(const PascalColouring&) = delete;
  PascalColouring& operator=(const PascalColouring&) = delete;

  // Colours a line without its line break, which begins in stateBefore (0 for the first
  // line, else the StateAfter of the line before; a state the tokenizer does not know is 0).
  LineColouring colourLine(std::string_view line, int32_t stateBefore);

 private:
  std::unique_ptr<LineScanner> FScanner;
};

}  // namespace script_host
