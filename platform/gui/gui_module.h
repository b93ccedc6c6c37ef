// The GUI module's interface: every use of the window toolkit sits behind this table, in a
// shared library loaded on the first need of a window, a box or a timer. Nothing here
// includes the toolkit, so the component model and streaming work without it.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/prompter.h"

namespace gui {

// Changed whenever the table changes, so that a module of another build is refused.
inline constexpr int kModuleInterfaceVersion = 2;

class GuiModule {
 public:
  // Makes the widget application, or adopts the host's; the reason when no display and no
  // offscreen platform can be used (the toolkit would abort the process instead).
  virtual std::optional<std::string> startApplication() = 0;
  // Whether somebody can see and answer a window: not on the headless platforms.
  virtual bool displayUsable() = 0;
  // Widgets may be made and driven only on the application's thread.
  virtual bool onGuiThread() = 0;

  // Handles the pending events; with waitForMore, first waits until there is one.
  virtual void processEvents(bool waitForMore) = 0;
  // Runs the event loop until quitEventLoop.
  virtual void runEventLoop() = 0;
  virtual void quitEventLoop() = 0;

  virtual ui::DialogResult messageBox(const ui::MessageBoxRequest& request) = 0;
  virtual std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request) = 0;
  // The common dialogs; the find dialog stays open after the call and tells its listener.
  virtual std::optional<ui::FileChoice> chooseFile(const ui::FileRequest& request) = 0;
  virtual std::optional<ui::ColorChoice> chooseColor(const ui::ColorRequest& request) = 0;
  virtual std::optional<ui::Font> chooseFont(const ui::FontRequest& request) = 0;
  virtual std::optional<ui::PrintChoice> choosePrinter(const ui::PrintRequest& request) = 0;
  virtual std::optional<ui::PageLayout> choosePageSetup(const ui::PageSetupRequest& request) = 0;
  virtual bool openFindDialog(const ui::FindRequest& request, ui::FindListener listener) = 0;

 protected:
  ~GuiModule() = default;  // the module's table lives as long as the process
};

}  // namespace gui

// The one symbol the module exports: its table, or nil for another interface version.
extern "C" gui::GuiModule* scriptel_gui_module(int interfaceVersion);
