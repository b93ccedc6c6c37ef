// Loading the GUI module on first need: found beside the library or program that holds this
// code, loaded once and kept for the life of the process (the toolkit cannot be unloaded).
#pragma once

#include <string>

#include "platform/gui/gui_module.h"

namespace gui {

inline constexpr const char* kModuleFileName = "libscriptel_gui.so";

// The module with its application started. Raises EWin32Error with the reason when the
// module is missing or of another build, or when no display can be used.
GuiModule& application();

// The module when it is loaded already (nothing is loaded here), else nil.
GuiModule* loadedModule() noexcept;

// Whether somebody could see a window: asks the module when it is loaded; otherwise judges
// by the environment alone, so that choosing a prompter loads nothing.
bool displayConfigured();

// The folder the module is looked for in: that of the library or program holding this code.
std::string moduleDirectory();

// Ends the application the module made, so that the next need starts it again; for tests
// that want the toolkit's memory freed before the process exits.
void endApplication();

namespace detail {
// Opens the module in a folder, apart from the one kept loaded; raises EWin32Error with the
// reason. For tests.
GuiModule& openModule(const std::string& directory);
}  // namespace detail

}  // namespace gui
