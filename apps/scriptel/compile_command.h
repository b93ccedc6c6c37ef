// `scriptel compile FILE.pas [-o OUT]`: compile a script and write its saved program.
#pragma once

#include <string>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

// The extension a saved program gets when no output name is given.
inline constexpr const char* kSavedProgramExtension = ".psc";

// The script's name with its extension replaced by kSavedProgramExtension.
std::string defaultSavedProgramName(const std::string& scriptName);

// Compiles the script as `run` would (its units are not loaded) and writes the saved
// program to outName, or to the default name when outName is empty. A compile error
// prints the error report on stderr and returns 1; the output is written to a temporary
// file beside it and renamed into place, so it is never left half-written.
int compileScript(const std::string& fileName, const std::string& outName);

SubCommand addCompileCommand(CLI::App& program);

}  // namespace scriptel
