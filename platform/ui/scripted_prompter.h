// Message boxes for tests: answers are queued beforehand, and every box shown is kept.
#pragma once

#include <deque>
#include <mutex>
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

  std::vector<MessageBoxRequest> shown() const;
  size_t pendingAnswers() const;

 private:
  mutable std::mutex mutex_;
  std::deque<DialogResult> answers_;
  std::vector<MessageBoxRequest> shown_;
};

}  // namespace ui
