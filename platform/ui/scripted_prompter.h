// Message boxes and directory choosers for tests: answers are queued beforehand, and every
// request shown is kept.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/prompter.h"

namespace ui {

class ScriptedPrompter : public Prompter {
 public:
  // The answer for the next box; boxes beyond the queue get negativeAnswer().
  void queueAnswer(DialogResult answer);
  // Throws std::logic_error when the queued answer is not a button of the box, since a
  // real box could never give it.
  DialogResult messageBox(const MessageBoxRequest& request) override;

  // The answer for the next directory chooser: a directory, or nothing for Cancel; choosers
  // beyond the queue are cancelled. The answer is given as queued, checked by nobody, so a
  // test can play a chooser that returns an odd name.
  void queueDirectory(std::optional<std::string> answer);
  std::optional<std::string> chooseDirectory(const DirectoryRequest& request) override;

  std::vector<MessageBoxRequest> shown() const;
  std::vector<DirectoryRequest> directoriesAsked() const;
  size_t pendingAnswers() const;

 private:
  mutable std::mutex mutex_;
  std::deque<DialogResult> answers_;
  std::vector<MessageBoxRequest> shown_;
  std::deque<std::optional<std::string>> directories_;
  std::vector<DirectoryRequest> directoriesAsked_;
};

}  // namespace ui
