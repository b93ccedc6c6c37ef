// Message boxes and the directory chooser as Qt dialogs. This header stays free of Qt includes so that choosing an
// implementation does not pull Qt into every user.
#pragma once

#include <memory>

#include "platform/ui/console_prompter.h"
#include "platform/ui/prompter.h"

class QApplication;
class QMessageBox;

namespace ui {

// Whether somebody can see and answer a Qt dialog: a widget application exists, or one can
// be made, on a platform other than the headless "offscreen" and "minimal" ones.
bool qtDisplayUsable();
// The widget application, made on first need when a platform for it is configured
// (QT_QPA_PLATFORM, WAYLAND_DISPLAY or DISPLAY); null when there is none and none can be
// made, or when the process already runs a non-widget Qt application.
QApplication* ensureQtApplication();

// The dialog for a request: icon, title, plain text, the set's buttons with the first as
// default and negativeAnswer() as the Escape button. Needs a widget application.
std::unique_ptr<QMessageBox> buildMessageBox(const MessageBoxRequest& request);
// The answer of a finished dialog; negativeAnswer() when it was closed without a button.
DialogResult answerOf(const QMessageBox& box, Buttons buttons);

class QtPrompter : public Prompter {
 public:
  // Falls back to the console when no widget application can be had, or when called off
  // the application's thread, where Qt may not create widgets.
  DialogResult messageBox(const MessageBoxRequest& request) override;
  // The toolkit's directory dialog with the prompt as its title, directories only.
  std::optional<std::string> chooseDirectory(const DirectoryRequest& request) override;

 private:
  ConsolePrompter fallback_;
};

}  // namespace ui
