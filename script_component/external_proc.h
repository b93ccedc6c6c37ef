// External procedures: LoadExternalProc binds an export of a library that LoadLibrary
// opened to a declaration; the launcher it hands to the script is called by opCallExternal.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/automation/ansi_string.h"
#include "platform/automation/variant.h"
#include "platform/vcl/object.h"
#include "script_component/external_call.h"

namespace script_component {

class TQzExternalProcLauncher : public vcl::TObject {
  VCL_CLASS
 public:
  // Raises the declaration's error; no launcher is made then.
  TQzExternalProcLauncher(std::string_view declaration, void* code);

  const TMethodInfo& MethodInfo() const noexcept { return FMethodInfo; }

 private:
  TExternalMethodInfo FMethodInfo;
};

// The built-in: Lib is a handle LoadLibrary gave out; the result is the launcher's
// dispatch value, which owns it. An unknown handle or export raises EWin32Error.
automation::Variant LoadExternalProc(int64_t lib, const automation::AnsiString& name,
                                     const automation::AnsiString& declaration);

// opCallExternal: calls the launcher the value holds with args (last first; references
// are written back); the result is discarded. Any other value calls nothing.
void callExternal(const automation::Variant& procedure, automation::Variant* args, int32_t count);

// Registers "LoadExternalProc" for the runner class in the built-in registry.
void RegisterExternalProcBuiltin(const vcl::TClass& runnerClass);

}  // namespace script_component
