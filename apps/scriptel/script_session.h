// What every command that runs a script shares: the console's boxes, the engine, the
// parameter file and the rule that turns a failure into a message and exit status 1.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace script_component {
class RunObserver;
class TQzScripter;
}  // namespace script_component

namespace scriptel {

// Starts the engine around body with the console's boxes. A missing file, or an exception
// out of body, gives a message on stderr (unless the scripter showed it already) and 1.
int withEngine(const std::string& fileName, const std::function<int()>& body);

struct RunHooks {
  // Sees the prepared scripter before and after its main block; not owned.
  script_component::RunObserver* observer = nullptr;
  // After a run that was not aborted; its result is the exit status.
  std::function<int(script_component::TQzScripter&)> afterRun;
};

// Runs the script file, source or saved program, through the host entry's own run path:
// the parameters joined by single spaces become its parameter text. 0 when the run
// succeeded, else 1.
int runSession(const std::string& fileName, const std::vector<std::string>& params, const RunHooks& hooks = {});

}  // namespace scriptel
