// Message boxes as text: the caption and text on the error stream, and, when the input is
// a terminal, a question for boxes that offer a choice or a path for the directory chooser.
#pragma once

#include <iosfwd>
#include <mutex>

#include "platform/ui/prompter.h"

namespace ui {

class ConsolePrompter : public Prompter {
 public:
  // Standard input and standard error; interactive when standard input is a terminal.
  ConsolePrompter();
  // Explicit streams, for tests and for programs that talk through other channels.
  ConsolePrompter(std::istream& in, std::ostream& out, bool interactive);

  // Without an interactive input, or at its end, the answer is negativeAnswer().
  DialogResult messageBox(const MessageBoxRequest& request) override;
  // Asks with one key per button (the letter after "&", else the caption's first), or the
  // caption as a word; an empty reply is the dismiss answer, which stands in capitals.
  int32_t messageDialog(const MessageDialogRequest& request) override;
  // Asks for the line, offering the initial text, which an empty reply keeps; the input's
  // end or no interactive input cancel.
  std::optional<std::string> askText(const TextRequest& request) override;
  // Asks for a path until the reply names an existing directory, which comes back absolute
  // and without a trailing '/' ("~/" is the home directory); an empty reply, the input's end
  // or no interactive input cancel.
  std::optional<std::string> chooseDirectory(const DirectoryRequest& request) override;
  // Asks for one file name, read from the current directory as a shell reads it, until it
  // meets the request (an existing file, an existing folder for it; a save over an existing
  // file confirmed); the default extension is added to a name without one. Cancelled as
  // the directory chooser is.
  std::optional<FileChoice> chooseFile(const FileRequest& request) override;

 private:
  // One line of reply to a prompt, or nothing at the input's end.
  std::optional<std::string> ask(const std::string& prompt);
  // The caption on a line of its own, when there is one.
  void showCaption(const std::string& caption);

  std::istream& in_;
  std::ostream& out_;
  bool interactive_;
  std::mutex mutex_;  // one box at a time, so texts and questions do not interleave
};

}  // namespace ui
