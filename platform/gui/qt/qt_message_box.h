// Message boxes and the directory chooser as the toolkit's dialogs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/prompter.h"

class QMessageBox;

namespace gui::qt {

// The dialog for a request: icon, title, plain text, the set's buttons with the first as
// default and negativeAnswer() as the Escape button. Needs a widget application.
std::unique_ptr<QMessageBox> buildMessageBox(const ui::MessageBoxRequest& request);
// The answer of a finished dialog; negativeAnswer() when it was closed without a button.
ui::DialogResult answerOf(const QMessageBox& box, ui::Buttons buttons);

ui::DialogResult showMessageBox(const ui::MessageBoxRequest& request);
// The toolkit's directory dialog with the prompt as its title, directories only.
std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request);

}  // namespace gui::qt
