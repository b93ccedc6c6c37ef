/*
 * Plays the user in tests: answers are queued first, then each dialog call takes the next one, and
 * the getters tell afterwards what was asked. Boxes and message dialogs share one queue of
 * numbers, directory choosers have another, and mutex_ guards both along with the records. An
 * empty queue means the negative, dismissing or cancelling answer, so a test queues just the
 * replies it cares about. The find dialog uses its own AnswerQueue, which has a lock of its own.
 */
#include "platform/ui/scripted_prompter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ui {

namespace {

[[noreturn]] void refuse(int32_t answer, const std::string& caption) {
  throw std::logic_error("scripted answer " + std::to_string(answer) + " is not a button of the box \"" + caption +
                         "\"");
}

}  // namespace

void ScriptedPrompter::queueAnswer(int32_t answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

// The caller holds mutex_ already; locking it here again would deadlock, since std::mutex is not
// recursive.
std::optional<int32_t> ScriptedPrompter::takeAnswer() {
  if (answers_.empty()) return std::nullopt;
  int32_t answer = answers_.front();
  answers_.pop_front();
  return answer;
}

DialogResult ScriptedPrompter::messageBox(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  // Recorded before the answer is checked, so a box whose answer is refused still counts as shown,
  // and that answer is used up.
  shown_.push_back(request);
  std::optional<int32_t> answer = takeAnswer();
  if (!answer) return negativeAnswer(request.buttons);
  std::span<const DialogResult> offered = buttonAnswers(request.buttons);
  if (std::find(offered.begin(), offered.end(), *answer) == offered.end()) refuse(*answer, request.caption);
  return static_cast<DialogResult>(*answer);
}

int32_t ScriptedPrompter::messageDialog(const MessageDialogRequest& request) {
  std::lock_guard lock(mutex_);
  dialogsShown_.push_back(request);
  std::optional<int32_t> answer = takeAnswer();
  if (!answer) return request.dismissAnswer;
  auto pressed = [&](const DialogButton& b) { return b.answer == *answer; };
  if (std::none_of(request.buttons.begin(), request.buttons.end(), pressed)) refuse(*answer, request.caption);
  return *answer;
}

void ScriptedPrompter::queueDirectory(std::optional<std::string> answer) {
  std::lock_guard lock(mutex_);
  directories_.push_back(std::move(answer));
}

std::optional<std::string> ScriptedPrompter::chooseDirectory(const DirectoryRequest& request) {
  std::lock_guard lock(mutex_);
  directoriesAsked_.push_back(request);
  if (directories_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(directories_.front());
  // Moving the value out leaves the optional in the deque, so it has to be popped as well.
  directories_.pop_front();
  return answer;
}

bool ScriptedPrompter::openFindDialog(const FindRequest& request, FindListener listener) {
  std::optional<std::vector<FindEvent>> actions = findDialogs.next(request);
  // A queued nothing is refused just like an empty queue, while a queued empty list opens the
  // dialog and tells no actions.
  if (!actions) return false;
  // No lock is held here, so the listener may queue answers or open further dialogs.
  for (const FindEvent& event : *actions) listener(event);
  return true;
}

std::vector<DirectoryRequest> ScriptedPrompter::directoriesAsked() const {
  std::lock_guard lock(mutex_);
  return directoriesAsked_;
}

std::vector<MessageBoxRequest> ScriptedPrompter::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<MessageDialogRequest> ScriptedPrompter::dialogsShown() const {
  std::lock_guard lock(mutex_);
  return dialogsShown_;
}

size_t ScriptedPrompter::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

}  // namespace ui
