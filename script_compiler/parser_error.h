// The tokenizer's own errors: a plain exception whose text ends with the 1-based position.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace compiler {

// One argument of a message pattern: a number for %d, a text for %s.
struct MessageArg {
  MessageArg(int64_t number) : isText(false), number(number) {}
  MessageArg(int number) : isText(false), number(number) {}
  MessageArg(std::string_view text) : isText(true), text(text) {}
  MessageArg(const char* text) : isText(true), text(text) {}
  MessageArg(const std::string& text) : isText(true), text(text) {}

  bool isText;
  int64_t number = 0;
  std::string_view text;
};

// Fills %s/%S (texts), %d/%D (numbers) and %% of a message pattern in one pass, so an
// argument that itself holds '%' is taken as it stands.
std::string formatMessage(std::string_view pattern, std::initializer_list<MessageArg> args);

// What the tokenizer appends to its messages: the 1-based line and column of the token.
inline constexpr std::string_view kTokenizerPosition = " at Line:%d, Char:%d. ";

// Raises rtl::Exception with message + " at Line:%d, Char:%d. " (line and column are
// 1-based); the arguments, when there are any, are then applied to the whole text, so a
// message without arguments may hold any text.
[[noreturn]] void raiseParserError(std::string_view message, int line, int column,
                                   std::initializer_list<MessageArg> args = {});

}  // namespace compiler
