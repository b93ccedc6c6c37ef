// Formatting and raising of the machine's errors.
#include "script_vm/vm_errors.h"

#include "platform/rtl/format.h"

namespace script_vm {

std::string syntaxErrorText(int line, int column, std::string_view message) {
  const rtl::FormatArg args[] = {rtl::FormatArg::integer(line), rtl::FormatArg::integer(column),
                                 rtl::FormatArg::ansiString(message)};
  return rtl::format(kSyntaxError, args);
}

// Throws the base class, so a handler for ECompilerError does not catch it.
void raisePlain(std::string_view message) { throw rtl::Exception(std::string(message)); }

void raiseStackEmpty() { raisePlain(kStackIsEmpty); }

void raiseStackOverflow() {
  throw rtl::EStackOverflow(std::string(rtl::messageText(rtl::Msg::SStackOverflow)));
}

}  // namespace script_vm
