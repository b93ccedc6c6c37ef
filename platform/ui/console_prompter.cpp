/*
 * Puts dialogs to the user as lines of text and turns typed lines into answers. Where a reply has
 * to fit a choice or a path, the prompt is repeated until it does, is empty or the input ends.
 * Without interactive input the dialog methods return the dismissing or cancelled result at once.
 * The free functions hold the rules for keys, captions and paths, and the public methods run the
 * loops around them. Those methods share two streams and one mutex, held for the whole exchange,
 * so a second thread's dialog waits until the first is answered.
 */
#include "platform/ui/console_prompter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace ui {
namespace {

// These words serve twice: parseReply accepts them in full, and answerKey takes its default key
// from their first letter.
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
      // Cancel takes 'n' only while no No button competes for it: OKCancel is asked as y/n, but
      // YesNoCancel as y/n/c.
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
    // The capital marks what an empty reply gives: OKCancel shows "[y/N] ", YesNoCancel "[y/n/C] "
    // and AbortRetryIgnore "[A/r/i] ".
    keys += answer == fallback ? static_cast<char>(std::toupper(key)) : key;
  }
  return "[" + keys + "] ";
}

std::string lowerTrimmed(const std::string& reply) {
  size_t first = reply.find_first_not_of(" \t\r");
  // A reply of blanks alone becomes empty, which the callers take as the dismissing answer. It
  // also keeps npos out of the length computed below.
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
    // Words and keys are matched within the offered set only, so "retry" or "r" means nothing to a
    // YesNo box. Zero can stand for no match because the answers are numbered from 1.
    if (word == answerWord(answer) || (word.size() == 1 && word[0] == answerKey(buttons, answer))) {
      return answer;
    }
  }
  return 0;
}

// A dialog button's caption as typed: without the "&" marks ("&&" stands for one "&").
std::string buttonWord(const std::string& caption) {
  std::string word;
  for (size_t i = 0; i < caption.size(); ++i) {
    // The mark is skipped and the character after it is copied whatever it is, which covers both
    // cases: "&Yes" gives "yes" and "Save && E&xit" gives "save & exit". A '&' at the very end is
    // dropped.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i])));
  }
  return word;
}

// The key of each button: the letter after its "&", else its first letter; a key that an
// earlier button has already taken leaves the later one to be typed as a word (0).
std::vector<char> buttonKeys(const std::vector<DialogButton>& buttons) {
  std::vector<char> keys;
  for (const DialogButton& button : buttons) {
    size_t mark = button.caption.find('&');
    // Doubled marks are passed over in pairs, since they are a literal '&' and name no key: in "A
    // && &B" the search goes on behind the pair and finds the mark before B.
    while (mark != std::string::npos && mark + 1 < button.caption.size() && button.caption[mark + 1] == '&')
      mark = button.caption.find('&', mark + 2);
    std::string word = buttonWord(button.caption);
    char key = 0;
    if (mark != std::string::npos && mark + 1 < button.caption.size()) key = button.caption[mark + 1];
    else if (!word.empty()) key = word[0];
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    // The zero of an empty caption fails the alphanumeric test as well. Buttons "&No" and "No to
    // all" get 'n' and 0, because the earlier one keeps the letter.
    if (!std::isalnum(static_cast<unsigned char>(key)) || std::find(keys.begin(), keys.end(), key) != keys.end())
      key = 0;
    // One entry is pushed per button, even when it is 0, because messageDialog uses the same index
    // for keys and buttons.
    keys.push_back(key);
  }
  return keys;
}

// The reply as a path: surrounding blanks dropped, a leading "~/" (or "~") made the home
// directory, as a shell would.
std::string replyPath(const std::string& reply) {
  size_t first = reply.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  std::string path = reply.substr(first, reply.find_last_not_of(" \t\r") - first + 1);
  const char* home = std::getenv("HOME");
  // With HOME set to "/home/u", "~/docs" becomes "/home/u/docs". A form such as "~name" is left as
  // typed, and so is "~" itself when HOME is unset or empty.
  if (home && *home && (path == "~" || path.starts_with("~/"))) path = home + path.substr(1);
  return path;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a directory counts as one. A path that cannot be
  // examined counts as no directory.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  // The normalising works on the text alone: from "/tmp", "a/../b.txt" gives "/tmp/b.txt" without
  // looking at the disk, so the file need not exist yet, as when saving. The error is read only
  // after the call has set it.
  std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
  return error ? path : absolute;
}

// Why a typed file name does not meet the request, or empty when it does.
std::string refusal(const FileRequest& request, const std::string& path) {
  // The checks run from the broadest to the narrowest, so for "docs/a.txt" a missing "docs" is
  // reported before the missing file. A bare name has an empty parent, meaning the current
  // directory, and skips the folder check.
  if (isDirectory(path)) return "That is a directory: " + path;
  std::string folder = std::filesystem::path(path).parent_path().string();
  if ((request.pathMustExist || request.fileMustExist) && !folder.empty() && !isDirectory(folder))
    return "No such directory: " + folder;
  if (request.fileMustExist && !exists(path)) return "No such file: " + path;
  return {};
}

}  // namespace

// The terminal test is made once, at construction, and the result holds for the life of the
// object.
ConsolePrompter::ConsolePrompter() : ConsolePrompter(std::cin, std::cerr, ::isatty(STDIN_FILENO) == 1) {}

// The streams are kept by reference, so they must outlive the prompter.
ConsolePrompter::ConsolePrompter(std::istream& in, std::ostream& out, bool interactive)
    : in_(in), out_(out), interactive_(interactive) {}

DialogResult ConsolePrompter::messageBox(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  showCaption(request.caption);
  std::string text = withUnixLineBreaks(request.text);
  // A box with one button has nothing to ask: its text is printed and negativeAnswer returns that
  // sole button. A YesNo box without a terminal is printed the same way and answers IDNO.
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
    // A stream that has reached its end keeps failing, so the loop has to be left here or it would
    // never stop. The newline closes the unanswered prompt line.
    if (!std::getline(in_, reply)) {
      out_ << '\n' << std::flush;
      return negativeAnswer(request.buttons);
    }
    // An unrecognised reply falls through and repeats the question, but not the text.
    if (int32_t answer = parseReply(request.buttons, reply)) return static_cast<DialogResult>(answer);
  }
}

int32_t ConsolePrompter::messageDialog(const MessageDialogRequest& request) {
  std::lock_guard lock(mutex_);
  showCaption(request.caption);
  std::string text = withUnixLineBreaks(request.text);
  // The result here is dismissAnswer even when there is a single button with a different answer of
  // its own.
  if (!interactive_ || request.buttons.size() < 2) {
    out_ << text << '\n' << std::flush;
    return request.dismissAnswer;
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::vector<char> keys = buttonKeys(request.buttons);
  std::string question;
  for (size_t i = 0; i < keys.size(); ++i) {
    // A button without a key is missing from the hint but can still be typed as a word. With
    // "&Yes", "&No" and "No to all", where No dismisses, the hint reads "[y/N] ".
    if (!keys[i]) continue;
    if (!question.empty()) question += '/';
    bool dismisses = request.buttons[i].answer == request.dismissAnswer;
    question += dismisses ? static_cast<char>(std::toupper(static_cast<unsigned char>(keys[i]))) : keys[i];
  }
  out_ << text << ' ';
  for (;;) {
    std::optional<std::string> reply = ask("[" + question + "] ");
    if (!reply) return request.dismissAnswer;
    std::string word = lowerTrimmed(*reply);
    if (word.empty()) return request.dismissAnswer;
    for (size_t i = 0; i < keys.size(); ++i) {
      // Both sides are lower case and without '&' marks by now. If two captions read the same, the
      // earlier button wins.
      if (word == buttonWord(request.buttons[i].caption) || (word.size() == 1 && word[0] == keys[i]))
        return request.buttons[i].answer;
    }
  }
}

std::optional<std::string> ConsolePrompter::askText(const TextRequest& request) {
  std::lock_guard lock(mutex_);
  if (!interactive_) return std::nullopt;
  showCaption(request.caption);
  std::string prompt = withUnixLineBreaks(request.prompt);
  while (!prompt.empty() && prompt.back() == '\n') prompt.pop_back();
  if (!request.initial.empty()) prompt += " [" + request.initial + "]";
  std::optional<std::string> reply = ask(prompt + ": ");
  if (!reply) return std::nullopt;
  // Input with "\r\n" line ends leaves a '\r' after getline. Only that is removed: other blanks
  // belong to the text, so this reply is not trimmed as the others are.
  if (!reply->empty() && reply->back() == '\r') reply->pop_back();
  return reply->empty() ? request.initial : *reply;
}

void ConsolePrompter::showCaption(const std::string& caption) {
  if (!caption.empty()) out_ << withUnixLineBreaks(caption) << '\n';
}

// Takes no lock itself: the callers already hold mutex_, which is not recursive, so locking here
// again would deadlock.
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
    // The extension is added before the checks so that they, and the overwrite question, see the
    // name that will be returned: "report" with "txt" is tested as "report.txt", while "report.md"
    // stays as it is.
    if (!request.defaultExtension.empty() && std::filesystem::path(path).extension().empty())
      path += "." + request.defaultExtension;
    if (std::string why = refusal(request, path); !why.empty()) {
      out_ << why << '\n';
      continue;
    }
    if (request.save && request.confirmOverwrite && exists(path)) {
      std::optional<std::string> answer = ask(path + " already exists. Replace it? [y/N] ");
      if (!answer) return std::nullopt;
      // Any other reply, an empty one included, keeps the existing file and asks for a name again;
      // only the input's end cancels here.
      if (lowerTrimmed(*answer) != "y" && lowerTrimmed(*answer) != "yes") continue;
    }
    // The filter and read-only state are handed back as requested, since no question here lets the
    // user change them.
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
      // Normalising keeps a final slash, so "docs/" typed in "/home/u" gives "/home/u/docs/" and
      // needs the trimming below. The size test there leaves the root "/" whole.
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
