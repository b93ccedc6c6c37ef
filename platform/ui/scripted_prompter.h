// Message boxes, directory choosers and common dialogs for tests: answers are queued
// beforehand, and every request shown is kept.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/prompter.h"

namespace ui {

// The queued answers of one kind of dialog, and the requests it was shown with. A dialog
// beyond the queue is cancelled.
template <class Request, class Answer>
class AnswerQueue {
 public:
  void queue(std::optional<Answer> answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }
  std::optional<Answer> next(const Request& request) {
    std::lock_guard lock(mutex_);
    asked_.push_back(request);
    if (answers_.empty()) return std::nullopt;
    std::optional<Answer> answer;
    answer.swap(answers_.front());
    answers_.pop_front();
    return answer;
  }
  std::vector<Request> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::optional<Answer>> answers_;
  std::vector<Request> asked_;
};

class ScriptedPrompter : public Prompter {
 public:
  // The answer for the next box or message dialog; boxes beyond the queue get
  // negativeAnswer(), dialogs their dismiss answer.
  void queueAnswer(int32_t answer);
  // Throw std::logic_error when the queued answer is not a button of the box, since a
  // real box could never give it.
  DialogResult messageBox(const MessageBoxRequest& request) override;
  int32_t messageDialog(const MessageDialogRequest& request) override;

  // The answer for the next directory chooser: a directory, or nothing for Cancel; choosers
  // beyond the queue are cancelled. The answer is given as queued, checked by nobody, so a
  // test can play a chooser that returns an odd name.
  void queueDirectory(std::optional<std::string> answer);
  std::optional<std::string> chooseDirectory(const DirectoryRequest& request) override;

  // The common dialogs' answers: a file dialog's choice, or nothing for Cancel. A find
  // dialog's answer is the actions its user takes, told as soon as it opens; nothing
  // refuses to open it.
  AnswerQueue<FileRequest, FileChoice> files;
  AnswerQueue<ColorRequest, ColorChoice> colors;
  AnswerQueue<FontRequest, Font> fonts;
  AnswerQueue<PrintRequest, PrintChoice> printers;
  AnswerQueue<PageSetupRequest, PageLayout> pageSetups;
  AnswerQueue<FindRequest, std::vector<FindEvent>> findDialogs;
  // Lines of text: the text confirmed, or nothing for Cancel.
  AnswerQueue<TextRequest, std::string> texts;
  std::optional<std::string> askText(const TextRequest& request) override { return texts.next(request); }
  std::optional<FileChoice> chooseFile(const FileRequest& request) override { return files.next(request); }
  std::optional<ColorChoice> chooseColor(const ColorRequest& request) override { return colors.next(request); }
  std::optional<Font> chooseFont(const FontRequest& request) override { return fonts.next(request); }
  std::optional<PrintChoice> choosePrinter(const PrintRequest& request) override { return printers.next(request); }
  std::optional<PageLayout> choosePageSetup(const PageSetupRequest& request) override {
    return pageSetups.next(request);
  }
  bool openFindDialog(const FindRequest& request, FindListener listener) override;

  std::vector<MessageBoxRequest> shown() const;
  std::vector<MessageDialogRequest> dialogsShown() const;
  std::vector<DirectoryRequest> directoriesAsked() const;
  size_t pendingAnswers() const;

 private:
  mutable std::mutex mutex_;
  // The next queued answer, or nothing when the queue is empty.
  std::optional<int32_t> takeAnswer();

  std::deque<int32_t> answers_;
  std::vector<MessageBoxRequest> shown_;
  std::vector<MessageDialogRequest> dialogsShown_;
  std::deque<std::optional<std::string>> directories_;
  std::vector<DirectoryRequest> directoriesAsked_;
};

}  // namespace ui
