#include "platform/ui/prompter.h"

#include <mutex>

#include "platform/ui/console_prompter.h"
#include "platform/ui/qt_prompter.h"

namespace ui {
namespace {

std::mutex currentMutex;
std::shared_ptr<Prompter> current;

}  // namespace

std::optional<std::string> Prompter::chooseDirectory(const DirectoryRequest&) { return std::nullopt; }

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
