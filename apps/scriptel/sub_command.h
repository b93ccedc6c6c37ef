// A sub-command of the scriptel program: it adds itself to the program's command line and
// hands back what runs it once the command line named it. main.cpp lists them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace scriptel {

struct SubCommand {
  CLI::App* command = nullptr;  // its own part of the command line
  std::string usage{};          // shown with a usage error, after "Usage: "
  std::function<int()> run{};   // runs it; the result is the exit status
  // A command that runs a script: every word after the script (or after the value of
  // scriptOption, the option that stands for the script) goes here as it is, options
  // included, and the command line parser never sees it.
  std::vector<std::string>* scriptArguments = nullptr;
  std::string scriptOption{};
};

using AddSubCommand = SubCommand (*)(CLI::App& program);

// The status of a command line the program cannot take.
inline constexpr int kUsageError = 2;

// Writes the message and the usage line on stderr; returns kUsageError.
int usageError(std::string_view message, std::string_view usage);

}  // namespace scriptel
