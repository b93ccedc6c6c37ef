// The module's widget application: the host's own when it runs one, else made on first need
// once the configured platform is known to open (the toolkit aborts when it cannot).
#pragma once

#include <optional>
#include <string>

class QApplication;

namespace gui::qt {

// Why the platform the environment configures cannot be opened, or nothing when it can.
std::optional<std::string> platformProblem();

// The application, made when needed; nil after a problem, which is then given.
QApplication* ensureApplication(std::string* problem = nullptr);

bool displayUsable();
bool onGuiThread();
// Deletes the application made here, after the deletions it still has queued.
void endApplication();

}  // namespace gui::qt
