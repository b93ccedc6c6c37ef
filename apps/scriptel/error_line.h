// The first line of every error report, in the form editors and build tools jump to:
// FILE:LINE:COL: error: MESSAGE, with the 1-based line and the column where the offending
// token starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scriptel {

// A position as the engine records it: 0-based, the column just after the last token read.
struct EnginePosition {
  int32_t line = 0;
  int32_t column = 0;
};

// The 1-based column where the token that ends at the position starts, found by scanning
// the source as the compiler does; column + 1 when no token ends there (or no source).
int32_t tokenStartColumn(std::string_view source, EnginePosition position);

// FILE:LINE:COL: error: MESSAGE; the message on one line (its line breaks become ": ").
std::string errorLine(std::string_view file, int32_t line, int32_t column, std::string_view message);
// FILE: error: MESSAGE, for an error that has no position.
std::string errorLine(std::string_view file, std::string_view message);

// The error line of the tokenizer's own error text, "MESSAGE at Line:L, Char:C. " (1-based,
// the token's start); nullopt for any other text.
std::optional<std::string> tokenizerErrorLine(std::string_view file, std::string_view text);
// The error line of an unhandled compile or run-time error's text, "Syntax error at Line: L
// Char: C" CR LF "MESSAGE" (0-based, after the token); nullopt for any other text.
std::optional<std::string> syntaxErrorLine(std::string_view file, std::string_view source, std::string_view text);

// The note for a source read in the legacy code page.
std::string recodedNote(std::string_view fileName, std::string_view codePage);

}  // namespace scriptel
