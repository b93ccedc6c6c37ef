#include "platform/ui/qt_prompter.h"

#include "platform/gui/gui_loader.h"
#include "platform/rtl/exceptions.h"

namespace ui {
namespace {

// The module when a box can be shown from this thread, else nil.
gui::GuiModule* boxModule() {
  try {
    gui::GuiModule& module = gui::application();
    return module.onGuiThread() ? &module : nullptr;
  } catch (const rtl::Exception&) {
    return nullptr;  // no window can be opened: the console asks instead
  }
}

}  // namespace

bool qtDisplayUsable() { return gui::displayConfigured(); }

DialogResult QtPrompter::messageBox(const MessageBoxRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->messageBox(request) : fallback_.messageBox(request);
}

std::optional<std::string> QtPrompter::chooseDirectory(const DirectoryRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->chooseDirectory(request) : fallback_.chooseDirectory(request);
}

}  // namespace ui
