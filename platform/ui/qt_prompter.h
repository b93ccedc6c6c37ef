// Message boxes, the directory chooser and the common dialogs as the toolkit's dialogs,
// shown through the GUI module, which is loaded on the first box.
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
  int32_t messageDialog(const MessageDialogRequest& request) override;
  std::optional<std::string> askText(const TextRequest& request) override;
  std::optional<std::string> chooseDirectory(const DirectoryRequest& request) override;
  // The toolkit's file, colour, font, print and page set-up dialogs, and a find dialog.
  std::optional<FileChoice> chooseFile(const FileRequest& request) override;
  std::optional<ColorChoice> chooseColor(const ColorRequest& request) override;
  std::optional<Font> chooseFont(const FontRequest& request) override;
  std::optional<PrintChoice> choosePrinter(const PrintRequest& request) override;
  std::optional<PageLayout> choosePageSetup(const PageSetupRequest& request) override;
  bool openFindDialog(const FindRequest& request, FindListener listener) override;

 private:
  ConsolePrompter fallback_;
};

}  // namespace ui
