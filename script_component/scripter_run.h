// The library-level run functions that the host entry and the editor window use.
#pragma once

#include <string>

namespace script_component {

class TQzScripter;

// A new scripter without owner, its own root, runs the file; returns it, or nil when the
// run ended aborted. Throws (after freeing the scripter) when preparing or running fails
// in a way the scripter does not handle.
TQzScripter* RunScriptFile(const std::string& fileName);
TQzScripter* RunScriptFileEx(const std::string& fileName, bool modalRun);
// Runs the scripter; frees it and sets it to nil when the run ended aborted.
void RunScripter(TQzScripter*& scripter);

}  // namespace script_component
