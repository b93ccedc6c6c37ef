#include "script_component/scripter_run.h"

#include "script_component/scripter.h"

namespace script_component {

TQzScripter* RunScriptFile(const std::string& fileName) { return RunScriptFileEx(fileName, false); }

TQzScripter* RunScriptFileEx(const std::string& fileName, bool modalRun) {
  auto* scripter = new TQzScripter(nullptr);
  try {
    scripter->ModalRun = modalRun;
    scripter->SetRoot(scripter);
    scripter->SetScriptFile(fileName);
    RunScripter(scripter);
  } catch (...) {
    delete scripter;
    throw;
  }
  return scripter;
}

// Showing a module form after the run, and hooking its close, come with the form library.
void RunScripter(TQzScripter*& scripter) {
  scripter->SetBindEvents(true);
  automation::VariantHolder result;
  scripter->Run(result.get());
  if (scripter->Aborted()) {
    delete scripter;
    scripter = nullptr;
  }
}

}  // namespace script_component
