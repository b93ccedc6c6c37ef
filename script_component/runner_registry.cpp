/*
 * Holds the list of script languages that scripters choose a runner from. Entries are added or
 * replaced by class, searched in order by one of their named values, and handed out as copies. The
 * list belongs to the engine context and is guarded by GlobalLock. Languages known by name only
 * get class records built here and no factory.
 */
#include "script_component/runner_registry.h"

#include <algorithm>
#include <mutex>

#include "platform/rtl/engine_context.h"
#include "script_compiler/text_compare.h"
#include "script_component/global_lock.h"
#include "script_component/script_runner.h"

namespace script_component {
namespace {

struct RunnerEntries {
  std::vector<TRunnerEntry> list;
};
// Takes no lock itself: callers hold GlobalLock for as long as they use the reference.
std::vector<TRunnerEntry>& entries() { return rtl::engine().part<RunnerEntries>().list; }

// A class record for a language runner of which only the name exists here.
struct SystemRunnerClass {
  const char* ClassName;
  const char* Extension;
  const char* Description;
};

// The position here is also the index into systemRunnerClass, so a new row needs a new line there.
// Extensions are written without a dot, the form RunnerExtensionOf returns.
constexpr SystemRunnerClass kSystemRunners[] = {
    {"TVbScriptRunner", "vbs", "VBScript"},         {"TVbScriptEncodeRunner", "vbe", "VBScriptEncode"},
    {"TJavaScriptRunner", "js", "JavaScript"},      {"TJavaScriptEncodeRunner", "jse", "JavaScriptEncode"},
    {"TPythonScriptRunner", "py", "PythonScript"},  {"TPerlScriptRunner", "pl", "PerlScript"},
    {"TEnableScriptRunner", "bas", "EnableScript"},
};

const vcl::TClass& systemRunnerClass(size_t index) {
  // Static because entries are matched by the address of the class record. Registering the system
  // runners a second time thus replaces their entries instead of doubling them.
  static const vcl::TClass classes[] = {
      {kSystemRunners[0].ClassName, &TAxScriptRunnerClass(), nullptr},
      {kSystemRunners[1].ClassName, &TAxScriptRunnerClass(), nullptr},
      {kSystemRunners[2].ClassName, &TAxScriptRunnerClass(), nullptr},
      {kSystemRunners[3].ClassName, &TAxScriptRunnerClass(), nullptr},
      {kSystemRunners[4].ClassName, &TAxScriptRunnerClass(), nullptr},
      {kSystemRunners[5].ClassName, &TAxScriptRunnerClass(), nullptr},
      {kSystemRunners[6].ClassName, &TAxScriptRunnerClass(), nullptr},
  };
  static_assert(std::size(classes) == std::size(kSystemRunners));
  return classes[index];
}

}  // namespace

std::string TRunnerEntry::Value(std::string_view name) const {
  auto it = Values.find(name);
  return it == Values.end() ? std::string() : it->second;
}

void RegisterRunnerClass(const vcl::TClass& runnerClass, RunnerFactory create, std::string_view extension,
                         std::string_view description) {
  TRunnerEntry entry;
  entry.RunnerClass = &runnerClass;
  entry.Create = create;
  entry.Values.emplace(std::string(kRunExtension), std::string(extension));
  entry.Values.emplace(std::string(kRunDescription), std::string(description));
  // The entry is built before the lock is taken, so the lock covers just the search and the store.
  std::lock_guard lock(GlobalLock());
  auto& list = entries();
  auto it =
      std::find_if(list.begin(), list.end(), [&](const TRunnerEntry& e) { return e.RunnerClass == &runnerClass; });
  // Assigning in place keeps the class's rank in the search order, but the whole entry is
  // replaced, so Enabled is true again afterwards.
  if (it != list.end())
    *it = std::move(entry);
  else
    list.push_back(std::move(entry));
}

void UnregisterRunnerClass(const vcl::TClass& runnerClass) {
  std::lock_guard lock(GlobalLock());
  std::erase_if(entries(), [&](const TRunnerEntry& e) { return e.RunnerClass == &runnerClass; });
}

std::optional<TRunnerEntry> FindRunnerEntry(std::string_view valueName, std::string_view value) {
  std::lock_guard lock(GlobalLock());
  for (const TRunnerEntry& e : entries()) {
    // A value that was never set reads as empty, so searching for an empty value also matches
    // entries that lack it.
    if (e.Enabled && e.RunnerClass->InheritsFrom(&TScriptRunner::staticClass()) &&
        compiler::sameIgnoringCase(e.Value(valueName), value))
      return e;
  }
  return std::nullopt;
}

std::vector<TRunnerEntry> RunnerEntries() {
  std::lock_guard lock(GlobalLock());
  return entries();
}

// Descends from TScriptRunner, without which FindRunnerEntry would pass over the languages based
// on it.
const vcl::TClass& TAxScriptRunnerClass() {
  static const vcl::TClass info("TAxScriptRunner", &TScriptRunner::staticClass(), nullptr);
  return info;
}

void RegisterSystemScriptRunners() {
  // The factory is null, so whoever finds such an entry must test Create before calling it.
  for (size_t i = 0; i < std::size(kSystemRunners); ++i)
    RegisterRunnerClass(systemRunnerClass(i), nullptr, kSystemRunners[i].Extension, kSystemRunners[i].Description);
}

std::string RunnerExtensionOf(const std::string& fileName) {
  size_t slash = fileName.find_last_of("/\\");
  size_t dot = fileName.find_last_of('.');
  // A dot before the last separator belongs to a folder: "dir.x/readme" has its dot at 3 and its
  // slash at 5, so the result is empty. "unit.pas" gives "pas".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot);
  std::erase(ext, '.');
  return ext;
}

}  // namespace script_component
