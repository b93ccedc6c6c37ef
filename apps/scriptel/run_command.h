// `scriptel run FILE [PARAMS...]`: run a script, source or saved program, as RunPas does.
#pragma once

#include <string>
#include <vector>

namespace scriptel {

// The parameters joined by single spaces become the script's parameter text. Script output
// goes to stdout, error reports to stderr; with trace, each new source line reached too,
// as "FILE:LINE". Returns 0 when the run succeeded, 1 when it failed or was aborted.
int runScript(const std::string& fileName, const std::vector<std::string>& params, bool trace = false);

}  // namespace scriptel
