/*
 * Runs a script through the shared session code and hooks in a step after the main block that
 * evaluates one expression and prints it. The expression therefore sees the state the script left
 * behind. The hook's return value reports whether a value could be printed.
 */
#include "apps/scriptel/eval_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "apps/scriptel/script_session.h"
#include "platform/automation/variant_ops.h"
#include "script_component/builtins_console.h"
#include "script_component/scripter.h"

namespace scriptel {

int evalScript(const std::string& fileName, const std::string& expression) {
  SessionRun run;
  run.fileName = fileName;
  run.afterRun = [&](script_component::TQzScripter& scripter) {
    script_component::TScriptRunner* runner = scripter.Runner();
    // Without a runner there is no context to evaluate in, so the hook gives status 1 and prints
    // nothing.
    if (!runner) return 1;
    // Owns the result, so the variant is released even if the conversion to text throws.
    automation::VariantHolder value;
    runner->Evaluate(expression, value.get());
    const automation::AnsiString text = automation::varToAnsiString(value.get());
    std::FILE* out = script_component::scriptOutput();
    // Writes by length rather than as a C string, since a script string may contain zero bytes.
    std::fwrite(text.view().data(), 1, text.view().size(), out);
    std::fputc('\n', out);
    return 0;
  };
  return runSession(run);
}

SubCommand addEvalCommand(CLI::App& program) {
  struct Options {
    std::string file, expression;
  };
  auto options = std::make_shared<Options>();
  CLI::App* eval = program.add_subcommand("eval", "Run a script's main block, then print the value of an expression.");
  eval->add_option("file", options->file, "The script file (.pas) or a saved program")->required();
  eval->add_option("expression", options->expression, "The expression, evaluated in the script's context")
      ->required();
  return {.command = eval,
          .usage = "scriptel eval FILE EXPRESSION",
          .run = [options] { return evalScript(options->file, options->expression); }};
}

}  // namespace scriptel
