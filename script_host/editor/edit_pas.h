// EditPas: the editor window shown modally for the host, owned by the host's window.
#pragma once

#include <cstdint>
#include <string>

namespace script_host {

class TMainForm;

// Shows a new editor window modally and frees it when it closes. The host's window becomes
// the application's window handle for that time, so the window is owned by it when it is
// one of this process's windows. With a file name, that file is opened first, or, when there
// is no such file yet, the memo holds the new script's template and the file is the current
// one, for Save to create. Raises what opening the window or reading the file raises.
void ShowEditor(intptr_t hostWindow, const std::string* fileName = nullptr);

// ShowEditor without a file, with every failure swallowed; always true.
bool EditPas(intptr_t hostWindow) noexcept;

// The window EditPas shows, while it is shown; else nil.
TMainForm* OpenEditorWindow() noexcept;

}  // namespace script_host
