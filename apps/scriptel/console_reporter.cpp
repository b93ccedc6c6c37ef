/*
 * Stands between the engine and the terminal during a command, turning announcements, message
 * boxes and escaped exceptions into error lines on stderr. An error normally arrives twice:
 * ScriptErrorAnnounced prints its position line, then messageBox shows the report. reportException
 * deals last with what reaches the command and uses boxShown_ to avoid printing a report again.
 * Prepared sets running_, which decides whether the question about continuing may be asked, and
 * errorReported_ collects the outcome for the exit status.
 */
#include "apps/scriptel/console_reporter.h"

#include <unistd.h>

#include <cstdio>

#include "apps/scriptel/error_line.h"
#include "platform/rtl/exceptions.h"
#include "script_component/scripter.h"
#include "script_component/scripter_messages.h"

namespace scriptel {
namespace {

// The scripter's error box: its report, an empty line and the question.
std::optional<std::string_view> errorReport(const ui::MessageBoxRequest& request) {
  const std::string question = "\r\n\r\n" + std::string(script_component::kContinueExecution);
  // Both the buttons and the closing question must match, so another box with OK and Cancel is not
  // taken for an error report.
  if (request.buttons != ui::Buttons::OKCancel || !std::string_view(request.text).ends_with(question))
    return std::nullopt;
  // A view into the request's own text: it is valid only as long as the request is.
  return std::string_view(request.text).substr(0, request.text.size() - question.size());
}

std::string exceptionText(const std::exception& error) {
  // An rtl exception's text is taken from message(), any other exception's from what().
  if (const auto* e = dynamic_cast<const rtl::Exception*>(&error)) return e->message();
  return error.what();
}

}  // namespace

ConsoleReporter::ConsoleReporter(std::string shownName, int32_t firstLineShift)
    : shownName_(std::move(shownName)), firstLineShift_(firstLineShift) {}

ui::DialogResult ConsoleReporter::messageBox(const ui::MessageBoxRequest& request) {
  boxShown_ = true;
  const std::optional<std::string_view> report = errorReport(request);
  // A box that is no error report passes through unchanged. An error report keeps its question
  // only if the main block has started and standard input is a terminal; with input from a pipe it
  // takes the path below.
  if (!report || (running_ && ::isatty(STDIN_FILENO) == 1)) return console_.messageBox(request);
  // Nobody can answer, or the answer could not go on: the report alone, and Cancel.
  ui::MessageBoxRequest shown = request;
  shown.text = std::string(*report);
  shown.buttons = ui::Buttons::OK;
  console_.messageBox(shown);
  // The caller gets the answer Cancel although the box shown had just an OK button.
  return ui::IDCANCEL;
}

std::optional<std::string> ConsoleReporter::chooseDirectory(const ui::DirectoryRequest& request) {
  return console_.chooseDirectory(request);
}

void ConsoleReporter::ScriptErrorAnnounced(int32_t code, const script_component::ScriptErrorRecord& record) noexcept {
  // A record marked Continued prints no line and leaves errorReported_ alone, so by itself it does
  // not make the run fail.
  if (code != script_component::kScriptErrorAnnouncement || record.Continued) return;
  // Set before anything can throw, so the failure still counts when the line cannot be formatted.
  errorReported_ = true;
  try {
    const bool inInclude = !record.IncludeFile.empty();
    const bool withoutFile = !inInclude && record.FileName.empty();
    // The include file wins over the script's file, because the line number then refers to the
    // include's text; shownName_ is the last resort.
    const std::string& name = inInclude ? record.IncludeFile : withoutFile ? shownName_ : record.FileName;
    const std::string& message = record.Description;
    // A negative line means the error has no position, so the line carries the name and message
    // alone.
    if (record.LineNo < 0) {
      writeLine(errorLine(name, message));
      return;
    }
    // The column search must scan the text the position belongs to. With neither an include nor a
    // scripter the source is empty, and tokenStartColumn falls back to the recorded column plus
    // one.
    const std::string source = inInclude        ? record.IncludeText
                               : record.Scripter ? record.Scripter->ScriptText()
                                                 : std::string();
    int32_t column = tokenStartColumn(source, {record.LineNo, record.CharNo});
    // Takes off the columns the command put before the first line: with a shift of 6, column 10 is
    // shown as 4. A position inside the added text would give zero or less and is raised to 1.
    // Later lines and named files have no shift.
    if (withoutFile && record.LineNo == 0) column = std::max(1, column - firstLineShift_);
    writeLine(errorLine(name, record.LineNo + 1, column, message));
  } catch (...) {
    // Out of memory while formatting: the box that follows still reports the error.
  }
}

void ConsoleReporter::SourceRecoded(std::string_view fileName, std::string_view codePage) noexcept {
  // The function is noexcept, so an exception leaving it would end the process; losing the note is
  // the lesser harm.
  try {
    writeLine(recodedNote(fileName.empty() ? shownName_ : fileName, codePage));
  } catch (...) {
  }
}

void ConsoleReporter::Prepared(script_component::TQzScripter&) { running_ = true; }

void ConsoleReporter::Finished(script_component::TQzScripter&) noexcept {}

void ConsoleReporter::reportException(const std::exception& error, std::string_view fileName,
                                      std::string_view source) {
  errorReported_ = true;
  const std::string text = exceptionText(error);
  const std::string name = fileName.empty() ? shownName_ : std::string(fileName);
  // The tokenizer's errors pass the scripter by; everything else it has shown already.
  if (std::optional<std::string> line = tokenizerErrorLine(name, text)) {
    writeLine(*line);
    writeLine(text);
    return;
  }
  // The box has already printed this report, so another copy would only repeat it. The tokenizer
  // test has to come before this check, since an earlier box says nothing about such an error.
  if (boxShown_) return;
  if (std::optional<std::string> line = syntaxErrorLine(name, source, text)) {
    writeLine(*line);
    writeLine(text);
    return;
  }
  writeLine(errorLine(name, text));
}

void ConsoleReporter::writeLine(const std::string& line) {
  // The script's output and the errors share the terminal: what the script wrote comes first.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace scriptel
