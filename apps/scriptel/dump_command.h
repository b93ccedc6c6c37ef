// `scriptel dump FILE.pas`: compile a script and print the listing of its compiled image.
#pragma once

#include <string>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

// Prints the listing on stdout and returns 0; a compile error goes to stderr, after its
// error line, and gives 1.
int dumpScript(const std::string& fileName);

SubCommand addDumpCommand(CLI::App& program);

}  // namespace scriptel
