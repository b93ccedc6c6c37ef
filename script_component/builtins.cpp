/*
 * Registers the built-in routines for a runner class, group by group in a fixed order, and gives
 * the groups a shorthand for routines that take a counted argument list.
 */
#include "script_component/builtins.h"

#include "script_component/external_proc.h"
#include "script_component/native_adapters.h"

namespace script_component {

TMethodInfo* registerRunnerRaw(const vcl::TClass& runnerClass, std::string_view name, RawRoutine fn) {
  // The function pointer travels as an integer address, tagged with ckRawRoutine.
  return RegisterRunnerMethod(&runnerClass, name, ckRawRoutine, ccRegister, rawRoutine(reinterpret_cast<intptr_t>(fn)));
}

void RegisterBuiltins(const vcl::TClass& runnerClass) {
  registerDirectoryRoutines(runnerClass);
  registerArithmeticRoutines(runnerClass);
  registerMemoryRoutines(runnerClass);
  registerStringRoutines(runnerClass);
  RegisterExternalProcBuiltin(runnerClass);  // the last routine of the string and ordinal group
  registerFileRoutines(runnerClass);
  registerTextIoRoutines(runnerClass);
}

}  // namespace script_component
