/*
 * Builds message text from a pattern and typed arguments, and raises tokenizer errors whose text
 * carries the token's position. The raising function formats the position first and the caller's
 * arguments afterwards, both through the same formatter.
 */
#include "script_compiler/parser_error.h"

#include "platform/rtl/exceptions.h"

namespace compiler {

std::string formatMessage(std::string_view pattern, std::initializer_list<MessageArg> args) {
  std::string result;
  result.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A lone % at the very end has no specifier after it and is kept as text.
    if (c != '%' || i + 1 == pattern.size()) {
      result += c;
      continue;
    }
    char spec = pattern[++i];
    bool wantsText = spec == 's' || spec == 'S';
    bool wantsNumber = spec == 'd' || spec == 'D';
    if (spec == '%') {
      result += '%';
    } else if ((wantsText || wantsNumber) && next != args.end() && next->isText == wantsText) {
      // Arguments are used up in order and must match the specifier's kind; surplus ones are
      // ignored.
      result += wantsText ? std::string(next->text) : std::to_string(next->number);
      ++next;
    } else {
      // The patterns are this program's own; a mismatch is the platform's format error.
      throw rtl::EConvertError(formatMessage(rtl::messageText(rtl::Msg::SInvalidFormat),
                                             {std::string_view(pattern)}));
    }
  }
  return result;
}

void raiseParserError(std::string_view message, int line, int column,
                      std::initializer_list<MessageArg> args) {
  std::string text(message);
  text += formatMessage(kTokenizerPosition, {line, column});
  throw rtl::Exception(args.size() == 0 ? text : formatMessage(text, args));
}

}  // namespace compiler
