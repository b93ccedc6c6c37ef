// The host entry: RunPas, the one run path under it that every host shares, the script
// file it last chose, and the scripter it last got.
#pragma once

#include <optional>
#include <string>

namespace script_component {
class TQzScripter;
class RunObserver;
}  // namespace script_component

namespace script_host {

using script_component::RunObserver;
using script_component::TQzScripter;

// One run as the host entry makes it.
struct ScriptRun {
  std::string fileName;                  // the script file, taken as it stands
  std::optional<std::string> paramText;  // handed over in the parameter file when set
  RunObserver* observer = nullptr;       // passed to the scripter's run; not owned
  // The source itself, run as Pascal without a file (a script read from standard input);
  // the file name is then not used.
  std::optional<std::string> sourceText;
  // The language whose runner runs the file; empty: the one its extension names.
  std::string language;
};

// How the host entry reaches the scripter, which installs itself at library start-up.
class ScriptFileRunner {
 public:
  virtual ~ScriptFileRunner() = default;
  // Runs the script file (or the source text) of the run with a new scripter without owner
  // (showing its form when it has one) and returns that scripter, or null when the run
  // ended aborted. Throws when creating, compiling or running fails in a way the scripter
  // does not handle itself.
  virtual TQzScripter* RunScriptFile(const ScriptRun& run) = 0;
};

// Not owned; null withdraws it (runs then fail).
void SetScriptFileRunner(ScriptFileRunner* runner);

enum class RunOutcome {
  NoScriptFile,  // no such file (or no scripter installed): nothing ran
  Aborted,       // the run ended aborted; LastScripter is now null
  Completed,     // the main block ran; LastScripter holds its scripter
};

// The path under RunPas: deletes an old parameter file, makes fileName CurrentFileName
// (empty for a source text), writes the parameter text when there is one (a file that
// cannot be written in full is left out, and the script runs without parameters), and
// runs the file when it exists, or the source text.
// Throws what the run throws, leaving LastScripter as it was. Same thread and overlap
// rules as RunPas.
RunOutcome RunScript(const ScriptRun& run);

// The editor window's Run: the file through the installed runner, without the parameter
// file, and its scripter kept as LastScripter (null when aborted). NoScriptFile when no
// runner is installed. Throws what the run throws, leaving LastScripter as it was.
RunOutcome RunScriptFileAlone(const std::string& fileName, RunObserver* observer = nullptr);

// Splits the command line into the script file name and the parameter text and runs it
// through RunScript. Never throws: every failure is false. Called from the host's
// user-interface thread only, and never overlapping: the parameter file is one per
// temporary directory.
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
