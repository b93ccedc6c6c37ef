// The host entry: RunPas, the script file it last chose, and the scripter it last got.
#pragma once

#include <string>

namespace script_component {
class TQzScripter;
}

namespace script_host {

using script_component::TQzScripter;

// How RunPas reaches the scripter, which installs itself at library start-up.
class ScriptFileRunner {
 public:
  virtual ~ScriptFileRunner() = default;
  // Runs the script file with a new scripter without owner (showing its form when it has
  // one) and returns that scripter, or null when the run ended aborted. Throws when
  // creating, compiling or running fails in a way the scripter does not handle itself.
  virtual TQzScripter* RunScriptFile(const std::string& fileName) = 0;
};

// Not owned; null withdraws it (RunPas then fails).
void SetScriptFileRunner(ScriptFileRunner* runner);

// Splits the command line into the script file name and the parameter text, hands the
// text over in the parameter file and runs the script. Never throws: every failure is
// false. Called from the host's user-interface thread only, and never overlapping: the
// parameter file is one per temporary directory.
bool RunPas(const char* commandLine) noexcept;

// The script file RunPas last chose; the editor window shares it as its document name.
// Guarded by a lock, like the rest of this state.
std::string CurrentFileName();
void SetCurrentFileName(std::string fileName);

// The scripter of the last run that returned normally (null when it was aborted). Not an
// owning reference: scripters free themselves.
TQzScripter* LastScripter();
void SetLastScripter(TQzScripter* scripter);

}  // namespace script_host
