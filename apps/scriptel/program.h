// The scriptel program's command line: its sub-commands, and the short forms a script
// writer expects (scriptel FILE, scriptel -e CODE, a #! line, --version); a command line it
// cannot take is a usage error with status 2.
#pragma once

#include <span>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

int runProgram(int argc, char** argv, std::span<const AddSubCommand> subCommands);

}  // namespace scriptel
