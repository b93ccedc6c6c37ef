/*
 * Keeps the one prompter the process uses and passes the free dialog functions on to it. The first
 * call that needs a prompter creates the default one under a lock; later calls share it until it
 * is replaced. The lock covers only fetching or swapping the pointer, never the dialog itself, so
 * a box waiting for its answer does not block other threads from getting the prompter.
 */
#include "platform/ui/prompter.h"

#include <mutex>

#include "platform/ui/console_prompter.h"
#include "platform/ui/qt_prompter.h"

namespace ui {
namespace {

std::mutex currentMutex;
// Guarded by currentMutex. Null means that no choice is in force, and the next currentPrompter
// call makes one.
std::shared_ptr<Prompter> current;

}  // namespace

// These defaults answer as if the user had dismissed the dialog, so an implementation has to
// override only messageBox and whichever dialogs it can show.
int32_t Prompter::messageDialog(const MessageDialogRequest& request) { return request.dismissAnswer; }
std::optional<std::string> Prompter::askText(const TextRequest&) { return std::nullopt; }
std::optional<std::string> Prompter::chooseDirectory(const DirectoryRequest&) { return std::nullopt; }
std::optional<FileChoice> Prompter::chooseFile(const FileRequest&) { return std::nullopt; }
std::optional<ColorChoice> Prompter::chooseColor(const ColorRequest&) { return std::nullopt; }
std::optional<Font> Prompter::chooseFont(const FontRequest&) { return std::nullopt; }
std::optional<PrintChoice> Prompter::choosePrinter(const PrintRequest&) { return std::nullopt; }
std::optional<PageLayout> Prompter::choosePageSetup(const PageSetupRequest&) { return std::nullopt; }
bool Prompter::openFindDialog(const FindRequest&, FindListener) { return false; }

std::shared_ptr<Prompter> makeDefaultPrompter() {
  if (qtDisplayUsable()) return std::make_shared<QtPrompter>();
  return std::make_shared<ConsolePrompter>();
}

std::shared_ptr<Prompter> currentPrompter() {
  std::lock_guard lock(currentMutex);
  // Creating it inside the lock gives threads that arrive together the same object. The mutex is
  // not recursive, so constructing a default prompter must not call back into currentPrompter.
  if (!current) current = makeDefaultPrompter();
  return current;
}

std::shared_ptr<Prompter> setCurrentPrompter(std::shared_ptr<Prompter> prompter) {
  std::lock_guard lock(currentMutex);
  // After the swap the parameter holds the old prompter, which leaves through the return value and
  // so is not destroyed while the lock is held.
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

// The implementation is held for each call, so replacing it meanwhile is safe.
int32_t messageDialog(const MessageDialogRequest& request) { return currentPrompter()->messageDialog(request); }
std::optional<std::string> askText(const TextRequest& request) { return currentPrompter()->askText(request); }
std::optional<FileChoice> chooseFile(const FileRequest& request) { return currentPrompter()->chooseFile(request); }
std::optional<ColorChoice> chooseColor(const ColorRequest& request) { return currentPrompter()->chooseColor(request); }
std::optional<Font> chooseFont(const FontRequest& request) { return currentPrompter()->chooseFont(request); }
std::optional<PrintChoice> choosePrinter(const PrintRequest& request) { return currentPrompter()->choosePrinter(request); }
std::optional<PageLayout> choosePageSetup(const PageSetupRequest& request) {
  return currentPrompter()->choosePageSetup(request);
}
bool openFindDialog(const FindRequest& request, FindListener listener) {
  // The temporary pointer holds the prompter only until this call returns, which for a modeless
  // dialog can be before the dialog closes.
  return currentPrompter()->openFindDialog(request, std::move(listener));
}

}  // namespace ui
