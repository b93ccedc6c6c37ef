/*
 * Decides what opening a file name means and carries it out, or names the program that would do
 * it. shellExecute sorts a request in a fixed order: verb, working directory, address, existence,
 * folder, program, document. Programs are started directly and the rest goes to xdg-open.
 * findAssociatedProgram shares the path lookup and the program test, but starts nothing except
 * xdg-mime queries, whose answer it follows through a desktop entry to an executable. Failures
 * come back as result codes.
 */
#include "platform/win32/shell_execute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/win32/process_start.h"
#include "platform/win32/process_wait.h"

namespace win32 {
namespace {

namespace fs = std::filesystem;

// How long the opener is given to report a failure; one still busy after it is taken to
// have found its program.
constexpr std::chrono::milliseconds kOpenerGrace{1500};
// Given to each of the two xdg-mime queries in turn, so one lookup may spend it twice.
constexpr std::chrono::milliseconds kQueryTimeout{5000};

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// "https://host", "mailto:a@b": a scheme of two or more characters, so that "C:\x" is none.
bool isAddress(std::string_view file) {
  size_t colon = file.find(':');
  if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(file[0]))) return false;
  for (char c : file.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

bool isDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// A relative name is found in the working directory the action runs in; a bare program
// name that is not there is looked up as process creation looks it up.
fs::path resolve(const std::string& file, const std::string& directory) {
  fs::path path(file);
  if (path.is_absolute()) return path;
  fs::path here = directory.empty() ? fs::path(".") : fs::path(directory);
  std::error_code ec;
  // A name with a slash is never searched for as a program: "tools/run" that does not exist still
  // comes back as a path below the working directory, and the caller reports it missing.
  if (fs::exists(here / path, ec) || file.find('/') != std::string::npos) return fs::absolute(here / path, ec);
  if (std::optional<fs::path> program = findExecutable(file)) return *program;
  // Nothing was found, yet a path is returned so that missing() can look at its parent folder and
  // choose the code.
  return fs::absolute(here / path, ec);
}

// A missing file, told apart from a missing folder as the platform tells them apart.
int32_t missing(const fs::path& path) { return isDirectory(path.parent_path()) ? SE_ERR_FNF : SE_ERR_PNF; }

// Turns the errno of a failed start into a shell result; ENOEXEC is dealt with in runProgram
// before this is asked.
int32_t startFailure(int error) {
  switch (error) {
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: return SE_ERR_PNF;
    case ENOMEM:
    case EAGAIN: return SE_ERR_OOM;
    default: return SE_ERR_ACCESSDENIED;
  }
}

int32_t openWithDesktop(const std::string& target, const std::string& directory) {
  std::optional<fs::path> opener = findExecutable("xdg-open");
  if (!opener) return SE_ERR_NOASSOC;
  SpawnResult started = spawnProcess(opener->string(), {"xdg-open", target}, directory);
  if (started.error != 0) return SE_ERR_NOASSOC;
  std::optional<int> status = waitForChild(started.pid, kOpenerGrace);
  // No status means the opener was still running when the grace period ended.
  if (!status || *status == 0) return kShellSucceeded;
  return *status == 2 ? SE_ERR_FNF : SE_ERR_NOASSOC;  // 2: the file is missing; else no program for it
}

int32_t runProgram(const fs::path& program, const std::string& parameters, const std::string& directory) {
  // By convention the first argument is the program itself; the split parameters follow it.
  std::vector<std::string> argv{program.string()};
  for (std::string& arg : splitCommandLine(parameters)) argv.push_back(std::move(arg));
  SpawnResult started = spawnProcess(program.string(), argv, directory);
  // Executable by its mode but no program (a document marked executable): opened instead.
  if (started.error == ENOEXEC) return openWithDesktop(program.string(), directory);
  if (started.error != 0) return startFailure(started.error);
  // The program is not waited for here, so success means that it started, whatever its exit status
  // turns out to be.
  reapWhenDone(started.pid);
  return kShellSucceeded;
}

bool isProgram(const fs::path& path) {
  struct stat st {};
  // The regular-file test matters because folders usually carry execute permission too. stat
  // follows links, so a link to a program counts as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program a desktop entry starts: the first word of its Exec line, found on PATH.
std::optional<fs::path> programOfDesktopEntry(const std::string& entry) {
  // Searched in order, so an entry in the user's own data folder wins over one of the same name in
  // the system folders.
  std::vector<fs::path> roots;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && *dataHome) roots.emplace_back(dataHome);
  else if (home && *home) roots.push_back(fs::path(home) / ".local/share");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    // An empty element, as in "/a::/b", is passed over; it would otherwise become a relative
    // "applications" path.
    if (colon != 0) roots.emplace_back(dirs.substr(0, colon));
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  for (const fs::path& root : roots) {
    std::ifstream in(root / "applications" / entry);
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
      // Other groups, such as a desktop action's, may have Exec lines of their own, so only those
      // under this header count.
      if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
      if (!inEntry || !line.starts_with("Exec=")) continue;
      std::string_view exec = std::string_view(line).substr(5);
      std::string word;
      if (!exec.empty() && exec[0] == '"') {
        for (size_t i = 1; i < exec.size() && exec[i] != '"'; ++i) {
          // Inside quotes a backslash makes the next character literal, so an escaped quote does
          // not end the word.
          if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
          word += exec[i];
        }
      } else {
        word = std::string(exec.substr(0, exec.find(' ')));
      }
      // The first Exec line found settles the matter: if its program is not on PATH, later folders
      // are not tried.
      return findExecutable(word);
    }
  }
  return std::nullopt;
}

}  // namespace

int32_t shellExecute(const ShellRequest& request) {
  std::string verb = request.verb.empty() ? "open" : lower(request.verb);
  bool explore = verb == "explore";
  if (verb != "open" && !explore) return SE_ERR_NOASSOC;
  if (request.file.empty()) return SE_ERR_FNF;
  if (!request.directory.empty() && !isDirectory(request.directory)) return SE_ERR_PNF;
  if (isAddress(request.file)) return explore ? SE_ERR_NOASSOC : openWithDesktop(request.file, request.directory);
  fs::path path = resolve(request.file, request.directory);
  std::error_code ec;
  if (!fs::exists(path, ec)) return missing(path);
  // Folders serve both verbs; past this point only "open" is left.
  if (isDirectory(path)) return openWithDesktop(path.string(), request.directory);
  if (explore) return SE_ERR_NOASSOC;
  if (isProgram(path)) return runProgram(path, request.parameters, request.directory);
  return openWithDesktop(path.string(), request.directory);
}

Association findAssociatedProgram(std::string_view file, std::string_view directory) {
  if (file.empty()) return {SE_ERR_FNF, {}};
  if (!directory.empty() && !isDirectory(std::string(directory))) return {SE_ERR_PNF, {}};
  fs::path path = resolve(std::string(file), std::string(directory));
  std::error_code ec;
  if (!fs::exists(path, ec)) return {missing(path), {}};
  if (isProgram(path)) return {kShellSucceeded, path.string()};
  // Two steps: the file's path gives its type, then the type gives the name of a desktop entry.
  // Both answers are trimmed, since a trailing line break would spoil the next lookup.
  std::optional<std::string> type = outputOf("xdg-mime", {"query", "filetype", path.string()}, kQueryTimeout);
  if (!type || trimmed(*type).empty()) return {SE_ERR_NOASSOC, {}};
  std::optional<std::string> entry = outputOf("xdg-mime", {"query", "default", trimmed(*type)}, kQueryTimeout);
  if (!entry || trimmed(*entry).empty()) return {SE_ERR_NOASSOC, {}};
  std::optional<fs::path> program = programOfDesktopEntry(trimmed(*entry));
  if (!program) return {SE_ERR_NOASSOC, {}};
  return {kShellSucceeded, program->string()};
}

}  // namespace win32
