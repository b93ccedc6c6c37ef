// scriptel: compile and run Pascal scripts from the command line.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "apps/scriptel/compile_command.h"
#include "apps/scriptel/dump_command.h"
#include "apps/scriptel/edit_command.h"
#include "apps/scriptel/eval_command.h"
#include "apps/scriptel/form_command.h"
#include "apps/scriptel/run_command.h"

int main(int argc, char** argv) {
  CLI::App app{"Compiles and runs Pascal scripts."};
  app.require_subcommand(1);

  std::string script;
  std::vector<std::string> params;
  bool trace = false;
  CLI::App* run = app.add_subcommand("run", "Run a script or a saved program; the parameters become its parameter text.");
  run->add_option("file", script, "The script file (.pas) or a saved program, told apart by its contents")->required();
  run->add_option("params", params, "Parameter text handed to the script");
  run->add_flag("--trace", trace, "Print each new source line reached as FILE:LINE on stderr");
  run->footer("Parameters that begin with a dash go after --: scriptel run notify.pas -- -all");

  std::string compileFile, outFile;
  CLI::App* compile = app.add_subcommand("compile", "Compile a script and write its saved program.");
  compile->add_option("file", compileFile, "The script file (.pas)")->required();
  compile->add_option("-o,--output", outFile,
                      std::string("The saved program to write (default: the script's name with the extension ") +
                          scriptel::kSavedProgramExtension + ")");
  compile->footer("Run the result with: scriptel run FILE" + std::string(scriptel::kSavedProgramExtension));

  std::string evalFile, expression;
  CLI::App* eval = app.add_subcommand("eval", "Run a script's main block, then print the value of an expression.");
  eval->add_option("file", evalFile, "The script file (.pas) or a saved program")->required();
  eval->add_option("expression", expression, "The expression, evaluated in the script's context")->required();

  std::string dumpFile;
  CLI::App* dump = app.add_subcommand("dump", "Compile a script and print its compiled image.");
  dump->add_option("file", dumpFile, "The script file (.pas)")->required();

  std::string formFile, formOut;
  CLI::App* form = app.add_subcommand("form", "Convert a form file from its text form to its binary form, or back.");
  form->add_option("file", formFile, "The form file; its contents tell which form it is in")->required();
  form->add_option("-o,--output", formOut, "The file to write (default, or -: the standard output)");

  std::string editFile;
  CLI::App* edit = app.add_subcommand("edit", "Open the script editor window; needs a display.");
  edit->add_option("file", editFile, "The script file to open; one that does not exist yet is created by Save");

  CLI11_PARSE(app, argc, argv);

  if (dump->parsed()) return scriptel::dumpScript(dumpFile);
  if (edit->parsed()) return scriptel::editScript(editFile);
  if (form->parsed()) return scriptel::convertForm(formFile, formOut);
  if (compile->parsed()) return scriptel::compileScript(compileFile, outFile);
  if (eval->parsed()) return scriptel::evalScript(evalFile, expression);
  if (run->parsed()) return scriptel::runScript(script, params, trace);
  return 0;
}
