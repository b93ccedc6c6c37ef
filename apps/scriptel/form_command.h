// `scriptel form FILE [-o OUT]`: convert a form file between its text and binary forms.
#pragma once

#include <string>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

// Converts the text form to the binary form, and the binary form (also a form resource) to
// the text form, told apart by the file's contents. The result goes to outName, written to a
// temporary file beside it and renamed into place, or to standard output when outName is
// empty or "-" (binary data is not written to a terminal). A file that cannot be read or
// converted prints the reason on stderr and returns 1.
int convertForm(const std::string& fileName, const std::string& outName);

SubCommand addFormCommand(CLI::App& program);

}  // namespace scriptel
