#include "platform/gui/qt/qt_message_box.h"

#include <QFileDialog>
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

}  // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const MessageBoxRequest& request) {
  auto box = std::make_unique<QMessageBox>();
  box->setIcon(qtIcon(request.icon));
  box->setWindowTitle(QString::fromStdString(withUnixLineBreaks(request.caption)));
  // Windows shows the text as it is; rich-text markup in a message must not be rendered.
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(withUnixLineBreaks(request.text)));
  DialogResult escape = negativeAnswer(request.buttons);
  for (DialogResult answer : buttonAnswers(request.buttons)) {
    QPushButton* button = box->addButton(qtButton(answer));
    if (!box->defaultButton()) box->setDefaultButton(button);
    if (answer == escape) box->setEscapeButton(button);
  }
  return box;
}

DialogResult answerOf(const QMessageBox& box, Buttons buttons) {
  QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (DialogResult answer : buttonAnswers(buttons)) {
    if (qtButton(answer) == clicked) return answer;
  }
  return negativeAnswer(buttons);
}

DialogResult showMessageBox(const MessageBoxRequest& request) {
  std::unique_ptr<QMessageBox> box = buildMessageBox(request);
  box->exec();
  return answerOf(*box, request.buttons);
}

std::optional<std::string> chooseDirectory(const DirectoryRequest& request) {
  QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(withUnixLineBreaks(request.prompt)),
                                                     QString::fromStdString(request.initial));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace gui::qt
