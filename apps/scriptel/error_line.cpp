/*
 * Builds the one-line error texts the commands print and recovers positions from the engine's own
 * messages. The two parsing functions match a text against the engine's message patterns, take out
 * line and column, and pass them to errorLine. Positions come in two conventions: the tokenizer's
 * are ready to print, while the syntax error's are 0-based and mark the token's end, so
 * tokenStartColumn rescans the source to find its start.
 */
#include "apps/scriptel/error_line.h"

#include <charconv>
#include <exception>
#include <vector>

#include "script_compiler/module_parser.h"
#include "script_compiler/parser_error.h"
#include "script_vm/vm_errors.h"

namespace scriptel {
namespace {

// The message with its line breaks (CR LF, CR or LF) turned into ": ".
std::string oneLine(std::string_view message) {
  std::string text;
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c != '\r' && c != '\n') {
      text += c;
      continue;
    }
    if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
    // A run of breaks gives one separator: "a", CR LF, CR LF, "b" becomes "a: b". A break at the
    // very start, or a single one at the very end, adds nothing.
    if (!text.empty() && !text.ends_with(": ") && i + 1 < message.size()) text += ": ";
  }
  return text;
}

// Matches text against a message pattern whose %d are numbers and whose %s, last, is the
// rest; the numbers and the rest come back.
bool matchPattern(std::string_view text, std::string_view pattern, std::vector<int32_t>& numbers,
                  std::string_view& rest) {
  numbers.clear();
  rest = {};
  while (!pattern.empty()) {
    if (pattern.starts_with("%d")) {
      int32_t value = 0;
      // Accepts a minus sign but no leading space or plus, and a number too large for 32 bits
      // makes the match fail.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error != std::errc()) return false;
      numbers.push_back(value);
      text.remove_prefix(size_t(end - text.data()));
      pattern.remove_prefix(2);
    } else if (pattern == "%s") {
      rest = text;
      return true;
    } else {
      if (text.empty() || text.front() != pattern.front()) return false;
      text.remove_prefix(1);
      pattern.remove_prefix(1);
    }
  }
  // A pattern without %s must use up the whole text, so trailing characters make the match fail.
  return text.empty();
}

}  // namespace

int32_t tokenStartColumn(std::string_view source, EnginePosition position) {
  const int32_t fallback = position.column + 1;
  if (source.empty()) return fallback;
  const std::string text(source);  // the scanner needs the terminating 0
  try {
    compiler::TModuleParser scanner;
    scanner.SetSource(text.c_str());
    for (;;) {
      const int kind = scanner.ReadToken();
      // Once the scan is past the wanted line, no later token can end there, so it stops early.
      if (kind == compiler::tokEndOfText || scanner.LineNumber > position.line) return fallback;
      // The cursor stands just after the token: for a token in 0-based columns 4 to 6, position 7
      // matches and the result is 5.
      if (scanner.LineNumber == position.line && scanner.CursorColumn() == position.column)
        return scanner.TokenColumn() + 1;
    }
  } catch (const std::exception&) {
    return fallback;  // the scanner's own errors; the compiler has reported them already
  }
}

std::string errorLine(std::string_view file, int32_t line, int32_t column, std::string_view message) {
  return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " +
         oneLine(message);
}

std::string errorLine(std::string_view file, std::string_view message) {
  return std::string(file) + ": error: " + oneLine(message);
}

std::string recodedNote(std::string_view fileName, std::string_view codePage) {
  return "scriptel: note: " + std::string(fileName) + " is not valid UTF-8; read as " + std::string(codePage) +
         " (SCRIPTEL_SOURCE_CODEPAGE)";
}

std::optional<std::string> tokenizerErrorLine(std::string_view file, std::string_view text) {
  // The fixed words before the pattern's first number. Searching for their last occurrence keeps a
  // message that contains the same words whole.
  const std::string_view lead = compiler::kTokenizerPosition.substr(0, compiler::kTokenizerPosition.find('%'));
  const size_t at = text.rfind(lead);
  std::vector<int32_t> numbers;
  std::string_view rest;
  if (at == std::string_view::npos || !matchPattern(text.substr(at), compiler::kTokenizerPosition, numbers, rest))
    return std::nullopt;
  // Both numbers are 1-based and name the token's start already, so they are used as they are; the
  // message is all that stands before the position.
  return errorLine(file, numbers[0], numbers[1], text.substr(0, at));
}

std::optional<std::string> syntaxErrorLine(std::string_view file, std::string_view source, std::string_view text) {
  std::vector<int32_t> numbers;
  std::string_view message;
  if (!matchPattern(text, script_vm::kSyntaxError, numbers, message)) return std::nullopt;
  // The line goes to tokenStartColumn 0-based, as the engine counts, and is raised by one just for
  // display.
  return errorLine(file, numbers[0] + 1, tokenStartColumn(source, {numbers[0], numbers[1]}), message);
}

}  // namespace scriptel
