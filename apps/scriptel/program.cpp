/*
 * Turns the command line into one call of a sub-command. The first word picks the command, with
 * run put in front when it names neither a command nor a program option. The words that belong to
 * the script are cut off before CLI11 parses the rest, so it cannot take a script's options for
 * its own. What it then refuses comes back as a usage error.
 */
#include "apps/scriptel/program.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace scriptel {
namespace {

constexpr const char* kProgramUsage =
    "scriptel [run] [OPTIONS] (FILE | - | -e CODE) [PARAMS...]\n"
    "       scriptel COMMAND ...   (scriptel COMMAND --help for each)";

constexpr const char* kShortForms =
    "A script runs without the word run: scriptel hello.pas Ann, or a first line\n"
    "#!/usr/bin/env scriptel. Everything after the script (or after -e CODE) is the\n"
    "script's parameter text, options included.";

// What the program answers itself; any other first word is a script to run.
bool isProgramOption(std::string_view word) {
  return word == "-h" || word == "--help" || word == "--help-all" || word == "-V" || word == "--version";
}

// The pointer leads into commands and holds only while that vector is unchanged; null when no
// command has the name.
const SubCommand* findCommand(const std::vector<SubCommand>& commands, std::string_view name) {
  for (const SubCommand& c : commands)
    if (c.command->get_name() == name) return &c;
  return nullptr;
}

// Where the script's own words begin in args, the words after the sub-command's name: just
// after the script's name, or after the value of the option that stands for the script.
size_t scriptArgumentsStart(const CLI::App& command, const std::vector<std::string>& args,
                            const std::string& scriptOption) {
  const CLI::Option* script = scriptOption.empty() ? nullptr : command.get_option_no_throw(scriptOption);
  // With --timeout 5 a.pas --all, --timeout skips its value 5, a.pas at index 2 ends the search
  // and 3 is returned, so --all is the script's.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // The word after -- is the script even if it starts with a dash; min covers a -- that comes
    // last.
    if (word == "--") return std::min(i + 2, args.size());
    if (word == "-" || word.empty() || word[0] != '-') return i + 1;
    // A value given in the same word: --name=VALUE, or -xVALUE for a short option.
    const size_t equals = word.find('=');
    const bool longForm = word.starts_with("--");
    std::string name = longForm ? word.substr(0, equals) : word.substr(0, 2);
    const CLI::Option* option = command.get_option_no_throw(name);
    const bool valueAttached = longForm ? equals != std::string::npos : word.size() > 2;
    if (!option || option->get_type_size_max() == 0) continue;  // a flag, or for the parser to refuse
    // -e CODE takes two words, -eCODE or --eval=CODE one; min covers an -e without its value.
    if (option == script) return std::min(i + (valueAttached ? 1 : 2), args.size());
    if (!valueAttached) ++i;
  }
  return args.size();
}

}  // namespace

int usageError(std::string_view message, std::string_view usage) {
  std::fprintf(stderr, "scriptel: %.*s\nUsage: %.*s\nRun scriptel --help for more information.\n",
               int(message.size()), message.data(), int(usage.size()), usage.data());
  return kUsageError;
}

int runProgram(int argc, char** argv, std::span<const AddSubCommand> subCommands) {
  CLI::App program{"Compiles and runs Pascal scripts.", "scriptel"};
  program.set_version_flag("-V,--version", std::string("scriptel ") + SCRIPTEL_VERSION);
  program.footer(kShortForms);
  std::vector<SubCommand> commands;
  for (AddSubCommand add : subCommands) commands.push_back(add(program));

  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usageError("a script or a command is needed", kProgramUsage);
  // A script that shares a command's name needs the word run before it.
  if (!isProgramOption(args[0]) && !findCommand(commands, args[0])) args.insert(args.begin(), "run");
  const SubCommand* named = findCommand(commands, args[0]);
  if (named && named->scriptArguments) {
    const std::vector<std::string> afterName(args.begin() + 1, args.end());
    // The 1 counts the command's name: run a.pas x y gives 2, so run a.pas is parsed and x y go to
    // the script.
    const size_t start = 1 + scriptArgumentsStart(*named->command, afterName, named->scriptOption);
    named->scriptArguments->assign(args.begin() + long(start), args.end());
    args.resize(start);
  }

  // These pointers lead into the strings of args, which must stay unchanged until parse returns.
  std::vector<const char*> words{argv[0]};
  for (const std::string& word : args) words.push_back(word.c_str());
  try {
    program.parse(int(words.size()), words.data());
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == int(CLI::ExitCodes::Success)) return program.exit(error);  // help, version
    return usageError(error.what(), named ? named->usage : kProgramUsage);
  }
  for (const SubCommand& c : commands)
    if (c.command->parsed()) return c.run();
  return usageError("a script or a command is needed", kProgramUsage);
}

}  // namespace scriptel
