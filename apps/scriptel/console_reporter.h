// How a command's errors reach the terminal. Every error the scripter reports first gets
// one line FILE:LINE:COL: error: MESSAGE, then the system's own report as its box shows it;
// "Continue execution?" is asked only of a terminal, and only once the script runs
// (answering yes to a compile error could not go on anyway).
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/ui/console_prompter.h"
#include "script_component/error_announcements.h"
#include "script_component/scripter_run.h"

namespace scriptel {

class ConsoleReporter final : public ui::Prompter,
                              public script_component::ScriptErrorListener,
                              public script_component::RunObserver {
 public:
  // shownName names the script when it has no file (read from standard input, given as
  // -e CODE); firstLineShift is how many columns the command put before its first line.
  ConsoleReporter(std::string shownName, int32_t firstLineShift);

  ui::DialogResult messageBox(const ui::MessageBoxRequest& request) override;
  std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request) override;
  // A script's own message dialogs and questions report nothing of the run.
  int32_t messageDialog(const ui::MessageDialogRequest& request) override { return console_.messageDialog(request); }
  std::optional<std::string> askText(const ui::TextRequest& request) override { return console_.askText(request); }

  void ScriptErrorAnnounced(int32_t code, const script_component::ScriptErrorRecord& record) noexcept override;
  void SourceRecoded(std::string_view fileName, std::string_view codePage) noexcept override;

  // The main block is about to run: from now on errors are run-time errors.
  void Prepared(script_component::TQzScripter& scripter) override;
  void Finished(script_component::TQzScripter& scripter) noexcept override;

  // An exception that reached the command: its error line, and its text unless the
  // scripter has shown it already. source is the script's text when the command has it,
  // for the column of a position in the exception's text.
  void reportException(const std::exception& error, std::string_view fileName, std::string_view source);

  // Whether any script error was reported: such a run ends with status 1.
  bool errorReported() const noexcept { return errorReported_; }

 private:
  void writeLine(const std::string& line);

  ui::ConsolePrompter console_;
  std::string shownName_;
  int32_t firstLineShift_;
  std::atomic<bool> running_{false};
  std::atomic<bool> boxShown_{false};
  std::atomic<bool> errorReported_{false};
};

}  // namespace scriptel
