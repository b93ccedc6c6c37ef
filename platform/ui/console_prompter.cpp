#include "platform/ui/console_prompter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace ui {
namespace {

const char* answerWord(DialogResult answer) {
  switch (answer) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDABORT: return "abort";
    case IDRETRY: return "retry";
    case IDIGNORE: return "ignore";
    case IDYES: return "yes";
    case IDNO: return "no";
  }
  return "";
}

// 'y' agrees and 'n' refuses wherever that is unambiguous, so that "Continue execution?"
// reads as a yes/no question; other buttons answer to their first letter.
char answerKey(Buttons buttons, DialogResult answer) {
  switch (answer) {
    case IDOK: return 'y';
    case IDCANCEL: {
      std::span<const DialogResult> answers = buttonAnswers(buttons);
      return std::find(answers.begin(), answers.end(), IDNO) == answers.end() ? 'n' : 'c';
    }
    default: return answerWord(answer)[0];
  }
}

std::string question(Buttons buttons) {
  std::string keys;
  DialogResult fallback = negativeAnswer(buttons);
  for (DialogResult answer : buttonAnswers(buttons)) {
    if (!keys.empty()) keys += '/';
    char key = answerKey(buttons, answer);
    keys += answer == fallback ? static_cast<char>(std::toupper(key)) : key;
  }
  return "[" + keys + "] ";
}

std::string lowerTrimmed(const std::string& reply) {
  size_t first = reply.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  size_t last = reply.find_last_not_of(" \t\r");
  std::string result = reply.substr(first, last - first + 1);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// The answer a reply names, or none (0) when it names no button of the set.
int32_t parseReply(Buttons buttons, const std::string& reply) {
  std::string word = lowerTrimmed(reply);
  if (word.empty()) return negativeAnswer(buttons);
  for (DialogResult answer : buttonAnswers(buttons)) {
    if (word == answerWord(answer) || (word.size() == 1 && word[0] == answerKey(buttons, answer))) {
      return answer;
    }
  }
  return 0;
}

// The reply as a path: surrounding blanks dropped, a leading "~/" (or "~") made the home
// directory, as a shell would.
std::string replyPath(const std::string& reply) {
  size_t first = reply.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  std::string path = reply.substr(first, reply.find_last_not_of(" \t\r") - first + 1);
  const char* home = std::getenv("HOME");
  if (home && *home && (path == "~" || path.starts_with("~/"))) path = home + path.substr(1);
  return path;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
  return error ? path : absolute;
}

// Why a typed file name does not meet the request, or empty when it does.
std::string refusal(const FileRequest& request, const std::string& path) {
  if (isDirectory(path)) return "That is a directory: " + path;
  std::string folder = std::filesystem::path(path).parent_path().string();
  if ((request.pathMustExist || request.fileMustExist) && !folder.empty() && !isDirectory(folder))
    return "No such directory: " + folder;
  if (request.fileMustExist && !exists(path)) return "No such file: " + path;
  return {};
}

}  // namespace

ConsolePrompter::ConsolePrompter() : ConsolePrompter(std::cin, std::cerr, ::isatty(STDIN_FILENO) == 1) {}

ConsolePrompter::ConsolePrompter(std::istream& in, std::ostream& out, bool interactive)
    : in_(in), out_(out), interactive_(interactive) {}

DialogResult ConsolePrompter::messageBox(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  if (!request.caption.empty()) out_ << withUnixLineBreaks(request.caption) << '\n';
  std::string text = withUnixLineBreaks(request.text);
  bool asks = interactive_ && buttonAnswers(request.buttons).size() > 1;
  if (!asks) {
    out_ << text << '\n' << std::flush;
    return negativeAnswer(request.buttons);
  }
  // The question goes on the text's last line: "Continue execution? [y/N] ".
  while (!text.empty() && text.back() == '\n') text.pop_back();
  out_ << text << ' ';
  for (;;) {
    out_ << question(request.buttons) << std::flush;
    std::string reply;
    if (!std::getline(in_, reply)) {
      out_ << '\n' << std::flush;
      return negativeAnswer(request.buttons);
    }
    if (int32_t answer = parseReply(request.buttons, reply)) return static_cast<DialogResult>(answer);
  }
}

std::optional<std::string> ConsolePrompter::ask(const std::string& prompt) {
  out_ << prompt << std::flush;
  std::string reply;
  if (!std::getline(in_, reply)) {
    out_ << '\n' << std::flush;
    return std::nullopt;
  }
  return reply;
}

std::optional<FileChoice> ConsolePrompter::chooseFile(const FileRequest& request) {
  std::lock_guard lock(mutex_);
  if (!interactive_) return std::nullopt;
  std::string title = withUnixLineBreaks(request.title);
  while (!title.empty() && title.back() == '\n') title.pop_back();
  if (title.empty()) title = request.save ? "Save as" : "Open";
  for (;;) {
    std::optional<std::string> reply = ask(title + " (empty to cancel): ");
    if (!reply) return std::nullopt;
    std::string path = replyPath(*reply);
    if (path.empty()) return std::nullopt;
    if (!request.defaultExtension.empty() && std::filesystem::path(path).extension().empty())
      path += "." + request.defaultExtension;
    if (std::string why = refusal(request, path); !why.empty()) {
      out_ << why << '\n';
      continue;
    }
    if (request.save && request.confirmOverwrite && exists(path)) {
      std::optional<std::string> answer = ask(path + " already exists. Replace it? [y/N] ");
      if (!answer) return std::nullopt;
      if (lowerTrimmed(*answer) != "y" && lowerTrimmed(*answer) != "yes") continue;
    }
    return FileChoice{{absolutePath(path)}, request.filterIndex, request.readOnly};
  }
}

std::optional<std::string> ConsolePrompter::chooseDirectory(const DirectoryRequest& request) {
  // The starting directory is not offered: a typed path is read from the current one, as a
  // shell reads it.
  std::lock_guard lock(mutex_);
  if (!interactive_) return std::nullopt;
  std::string prompt = withUnixLineBreaks(request.prompt);
  while (!prompt.empty() && prompt.back() == '\n') prompt.pop_back();
  if (prompt.empty()) prompt = "Directory";
  for (;;) {
    out_ << prompt << " (empty to cancel): " << std::flush;
    std::string reply;
    if (!std::getline(in_, reply)) {
      out_ << '\n' << std::flush;
      return std::nullopt;
    }
    std::string path = replyPath(reply);
    if (path.empty()) return std::nullopt;
    if (isDirectory(path)) {
      std::error_code error;
      std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
      if (error) absolute = path;
      // A chosen directory is named without a trailing '/', as the platform's chooser gives it.
      while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
      return absolute;
    }
    out_ << "No such directory: " << path << '\n';
  }
}

}  // namespace ui
