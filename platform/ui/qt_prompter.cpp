/*
 * Sends each dialog request either to the GUI module or to a fallback prompter. The choice is made
 * afresh on every call: the module is used when it can be obtained and the caller is on its GUI
 * thread, otherwise the same request goes to the fallback unchanged. The methods differ only in
 * the request and answer they carry, so a new dialog should follow the same two steps.
 */
#include "platform/ui/qt_prompter.h"

#include "platform/gui/gui_loader.h"
#include "platform/rtl/exceptions.h"

namespace ui {
namespace {

// The module when a box can be shown from this thread, else nil.
gui::GuiModule* boxModule() {
  try {
    gui::GuiModule& module = gui::application();
    // Being on another thread is not treated as an error: null merely selects the fallback, so
    // worker threads can still ask.
    return module.onGuiThread() ? &module : nullptr;
  } catch (const rtl::Exception&) {
    return nullptr;  // no window can be opened: the console asks instead
  }
}

}  // namespace

// This looks at the configuration only. A display that is configured but cannot be opened shows up
// later, in boxModule, as an exception.
bool qtDisplayUsable() { return gui::displayConfigured(); }

DialogResult QtPrompter::messageBox(const MessageBoxRequest& request) {
  gui::GuiModule* module = boxModule();
  // The module is called outside boxModule's try block, so an exception raised while the box is
  // showing reaches the caller and does not start a second dialog in the fallback.
  return module ? module->messageBox(request) : fallback_.messageBox(request);
}

int32_t QtPrompter::messageDialog(const MessageDialogRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->messageDialog(request) : fallback_.messageDialog(request);
}

std::optional<std::string> QtPrompter::askText(const TextRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->askText(request) : fallback_.askText(request);
}

std::optional<std::string> QtPrompter::chooseDirectory(const DirectoryRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->chooseDirectory(request) : fallback_.chooseDirectory(request);
}

std::optional<FileChoice> QtPrompter::chooseFile(const FileRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->chooseFile(request) : fallback_.chooseFile(request);
}

std::optional<ColorChoice> QtPrompter::chooseColor(const ColorRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->chooseColor(request) : fallback_.chooseColor(request);
}

std::optional<Font> QtPrompter::chooseFont(const FontRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->chooseFont(request) : fallback_.chooseFont(request);
}

std::optional<PrintChoice> QtPrompter::choosePrinter(const PrintRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->choosePrinter(request) : fallback_.choosePrinter(request);
}

std::optional<PageLayout> QtPrompter::choosePageSetup(const PageSetupRequest& request) {
  gui::GuiModule* module = boxModule();
  return module ? module->choosePageSetup(request) : fallback_.choosePageSetup(request);
}

bool QtPrompter::openFindDialog(const FindRequest& request, FindListener listener) {
  gui::GuiModule* module = boxModule();
  // Both branches move the listener, but the conditional evaluates only one of them, so it is
  // handed over once.
  return module ? module->openFindDialog(request, std::move(listener))
                : fallback_.openFindDialog(request, std::move(listener));
}

}  // namespace ui
