// The registry of runner classes: one entry per language, with its class, its factory and
// its named values ("ScriptRun.Extension", "ScriptRun.Description").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/class_info.h"
#include "script_component/registration_records.h"

namespace script_component {

class IScripterServices;
class TScriptRunner;

inline constexpr std::string_view kRunExtension = "ScriptRun.Extension";
inline constexpr std::string_view kRunDescription = "ScriptRun.Description";

// Makes a runner for a scripter; nil for a language whose engine this platform lacks.
using RunnerFactory = TScriptRunner* (*)(IScripterServices* scripter, std::string_view name);

struct TRunnerEntry {
  const vcl::TClass* RunnerClass = nullptr;
  RunnerFactory Create = nullptr;
  bool Enabled = true;
  std::map<std::string, std::string, NameLess> Values;

  // The value of that name, or empty.
  std::string Value(std::string_view name) const;
};

// Appends an entry (registration order is search order); a class registered again is
// replaced in place.
void RegisterRunnerClass(const vcl::TClass& runnerClass, RunnerFactory create, std::string_view extension,
                         std::string_view description);
void UnregisterRunnerClass(const vcl::TClass& runnerClass);
// The first enabled runner entry whose value of that name equals value without case.
std::optional<TRunnerEntry> FindRunnerEntry(std::string_view valueName, std::string_view value);
// The extension of a script file as runner entries name extensions: without its dots.
std::string RunnerExtensionOf(const std::string& fileName);
// A snapshot, in registration order.
std::vector<TRunnerEntry> RunnerEntries();

// The languages of the operating system's script engines, registered by name and extension
// only: this platform has no such engines, so choosing one gives an error.
void RegisterSystemScriptRunners();
// The base class of those languages' runners.
const vcl::TClass& TAxScriptRunnerClass();

}  // namespace script_component
