// Message boxes and the directory chooser as the toolkit's dialogs, shown through the GUI
// module, which is loaded on the first box.
#pragma once

#include "platform/ui/console_prompter.h"
#include "platform/ui/prompter.h"

namespace ui {

// Whether somebody can see and answer a dialog: judged without loading anything until the
// GUI module runs; the headless "offscreen" and "minimal" platforms do not count.
bool qtDisplayUsable();

class QtPrompter : public Prompter {
 public:
  // Fall back to the console when no window can be opened, or when called off the
  // application's thread, where the toolkit may not create widgets.
  DialogResult messageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> chooseDirectory(const DirectoryRequest& request) override;

 private:
  ConsolePrompter fallback_;
};

}  // namespace ui
