#include "platform/ui/prompter.h"

#include <mutex>

#include "platform/ui/console_prompter.h"
#include "platform/ui/qt_prompter.h"

namespace ui {
namespace {

constexpr DialogResult kOk[] = {IDOK};
constexpr DialogResult kOkCancel[] = {IDOK, IDCANCEL};
constexpr DialogResult kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
constexpr DialogResult kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
constexpr DialogResult kYesNo[] = {IDYES, IDNO};
constexpr DialogResult kRetryCancel[] = {IDRETRY, IDCANCEL};

std::mutex currentMutex;
std::shared_ptr<Prompter> current;

}  // namespace

std::span<const DialogResult> buttonAnswers(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK: return kOk;
    case Buttons::OKCancel: return kOkCancel;
    case Buttons::AbortRetryIgnore: return kAbortRetryIgnore;
    case Buttons::YesNoCancel: return kYesNoCancel;
    case Buttons::YesNo: return kYesNo;
    case Buttons::RetryCancel: return kRetryCancel;
  }
  return kOk;  // a value outside the set (from a script's flags) shows a plain OK box
}

DialogResult negativeAnswer(Buttons buttons) {
  std::span<const DialogResult> answers = buttonAnswers(buttons);
  for (DialogResult answer : {IDCANCEL, IDNO, IDABORT}) {
    for (DialogResult offered : answers) {
      if (offered == answer) return answer;
    }
  }
  return IDOK;
}

std::optional<std::string> Prompter::chooseDirectory(const DirectoryRequest&) { return std::nullopt; }

std::string withUnixLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result += text[i];
    } else {
      result += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return result;
}

std::shared_ptr<Prompter> makeDefaultPrompter() {
  if (qtDisplayUsable()) return std::make_shared<QtPrompter>();
  return std::make_shared<ConsolePrompter>();
}

std::shared_ptr<Prompter> currentPrompter() {
  std::lock_guard lock(currentMutex);
  if (!current) current = makeDefaultPrompter();
  return current;
}

std::shared_ptr<Prompter> setCurrentPrompter(std::shared_ptr<Prompter> prompter) {
  std::lock_guard lock(currentMutex);
  std::swap(current, prompter);
  return prompter;
}

DialogResult messageBox(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) {
  // The implementation is held for the call, so replacing it meanwhile is safe.
  std::shared_ptr<Prompter> prompter = currentPrompter();
  return prompter->messageBox(MessageBoxRequest{std::string(text), std::string(caption), buttons, icon});
}

std::optional<std::string> chooseDirectory(std::string_view prompt, std::string_view initial) {
  std::shared_ptr<Prompter> prompter = currentPrompter();
  return prompter->chooseDirectory(DirectoryRequest{std::string(prompt), std::string(initial)});
}

}  // namespace ui
