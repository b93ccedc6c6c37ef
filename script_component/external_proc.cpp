/*
 * Binds a library's export to a declaration and lets scripts call it. LoadExternalProc finds the
 * address, builds a launcher from it and the declaration, and returns the launcher's wrapper as a
 * dispatch value. callExternal goes the other way, from such a value back to the launcher, and
 * passes its method info to CallNative.
 */
#include "script_component/external_proc.h"

#include <dlfcn.h>

#include <array>
#include <memory>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "script_component/call_native.h"
#include "script_component/native_adapters.h"
#include "script_component/scripter_routines.h"
#include "script_component/wrappers.h"

namespace script_component {

using automation::AnsiString;
using automation::Variant;

namespace {

// The system error codes a failed look-up reports.
constexpr int32_t kErrorInvalidHandle = 6;
constexpr int32_t kErrorProcNotFound = 127;

[[noreturn]] void raiseOSError(int32_t code, std::string_view text) {
  const std::array args{rtl::FormatArg::integer(code), rtl::FormatArg::ansiString(text)};
  throw rtl::EWin32Error(rtl::format(rtl::messageText(rtl::Msg::SWin32Error), args));
}

// The export's address; only handles LoadLibrary gave out are looked into.
void* exportAddress(int64_t lib, const AnsiString& name) {
  // Checked first because dlsym on a pointer that is not a library handle is undefined.
  if (!isLoadedLibrary(lib)) raiseOSError(kErrorInvalidHandle, "The handle is invalid.");
  void* handle = reinterpret_cast<void*>(static_cast<intptr_t>(lib));
  // Clears any earlier error, so that the reason read below belongs to this look-up.
  dlerror();
  void* address = dlsym(handle, name.c_str());
  if (!address) {
    const char* reason = dlerror();
    raiseOSError(kErrorProcNotFound, reason ? reason : "The specified procedure could not be found.");
  }
  return address;
}

}  // namespace

const vcl::TClass& TQzExternalProcLauncher::staticClass() {
  static const vcl::TClass info("TQzExternalProcLauncher", &vcl::TObject::staticClass(), nullptr);
  return info;
}

TQzExternalProcLauncher::TQzExternalProcLauncher(std::string_view declaration, void* code)
    : FMethodInfo(ParseExternalDeclaration(declaration), code) {}

Variant LoadExternalProc(int64_t lib, const AnsiString& name, const AnsiString& declaration) {
  // The look-up precedes the parsing, so a missing export is reported even when the declaration is
  // wrong too.
  void* address = exportAddress(lib, name);
  auto launcher = std::make_unique<TQzExternalProcLauncher>(declaration.view(), address);
  // The unique_ptr still owns the launcher here and frees it if GetWrapper raises. It lets go only
  // after the wrapper has taken ownership.
  ComPtr<TQzompWrapper> keeper = GetWrapper(launcher.get(), nullptr, false);
  keeper->TakeOwnership();  // the script's value now keeps the launcher alive
  launcher.release();
  return Variant::fromDispatch(keeper->dispatch());
}

void callExternal(const Variant& procedure, Variant* args, int32_t count) {
  const Variant& value = automation::variantDeref(procedure);
  if (value.vt != automation::varDispatch) return;
  // The cast gives null for an object of any other class, so a dispatch value that holds no
  // launcher is ignored.
  auto* launcher = dynamic_cast<TQzExternalProcLauncher*>(objectBehind(value.pdispVal));
  if (!launcher) return;
  // Receives a function's result and drops it at the end of the scope, also when CallNative
  // raises.
  automation::VariantHolder discarded;
  CallNative(TSelfRef{}, launcher->MethodInfo(), count, args, discarded.get());
}

void RegisterExternalProcBuiltin(const vcl::TClass& runnerClass) {
  RegisterRunnerFunction(runnerClass, "LoadExternalProc", &LoadExternalProc);
}

}  // namespace script_component
