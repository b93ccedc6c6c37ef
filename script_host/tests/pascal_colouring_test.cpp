// The editor's colouring of lines, as the tokenizer sees them, with the state a line leaves
// for the next.
#include "script_host/editor/pascal_colouring.h"

#include <gtest/gtest.h>

#include <string>

namespace script_host {
namespace {

// "K:begin C:{ x }" for the spans of a line: each span's kind and its text.
std::string shown(std::string_view line, const LineColouring& colouring) {
  std::string out;
  for (const SyntaxSpan& span : colouring.Spans) {
    static constexpr char kinds[] = {'K', 'C', 'S', 'N'};
    if (!out.empty()) out += ' ';
    out += kinds[static_cast<int>(span.Kind)];
    out += ':';
    out += line.substr(size_t(span.Start), size_t(span.Length));
  }
  return out;
}

struct LineCase {
  const char* line;
  int32_t stateBefore;
  const char* spans;
  int32_t stateAfter;
};

TEST(PascalColouring, ColoursKeywordsCommentsStringsAndNumbersOfALine) {
  const LineCase cases[] = {
      {"Program MyProg;", 0, "K:Program", 0},
      {"BEGIN x := y End.", 0, "K:BEGIN K:End", 0},
      {"s := 'it''s' + #13#10'x' + #$41;", 0, "S:'it''s' S:#13#10'x' S:#$41", 0},
      {"n := $FF + 1.5e-3 + 1e5 + 10;", 0, "N:$FF N:1.5e-3 N:1e5 N:10", 0},
      {"for i := 1..10 do", 0, "K:for N:1 N:10 K:do", 0},
      // Read and Write are routines to the compiler, not keywords.
      {"Write(x); Read(y); Writeln(z);", 0, "", 0},
      {"s := 'abc", 0, "S:'abc", 0},
      {"x := 1; // note begin", 0, "N:1 C:// note begin", 0},
      {"{$I other.pas} if", 0, "C:{$I other.pas} K:if", 0},
      {"a := b / c (d)", 0, "", 0},
      {"s := 'привет'; { ü } 7", 0, "S:'привет' C:{ ü } N:7", 0},
      // Comments that go on to the next line, and their ends.
      {"x { open", 0, "C:{ open", 1},
      {"  still open", 1, "C:still open", 1},
      {"", 1, "", 1},
      {"  closed } begin", 1, "C:closed } K:begin", 0},
      {"(* one", 0, "C:(* one", 2},
      {"two *) end", 2, "C:two *) K:end", 0},
      {"{ not (* mixed *)", 0, "C:{ not (* mixed *)", 1},
      // Assembler text is not coloured; a comment inside it ends with its line.
      {"asm mov eax, 1 end;", 0, "K:asm K:end", 0},
      {"asm", 0, "K:asm", 4},
      {"mov eax, 1 // note", 4, "C:// note", 4},
      {"{ inside asm", 4, "C:{ inside asm", 5},
      {"} end", 5, "C:} K:end", 0},
      // A state the tokenizer has no use for starts the line as normal text.
      {"begin", 3, "K:begin", 0},
      {"begin", -1, "K:begin", 0},
  };
  PascalColouring colouring;
  for (const LineCase& c : cases) {
    LineColouring result = colouring.colourLine(c.line, c.stateBefore);
    EXPECT_EQ(shown(c.line, result), c.spans) << c.line << " from state " << c.stateBefore;
    EXPECT_EQ(result.StateAfter, c.stateAfter) << c.line << " from state " << c.stateBefore;
  }
}

TEST(PascalColouring, AZeroByteEndsWhatIsColoured) {
  PascalColouring colouring;
  std::string line("begin", 5);
  line += '\0';
  line += "end";
  EXPECT_EQ(shown(line, colouring.colourLine(line, 0)), "K:begin");
}

}  // namespace
}  // namespace script_host
