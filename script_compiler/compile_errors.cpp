// The two ways a compile error leaves the compiler: the runner's report, or the tokenizer's.
#include "script_compiler/compile_errors.h"

#include "platform/automation/bstr.h"
#include "platform/rtl/exceptions.h"
#include "script_compiler/hal_compiler.h"
#include "script_vm/vm_errors.h"

namespace compiler {

// Does not return: it ends in EAbort when the runner has set handled, and in ECompilerError
// otherwise. Without a parser the position is 0, 0.
void THalCompiler::ReportError(std::string_view message) {
  const int32_t line = FParser ? FParser->LineNumber : 0;
  const int32_t col = FParser ? FParser->CursorColumn() : 0;
  // Stays false when there is no runner, so the error then leaves as ECompilerError.
  bool handled = false;
  if (FRunner) {
    automation::ExcepInfoHolder record;
    record.info.bstrDescription = automation::bstrFromUtf8(message);
    // The last entry of the stack is the innermost include file; null stands for the script's own
    // text.
    const TIncludeBuffer* include = FParser && !FParser->IncludeStack().empty() ? FParser->IncludeStack().back() : nullptr;
    FRunner->handleError(record.info, col, line, include, handled);
  }
  if (handled) throw rtl::EAbort(std::string(rtl::messageText(rtl::Msg::SOperationAborted)));
  throw script_vm::ECompilerError(script_vm::syntaxErrorText(line, col, message));
}

void THalCompiler::ReportError(std::string_view pattern, std::initializer_list<MessageArg> args) {
  ReportError(formatMessage(pattern, args));
}

void THalCompiler::ExpectedError(std::string_view what) { ReportError(kExpected, {what}); }

void THalCompiler::FoundError(std::string_view what, std::string_view found) {
  ReportError(kExpectedButFound, {what, found});
}

// Leaves the report to the parser and does not go through FRunner here, so FParser must be set.
void THalCompiler::TokenizerError(std::string_view message, std::initializer_list<MessageArg> args) {
  FParser->RaiseError(message, args);
}

}  // namespace compiler
