#include "apps/scriptel/open_forms.h"

#include "platform/automation/dispatch.h"
#include "platform/gui/gui_loader.h"
#include "platform/gui/gui_module.h"
#include "platform/vcl/application.h"
#include "platform/vcl/forms.h"
#include "script_component/scripter.h"

namespace scriptel {
namespace {

bool anyFormShown() {
  const vcl::TScreen* screen = vcl::ScreenIfAny();
  if (!screen) return false;
  for (int32_t i = 0; i < screen->FormCount(); ++i)
    if (screen->Forms(i)->Visible()) return true;
  return false;
}

}  // namespace

int serveOpenForms(script_component::TQzScripter& scripter, const std::function<bool()>& stopping) {
  // Held past its form, which frees it on closing, to learn how the run ended.
  automation::ComPtr<script_component::TQzScripter> held(&scripter);
  while (anyFormShown() && !stopping()) vcl::Application()->HandleMessage();
  return held->Aborted() ? 1 : 0;
}

void wakeFormLoop() {
  // An empty task: the toolkit's queued call may come from any thread, and the wait ends on it.
  if (gui::GuiModule* module = gui::loadedModule()) module->post([] {});
}

}  // namespace scriptel
