#include "apps/scriptel/open_forms.h"

#include "platform/automation/dispatch.h"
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

int serveOpenForms(script_component::TQzScripter& scripter) {
  // Held past its form, which frees it on closing, to learn how the run ended.
  automation::ComPtr<script_component::TQzScripter> held(&scripter);
  while (anyFormShown()) vcl::Application()->HandleMessage();
  return held->Aborted() ? 1 : 0;
}

}  // namespace scriptel
