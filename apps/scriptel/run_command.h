// `scriptel run [OPTIONS] (FILE | - | -e CODE) [PARAMS...]`: run a script, source or saved
// program, as RunPas does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

struct RunRequest {
  std::string file;                 // the script file; "-" reads the script from stdin
  std::optional<std::string> code;  // -e: a statement list run as begin CODE end.
  std::vector<std::string> params;  // joined by single spaces: the parameter text
  bool trace = false;               // each new source line reached, as FILE:LINE on stderr
  double timeoutSeconds = 0;        // 0: none
  int64_t maxSteps = 0;             // 0: none
  std::vector<std::string> paramsInHelp;  // stays empty: the help's name for the params
};

// Script output goes to stdout, error reports to stderr. The exit status is the script's
// ExitCode after a run that went well, 1 after an error, 130 after Ctrl-C (143 after
// SIGTERM) and 124 when a limit stopped it.
int runScript(const RunRequest& request);

SubCommand addRunCommand(CLI::App& program);

}  // namespace scriptel
