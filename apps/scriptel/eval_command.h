// `scriptel eval FILE EXPR`: run the script's main block, then print the value of EXPR.
#pragma once

#include <string>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

// The value, as Writeln would print it, on stdout; errors as for run, with exit status 1.
int evalScript(const std::string& fileName, const std::string& expression);

SubCommand addEvalCommand(CLI::App& program);

}  // namespace scriptel
