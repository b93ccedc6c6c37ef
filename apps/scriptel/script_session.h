// What every command that runs a script shares: the engine, the console's boxes and error
// lines, a private directory for the parameter file, and the rule that turns the end of a
// run into an exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace script_component {
class RunObserver;
class TQzScripter;
}  // namespace script_component

namespace scriptel {

class ConsoleReporter;

// The engine (every registration scripts may reach) for the length of one command.
struct EngineScope {
  EngineScope();
  ~EngineScope();
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;
};

// One run of a script through the host entry's own run path.
struct SessionRun {
  std::string fileName;              // the script file, or the name a source text is shown as
  std::optional<std::string> text;   // a Pascal source run without a file
  int32_t firstLineShift = 0;        // columns the command put before the text's first line
  std::optional<std::string> paramText;
  // See the prepared scripter before and after its main block, in this order; not owned.
  std::vector<script_component::RunObserver*> observers;
  // After a run that ended normally and reported no error; its result is the exit status.
  // Without it the status is the run time's ExitCode, as the script left it.
  std::function<int(script_component::TQzScripter&)> afterRun;
};

// 0 or the script's ExitCode when the run succeeded; 1 when it failed, was aborted, or
// reported an error (even one the user chose to continue after). Messages go to stderr.
int runSession(const SessionRun& run);

// Starts the engine around body with the console's boxes and error lines, for a command
// that works on a script file without running it. A missing file, or an exception out of
// body, gives a message on stderr and 1.
int withEngine(const std::string& fileName, const std::function<int(ConsoleReporter&)>& body);

}  // namespace scriptel
