// scriptel: compile and run Pascal scripts from the command line.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "apps/scriptel/dump_command.h"
#include "apps/scriptel/run_command.h"

int main(int argc, char** argv) {
  CLI::App app{"Compiles and runs Pascal scripts."};
  app.require_subcommand(1);

  std::string script;
  std::vector<std::string> params;
  CLI::App* run = app.add_subcommand("run", "Run a script; the parameters become its parameter text.");
  run->add_option("file", script, "The script file (.pas)")->required();
  run->add_option("params", params, "Parameter text handed to the script");
  run->footer("Parameters that begin with a dash go after --: scriptel run notify.pas -- -all");

  std::string dumpFile;
  CLI::App* dump = app.add_subcommand("dump", "Compile a script and print its compiled image.");
  dump->add_option("file", dumpFile, "The script file (.pas)")->required();

  CLI11_PARSE(app, argc, argv);

  if (dump->parsed()) return scriptel::dumpScript(dumpFile);

  if (run->parsed()) return scriptel::runScript(script, params);
  return 0;
}
