// The exports of libscriptel.so.
#include "script_host/editor/edit_pas.h"
#include "script_host/library_startup.h"
#include "script_host/unit_main.h"
#include "scriptel.h"

namespace {

// The engine starts with the first call of an export, not from the loader: the loader would
// run it before the static objects of the library's other parts are made. It stops when the
// library is unloaded (or the process ends), before the objects made during its start go.
struct Engine {
  Engine() { script_host::StartScriptel(); }
  ~Engine() { script_host::StopScriptel(); }
};

bool engineStarted() noexcept {
  try {
    static Engine engine;
    return true;
  } catch (...) {
    return false;  // a start that failed is tried again by the next call
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool RunPas(const char* commandLine) {
  return engineStarted() && script_host::RunPas(commandLine);
}

// Modal; true whether or not the window could be shown.
__attribute__((visibility("default"))) bool EditPas(int32_t, void* hostWindow) {
  return !engineStarted() || script_host::EditPas(reinterpret_cast<intptr_t>(hostWindow));
}

}  // extern "C"
