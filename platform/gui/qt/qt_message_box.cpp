/*
 * Shows modal dialogs for message, text and directory requests and turns their outcome into plain
 * answers. Message boxes come in two kinds: one with a fixed set of standard buttons, whose answer
 * is found by mapping the clicked button back, and one with captions and answers from the request,
 * whose answer is stored on the button itself. Building, running and reading the answer are
 * separate steps, so a box can be built and inspected without being run. Captions, prompts and
 * message texts have their line breaks converted on the way in.
 */
#include "platform/gui/qt/qt_message_box.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace gui::qt {
namespace {

using namespace ui;

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Also serves the way back: answerOf compares these values with the button clicked, so two answers
// must not share a button.
QMessageBox::StandardButton qtButton(DialogResult answer) {
  switch (answer) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

// A box with its icon, title and text, without buttons yet.
std::unique_ptr<QMessageBox> emptyBox(Icon icon, const std::string& caption, const std::string& text) {
  auto box = std::make_unique<QMessageBox>();
  box->setIcon(qtIcon(icon));
  box->setWindowTitle(QString::fromStdString(withUnixLineBreaks(caption)));
  // Windows shows the text as it is; rich-text markup in a message must not be rendered.
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(withUnixLineBreaks(text)));
  return box;
}

// The property that keeps a dialog button's answer.
constexpr char kAnswer[] = "scriptelAnswer";

}  // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const MessageBoxRequest& request) {
  std::unique_ptr<QMessageBox> box = emptyBox(request.icon, request.caption, request.text);
  // The answer whose button Escape will press. If the set has no button for it, no escape button
  // is set here.
  DialogResult escape = negativeAnswer(request.buttons);
  for (DialogResult answer : buttonAnswers(request.buttons)) {
    QPushButton* button = box->addButton(qtButton(answer));
    // True only for the first button, since the box has no default until this line sets one.
    if (!box->defaultButton()) box->setDefaultButton(button);
    if (answer == escape) box->setEscapeButton(button);
  }
  return box;
}

DialogResult answerOf(const QMessageBox& box, Buttons buttons) {
  // With no button clicked this is NoButton, which matches none of the listed answers, so the
  // function falls through to the negative answer.
  QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (DialogResult answer : buttonAnswers(buttons)) {
    if (qtButton(answer) == clicked) return answer;
  }
  return negativeAnswer(buttons);
}

DialogResult showMessageBox(const MessageBoxRequest& request) {
  std::unique_ptr<QMessageBox> box = buildMessageBox(request);
  // Blocks until the dialog is closed. The box must still exist afterwards, because the clicked
  // button read from it belongs to it.
  box->exec();
  return answerOf(*box, request.buttons);
}

// The buttons get the same role, so a role cannot tell them apart; the answer travels as a
// property instead. This lets a request use its own answer numbers, beyond those the standard
// buttons know.
std::unique_ptr<QMessageBox> buildMessageDialog(const MessageDialogRequest& request) {
  std::unique_ptr<QMessageBox> box = emptyBox(request.icon, request.caption, request.text);
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    const DialogButton& b = request.buttons[i];
    // The toolkit marks keys with "&" as the class library does.
    QPushButton* button = box->addButton(QString::fromStdString(b.caption), QMessageBox::AcceptRole);
    button->setProperty(kAnswer, b.answer);
    // defaultButton is an index from 0, not an answer: with answers 6 and 7, the value 1 picks the
    // button that answers 7. An index outside the list sets no default here.
    if (static_cast<int32_t>(i) == request.defaultButton) box->setDefaultButton(button);
    // If several buttons carry the dismiss answer, the last of them becomes the escape button.
    if (b.answer == request.dismissAnswer) box->setEscapeButton(button);
  }
  // Without a position the toolkit places the dialog.
  if (request.position) box->move(request.position->first, request.position->second);
  return box;
}

int32_t answerOf(const QMessageBox& box, const MessageDialogRequest& request) {
  // Escape and the close box press the button of the dismiss answer; when it is no button of
  // the dialog, the toolkit keeps the dialog open until one is pressed.
  QAbstractButton* clicked = box.clickedButton();
  return clicked ? clicked->property(kAnswer).toInt() : request.dismissAnswer;
}

int32_t showMessageDialog(const MessageDialogRequest& request) {
  std::unique_ptr<QMessageBox> box = buildMessageDialog(request);
  box->exec();
  return answerOf(*box, request);
}

// The flag, not the text, decides: confirming an empty line gives an empty string, while
// cancelling gives nothing.
std::optional<std::string> askText(const TextRequest& request) {
  bool confirmed = false;
  QString text = QInputDialog::getText(nullptr, QString::fromStdString(withUnixLineBreaks(request.caption)),
                                       QString::fromStdString(withUnixLineBreaks(request.prompt)), QLineEdit::Normal,
                                       QString::fromStdString(request.initial), &confirmed);
  if (!confirmed) return std::nullopt;
  return text.toStdString();
}

std::optional<std::string> chooseDirectory(const DirectoryRequest& request) {
  QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(withUnixLineBreaks(request.prompt)),
                                                     QString::fromStdString(request.initial));
  // The toolkit reports a cancelled dialog as an empty path, so no separate flag is needed.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace gui::qt
