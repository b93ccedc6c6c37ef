// Formatting and raising of the machine's errors.
#include "script_vm/vm_errors.h"

namespace script_vm {

std::string syntaxErrorText(int line, int column, std::string_view message) {
  std::string text = "Syntax error at Line: " + std::to_string(line) +
                     "  Char: " + std::to_string(column) + "\r\n";
  text += message;
  return text;
}

void raisePlain(std::string_view message) { throw rtl::Exception(std::string(message)); }

void raiseStackEmpty() { raisePlain(kStackIsEmpty); }

void raiseStackOverflow() {
  throw rtl::EStackOverflow(std::string(rtl::messageText(rtl::Msg::SStackOverflow)));
}

}  // namespace script_vm
