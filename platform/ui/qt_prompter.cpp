#include "platform/ui/qt_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace ui {
namespace {

const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// Dialogs on these platforms are never seen, so a box there would wait forever.
bool headlessPlatform(std::string_view name) {
  name = name.substr(0, name.find(':'));  // "offscreen:fontengine=freetype"
  return name == "offscreen" || name == "minimal";
}

bool platformConfigured() {
  return nonEmptyEnv("QT_QPA_PLATFORM") || nonEmptyEnv("WAYLAND_DISPLAY") || nonEmptyEnv("DISPLAY");
}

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

bool qtDisplayUsable() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    return qobject_cast<QApplication*>(app) && !headlessPlatform(QGuiApplication::platformName().toStdString());
  }
  if (const char* platform = nonEmptyEnv("QT_QPA_PLATFORM")) return !headlessPlatform(platform);
  return platformConfigured();
}

QApplication* ensureQtApplication() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (QCoreApplication* app = QCoreApplication::instance()) return qobject_cast<QApplication*>(app);
  if (!platformConfigured()) return nullptr;
  // Qt keeps argc and argv for the application's lifetime, which is the process's.
  static int argc = 1;
  static char name[] = "scriptel";
  static char* argv[] = {name, nullptr};
  static QApplication* made = nullptr;
  made = new QApplication(argc, argv);
  return made;
}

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

DialogResult QtPrompter::messageBox(const MessageBoxRequest& request) {
  QApplication* app = ensureQtApplication();
  if (!app || QThread::currentThread() != app->thread()) return fallback_.messageBox(request);
  std::unique_ptr<QMessageBox> box = buildMessageBox(request);
  box->exec();
  return answerOf(*box, request.buttons);
}

std::optional<std::string> QtPrompter::chooseDirectory(const DirectoryRequest& request) {
  QApplication* app = ensureQtApplication();
  if (!app || QThread::currentThread() != app->thread()) return fallback_.chooseDirectory(request);
  QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(withUnixLineBreaks(request.prompt)),
                                                     QString::fromStdString(request.initial));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace ui
