/*
 * Turns a host's command line into one run of a script and remembers its outcome. RunPas splits
 * the line and passes it to RunScript, which prepares the parameter file and the current name
 * before runInstalled calls the installed runner; RunScriptFileAlone goes to runInstalled directly
 * and touches neither. The name, the last scripter and the runner live in one HostState of the
 * engine context, read and written under its lock.
 */
#include "script_host/unit_main.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <string_view>

#include "platform/rtl/engine_context.h"
#include "script_host/param_file.h"

namespace script_host {
namespace {

struct HostState {
  std::mutex lock;
  std::string currentFileName;
  TQzScripter* lastScripter = nullptr;
  ScriptFileRunner* scriptFileRunner = nullptr;
};
HostState& hostState() { return rtl::engine().part<HostState>(); }

// Trim as the run-time library does it: every character with a code from 0 to 32 goes.
std::string_view trimmed(std::string_view text) {
  // Without the cast, bytes above 127 would be negative where char is signed, and 8-bit text would
  // be trimmed away as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A file, as FileExists sees it: anything that exists but a directory.
bool fileExists(const std::string& name) {
  struct stat st {};
  // stat follows links, so a link counts as what it points to, and a dangling one as missing.
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Copies the pointer and releases the lock before the run starts. The mutex is not recursive, so a
// script that reached CurrentFileName or LastScripter during its run would otherwise deadlock.
ScriptFileRunner* currentRunner() {
  HostState& s = hostState();
  std::lock_guard lock(s.lock);
  return s.scriptFileRunner;
}

}  // namespace

void SetScriptFileRunner(ScriptFileRunner* runner) {
  HostState& s = hostState();
  std::lock_guard lock(s.lock);
  s.scriptFileRunner = runner;
}

std::string CurrentFileName() {
  HostState& s = hostState();
  std::lock_guard lock(s.lock);
  return s.currentFileName;
}

void SetCurrentFileName(std::string fileName) {
  HostState& s = hostState();
  std::lock_guard lock(s.lock);
  s.currentFileName = std::move(fileName);
}

TQzScripter* LastScripter() {
  HostState& s = hostState();
  std::lock_guard lock(s.lock);
  return s.lastScripter;
}

void SetLastScripter(TQzScripter* scripter) {
  HostState& s = hostState();
  std::lock_guard lock(s.lock);
  s.lastScripter = scripter;
}

namespace {

// Runs through the installed runner and keeps its scripter as LastScripter.
RunOutcome runInstalled(const ScriptRun& run) {
  ScriptFileRunner* runner = currentRunner();
  if (!runner) return RunOutcome::NoScriptFile;
  TQzScripter* scripter = runner->RunScriptFile(run);
  // Skipped when the runner throws, which leaves the previous scripter in place.
  SetLastScripter(scripter);
  return scripter ? RunOutcome::Completed : RunOutcome::Aborted;
}

}  // namespace

RunOutcome RunScript(const ScriptRun& run) {
  // Without a temporary path there is no parameter file: the script runs without one.
  std::optional<std::string> paramFile = paramFileName();
  // Comes before any return, so text left by an earlier call cannot reach this script.
  if (paramFile) deleteParamFile(*paramFile);
  // Set before the file is looked for: a missing script still becomes the current one.
  SetCurrentFileName(run.sourceText ? std::string() : run.fileName);
  if (run.paramText && paramFile) writeParamFile(*paramFile, *run.paramText);
  if (!run.sourceText && !fileExists(run.fileName)) return RunOutcome::NoScriptFile;
  return runInstalled(run);
}

RunOutcome RunScriptFileAlone(const std::string& fileName, RunObserver* observer) {
  ScriptRun run;
  run.fileName = fileName;
  run.observer = observer;
  return runInstalled(run);
}

bool RunPas(const char* commandLine) noexcept {
  try {
    std::string_view line = trimmed(commandLine ? commandLine : "");
    size_t space = line.find(' ');
    ScriptRun run;
    // The slice includes the space, and trimming drops it with any tab before it: "a.pas\t x"
    // gives "a.pas".
    run.fileName = space == std::string_view::npos ? line : trimmed(line.substr(0, space + 1));
    // Only the one space is dropped, so "a.pas   x" passes "  x". The text is never empty here,
    // because the trimmed line cannot end in a space.
    if (space != std::string_view::npos) run.paramText = line.substr(space + 1);
    return RunScript(run) != RunOutcome::NoScriptFile;
  } catch (...) {
    return false;
  }
}

}  // namespace script_host
