// The library-level run functions that the host entry and the editor window use.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"

namespace script_component {

class TQzScripter;

// What a host sees of one run besides its result: the scripter once it is ready to run,
// and again when its main block is over, so that it can attach and detach hooks (a line
// tracer, a stop request) to the runner for exactly the length of the run.
class RunObserver {
 public:
  // The script is compiled (or its saved program read) and its units are loaded; the
  // main block has not run yet.
  virtual void Prepared(TQzScripter& scripter) = 0;
  // The main block has returned or left by an exception; the scripter is still alive
  // (an aborted one is freed right after). Only after Prepared.
  virtual void Finished(TQzScripter& scripter) noexcept = 0;

 protected:
  ~RunObserver() = default;
};

// A new scripter without owner, its own root, runs the file; returns it, or nil when the
// run ended aborted. Throws (after freeing the scripter) when preparing or running fails
// in a way the scripter does not handle. The observer, when given, must outlive the call.
// A language, when given, chooses the runner instead of the file's extension.
TQzScripter* RunScriptFile(const std::string& fileName, RunObserver* observer = nullptr,
                           std::string_view language = {});
TQzScripter* RunScriptFileEx(const std::string& fileName, bool modalRun, RunObserver* observer = nullptr,
                             std::string_view language = {});
// As RunScriptFile, for a Pascal source text that has no file (read from standard input,
// given on a command line): read as a file would be (legacy code page, #! line); its units
// are looked for in the current directory.
TQzScripter* RunScriptText(const std::string& source, RunObserver* observer = nullptr);
// Runs the scripter, of which the caller holds one reference; lets go of it (freeing it) and
// leaves nil when the run ended aborted.
void RunScripter(automation::ComPtr<TQzScripter>& scripter, RunObserver* observer = nullptr);

}  // namespace script_component
