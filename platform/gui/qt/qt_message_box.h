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

// A message dialog with the request's own buttons ("&" marks their keys), its default and
// its dismiss answer on Escape and the close box, placed where the request says.
std::unique_ptr<QMessageBox> buildMessageDialog(const ui::MessageDialogRequest& request);
// The answer of a finished dialog built for the request.
int32_t answerOf(const QMessageBox& box, const ui::MessageDialogRequest& request);
int32_t showMessageDialog(const ui::MessageDialogRequest& request);
// The toolkit's line input: the text confirmed, or nothing when cancelled.
std::optional<std::string> askText(const ui::TextRequest& request);
// The toolkit's directory dialog with the prompt as its title, directories only.
std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request);

}  // namespace gui::qt
