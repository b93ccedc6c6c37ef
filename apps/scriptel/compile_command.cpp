/*
 * Compiles a script into a saved program held in memory, then puts the finished bytes on disk in
 * one step. The parser fills a shared options object, compileScript settles the target name, and
 * the rest happens inside the callback given to withEngine, whose result becomes the exit status.
 * Nothing is written until compiling has succeeded, so a failed compile leaves an earlier output
 * file as it was.
 */
#include "apps/scriptel/compile_command.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/scriptel/atomic_file.h"
#include "apps/scriptel/script_session.h"
#include "script_component/scripter.h"

namespace scriptel {

std::string defaultSavedProgramName(const std::string& scriptName) {
  const size_t slash = scriptName.find_last_of('/');
  const size_t dot = scriptName.find_last_of('.');
  // After a slash, the dot needs a character before it to count: a/b.pas gives a/b.psc, while
  // dir.d/script and dir/.hidden only get the extension appended.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? scriptName.substr(0, dot) : scriptName) + kSavedProgramExtension;
}

int compileScript(const std::string& fileName, const std::string& outName) {
  const std::string target = outName.empty() ? defaultSavedProgramName(fileName) : outName;
  return withEngine(fileName, [&](ConsoleReporter&) {
    std::vector<uint8_t> saved;
    {
      // Freed before the engine stops; it owns itself as its own root.
      auto scripter = std::make_unique<script_component::TQzScripter>(nullptr);
      scripter->SetRoot(scripter.get());
      scripter->SetScriptFile(fileName);
      if (!scripter->SaveProgram(saved)) return 1;
    }
    if (std::string error = writeFileAtomically(target, saved); !error.empty()) {
      std::fprintf(stderr, "scriptel: cannot write %s: %s\n", target.c_str(), error.c_str());
      return 1;
    }
    return 0;
  });
}

SubCommand addCompileCommand(CLI::App& program) {
  struct Options {
    std::string file, out;
  };
  // Parsing fills these strings after this function has returned; the copy of the pointer in run
  // keeps them alive.
  auto options = std::make_shared<Options>();
  CLI::App* compile = program.add_subcommand("compile", "Compile a script and write its saved program.");
  compile->add_option("file", options->file, "The script file (.pas)")->required();
  compile->add_option("-o,--output", options->out,
                      std::string("The saved program to write (default: the script's name with the extension ") +
                          kSavedProgramExtension + ")");
  compile->footer("Run the result with: scriptel run FILE" + std::string(kSavedProgramExtension));
  return {.command = compile,
          .usage = "scriptel compile FILE [-o OUT]",
          .run = [options] { return compileScript(options->file, options->out); }};
}

}  // namespace scriptel
