#include "script_host/library_startup.h"

#include <mutex>
#include <span>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/scope_guard.h"
#include "platform/vcl/visual_classes.h"
#include "script_component/builtins.h"
#include "script_component/delphi_runner.h"
#include "script_component/global_lock.h"
#include "script_component/runner_registry.h"
#include "script_component/scripter_list.h"
#include "script_component/scripter_routines.h"
#include "script_component/scripter_run.h"
#include "script_component/wrappers.h"
#include "script_host/unit_main.h"
#include "script_library/Classes_imp.h"
#include "script_library/FORMS_imp.h"
#include "script_library/Fileutil_imp.h"
#include "script_library/StrUtils_imp.h"
#include "script_library/commdlg_imp.h"
#include "script_library/dialogs_imp.h"
#include "script_library/SYSTEM_imp.h"
#include "script_library/messages_imp.h"
#include "script_library/sharemem_imp.h"
#include "script_library/shellapi_imp.h"
#include "script_library/sysutils_imp.h"
#include "script_host/unit_param_str_imp.h"

namespace script_host {
namespace {

class ScripterFileRunner final : public ScriptFileRunner {
 public:
  TQzScripter* RunScriptFile(const ScriptRun& run) override {
    if (run.sourceText) return script_component::RunScriptText(*run.sourceText, run.observer);
    return script_component::RunScriptFile(run.fileName, run.observer, run.language);
  }
};

ScripterFileRunner fileRunner;
std::mutex startLock;
bool started = false;

// The library units in their start order; sharemem_imp comes before SYSTEM_imp so that
// its memory routines are the ones that hold.
std::span<script_library::LibraryUnit* const> libraryUnits() {
  static script_library::LibraryUnit* const units[] = {
      &script_library::sysutils_imp(), &script_library::commdlg_imp(),  &script_library::sharemem_imp(),
      &script_library::StrUtils_imp(), &script_library::dialogs_imp(),  &script_library::FORMS_imp(),
      &script_library::Classes_imp(),  &script_library::shellapi_imp(), &script_library::SYSTEM_imp(),
      &script_library::messages_imp(), &script_library::Fileutil_imp(), &UnitParamStr_imp()};
  return units;
}

// Under startLock. The scripters go first, as they use the rest on their way out; the
// engine context then takes every other piece of state with it, the units' names too.
void stopEngine() noexcept {
  SetScriptFileRunner(nullptr);
  script_component::releaseAllScripters();
  script_library::forgetStartedUnits();
  rtl::stopEngine();
}

}  // namespace

void StartScriptel() {
  std::lock_guard guard(startLock);
  if (started) return;
  rtl::startEngine();
  // A start that fails half-way takes back what it made.
  rtl::ScopeGuard undo([] { stopEngine(); });
  // The parts the stop uses are made first, so that they outlive the others.
  script_component::GlobalLock();
  script_component::LibraryWrapper();
  script_component::LoadDepth();
  // The scripter's unit first, then the Pascal runner's, then the library units.
  script_component::RegisterSystemScriptRunners();
  script_component::registerScripterRoutines();
  script_component::RegisterDelphiRunner();
  script_component::RegisterBuiltins(script_component::TDelphiRunner::staticClass());
  // The classes form files name, findable by name.
  vcl::RegisterVisualClasses();
  script_library::startUnits(libraryUnits());
  undo.dismiss();
  SetScriptFileRunner(&fileRunner);
  started = true;
}

void StopScriptel() noexcept {
  std::lock_guard guard(startLock);
  if (!started) return;
  started = false;
  stopEngine();
}

}  // namespace script_host
