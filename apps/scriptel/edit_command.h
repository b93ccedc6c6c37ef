// `scriptel edit [FILE]`: the editor window, for script writers without a host program.
#pragma once

#include <string>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

// Starts the engine and shows the editor window until it is closed, with FILE open when
// given (a file that does not exist yet starts from the new script's template, and Save
// creates it). A window that cannot be opened, or a file that cannot be read, prints the
// reason on stderr and returns 1.
int editScript(const std::string& fileName);

SubCommand addEditCommand(CLI::App& program);

}  // namespace scriptel
