// `scriptel dump FILE.pas`: compile a script and print the listing of its compiled image.
#pragma once

#include <string>

namespace scriptel {

// Prints the listing on stdout and returns 0; a compile error goes to stderr and gives 1.
int dumpScript(const std::string& fileName);

}  // namespace scriptel
