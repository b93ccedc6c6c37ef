// Read, Readln, Write and Writeln: values as text, from or to the text state of a file
// object given first, else the script's standard input or output.
#include <cstdio>
#include <string>

#include "platform/automation/variant_ops.h"
#include "script_component/builtins.h"
#include "script_component/builtins_console.h"
#include "script_component/builtins_io_error.h"
#include "script_component/builtins_text_file.h"
#include "script_component/file_variant.h"

namespace script_component {

using namespace automation;

namespace {

// Where a list routine's text goes or comes from, and the natural index of its first value.
struct TextChannel {
  ComPtr<IFileVariant> file;    // keeps the file object alive during the call
  std::FILE* stream = nullptr;  // nil: nothing to do (an untyped-mode file, or only a file)
  int32_t first = 0;
  bool console = false;
};

TextChannel channelOf(int32_t argCount, Variant* args, bool output) {
  TextChannel c;
  if (argCount > 0) c.file = fileObjectOf(args[argCount - 1]);
  if (!c.file) {
    c.stream = output ? scriptOutput() : scriptInput();
    c.console = true;
    return c;
  }
  c.first = 1;
  if (argCount > 1 && c.file->GetIsText()) c.stream = output ? c.file->TextFile().output() : c.file->TextFile().input();
  return c;
}

// Stores text into a variable passed by reference; other arguments are left alone.
void store(Variant& argument, const std::string& text, bool emptyIsNull) {
  if (argument.vt != varValueRef) return;
  Variant& variable = variantDeref(argument);
  if (variable.vt == varValueRef) return;  // a nil or cyclic reference has no variable
  Variant value = emptyIsNull && text.empty() ? Variant::null() : Variant::fromString(text);
  variantClear(variable);
  variable = value;
}

template <bool SkipLines>
Variant readValues(int32_t argCount, Variant* args) {
  TextChannel c = channelOf(argCount, args, false);
  if (!c.stream) return Variant::empty();
  if (SkipLines && argCount == 0) textio::skipLine(c.stream);
  for (int32_t i = c.first; i < argCount; ++i) {
    std::string text = textio::readToLineEnd(c.stream);
    if (SkipLines) textio::skipLine(c.stream);
    store(args[argCount - 1 - i], text, SkipLines);
  }
  return Variant::empty();
}

template <bool LineEnd>
Variant writeValues(int32_t argCount, Variant* args) {
  TextChannel c = channelOf(argCount, args, true);
  if (!c.stream) return Variant::empty();
  for (int32_t i = c.first; i < argCount; ++i)
    textio::write(c.stream, varToAnsiString(variantDeref(args[argCount - 1 - i])).view());
  if (LineEnd) textio::write(c.stream, "\n");
  // Console output goes out at once, so it keeps its order with error reports on stderr.
  if (c.console) checkInOut(std::fflush(c.stream) == 0);
  return Variant::empty();
}

}  // namespace

void registerTextIoRoutines(const vcl::TClass& runnerClass) {
  registerRunnerRaw(runnerClass, "Read", &readValues<false>);
  registerRunnerRaw(runnerClass, "Readln", &readValues<true>);
  registerRunnerRaw(runnerClass, "Write", &writeValues<false>);
  registerRunnerRaw(runnerClass, "Writeln", &writeValues<true>);
}

}  // namespace script_component
