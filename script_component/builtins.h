// The language's built-in routines: registered for a runner class in the built-in registry.
#pragma once

#include <string_view>

#include "platform/vcl/class_info.h"
#include "script_component/registration_records.h"

namespace script_component {

// Registers every built-in for runnerClass: directory, arithmetic, memory, string and
// ordinal routines, then the file routines.
void RegisterBuiltins(const vcl::TClass& runnerClass);

// The groups, in registration order.
void registerDirectoryRoutines(const vcl::TClass& runnerClass);
void registerArithmeticRoutines(const vcl::TClass& runnerClass);
void registerMemoryRoutines(const vcl::TClass& runnerClass);
void registerStringRoutines(const vcl::TClass& runnerClass);
void registerFileRoutines(const vcl::TClass& runnerClass);
void registerTextIoRoutines(const vcl::TClass& runnerClass);

// A routine with a list of arguments (count and values, last first) for the runner class.
TMethodInfo* registerRunnerRaw(const vcl::TClass& runnerClass, std::string_view name, RawRoutine fn);

}  // namespace script_component
