/*
 * Runs the editor window modally on behalf of a host and keeps a pointer to it in the engine's
 * state while it is open. Scope guards undo the setup on both normal return and exception.
 */
#include "script_host/editor/edit_pas.h"

#include <sys/stat.h>

#include <memory>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/scope_guard.h"
#include "platform/vcl/application.h"
#include "script_host/editor/main_form.h"
#include "script_host/unit_main.h"

namespace script_host {
namespace {

struct EditorState {
  TMainForm* openWindow = nullptr;
};
EditorState& editorState() { return rtl::engine().part<EditorState>(); }

bool exists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0;
}

}  // namespace

void ShowEditor(intptr_t hostWindow, const std::string* fileName) {
  vcl::TApplication* app = vcl::Application();
  app->Handle = hostWindow;
  // Guards and form are destroyed in reverse order: the window is forgotten and hidden, then
  // freed, and only then does the application lose the host's handle.
  rtl::ScopeGuard handleBack([app] { app->Handle = 0; });
  auto form = std::make_unique<TMainForm>(app);
  EditorState& state = editorState();
  state.openWindow = form.get();
  rtl::ScopeGuard forget([&state, &form] {
    state.openWindow = nullptr;
    try {
      form->Hide();
    } catch (...) {
      // Freed right after, hidden or not.
    }
  });
  if (fileName && exists(*fileName)) {
    form->LoadFile(*fileName);
  } else if (fileName) {
    form->NewFile();
    // Must follow NewFile, which clears the current file name.
    SetCurrentFileName(*fileName);
  }
  form->Repaint();
  form->ShowModal();
}

bool EditPas(intptr_t hostWindow) noexcept {
  try {
    ShowEditor(hostWindow);
  } catch (...) {
    // The window could not be shown; the host learns nothing of it.
  }
  return true;
}

TMainForm* OpenEditorWindow() noexcept {
  // Not owned by the caller: the pointer dies with the ShowEditor call that set it.
  return editorState().openWindow;
}

}  // namespace script_host
