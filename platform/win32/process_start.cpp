/*
 * Turns a command line into a running child process. createProcess hands the line to parseCommand,
 * which picks the program with findExecutable and divides what follows with splitCommandLine;
 * spawnProcess then starts it in a session of its own. No shell takes part, so quotes and
 * backslashes mean what these parsers make of them. An empty program in the parsed command is the
 * sign that nothing was found, and must be checked before spawning.
 */
#include "platform/win32/process_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace win32 {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isExecutableFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> findExecutable(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (isExecutableFile(name)) return std::filesystem::path(name);
    return std::nullopt;
  }
  std::vector<std::filesystem::path> dirs;
  std::error_code ec;
  // The search goes through the directory of the running executable, then the current directory,
  // then PATH in order, and the first hit wins. A name with a slash skips all this.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) dirs.push_back(self.parent_path());
  dirs.push_back(std::filesystem::current_path(ec));
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (true) {
      size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      if (!dir.empty()) dirs.emplace_back(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const auto& dir : dirs) {
    std::filesystem::path candidate = dir / name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t p = 0;
  while (true) {
    while (p < line.size() && isBlank(line[p])) ++p;
    if (p >= line.size()) return args;
    std::string arg;
    bool inQuotes = false;
    while (p < line.size()) {
      // Backslashes are special only before a quote. Two and a quote give one backslash and switch
      // quoting; three and a quote give one backslash and a literal quote; elsewhere, as in
      // C:\dir, they stay as they are.
      size_t slashes = 0;
      while (p < line.size() && line[p] == '\\') ++p, ++slashes;
      bool copy = true;
      if (p < line.size() && line[p] == '"') {
        if (slashes % 2 == 0) {
          // Inside quotes a doubled quote stands for one literal quote, and quoting goes on.
          if (inQuotes && p + 1 < line.size() && line[p + 1] == '"') {
            ++p;
          } else {
            copy = false;
            inQuotes = !inQuotes;
          }
        }
        slashes /= 2;
      }
      arg.append(slashes, '\\');
      if (p >= line.size() || (!inQuotes && isBlank(line[p]))) break;
      if (copy) arg += line[p];
      ++p;
    }
    args.push_back(std::move(arg));
  }
}

ParsedCommand parseCommand(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  line.remove_prefix(start);
  ParsedCommand command;
  std::string_view rest;
  if (!line.empty() && line[0] == '"') {
    size_t close = line.find('"', 1);
    std::string name(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
    if (auto found = findExecutable(name)) command.program = *found;
    command.argv.push_back(name);
  } else {
    size_t end = 0;
    size_t firstEnd = std::string_view::npos;
    // Each round tries a longer prefix, so a path with blanks needs no quotes: for "my tool x" it
    // looks up "my", then "my tool", then the whole line. The shortest prefix that names an
    // executable wins, and the rest becomes arguments.
    while (end < line.size()) {
      end = line.find_first_of(" \t", end);
      if (end == std::string_view::npos) end = line.size();
      if (firstEnd == std::string_view::npos) firstEnd = end;
      std::string name(line.substr(0, end));
      if (auto found = findExecutable(name)) {
        command.program = *found;
        command.argv.push_back(name);
        rest = line.substr(end);
        break;
      }
      while (end < line.size() && isBlank(line[end])) ++end;
    }
    if (command.program.empty()) {
      // With no match, the first word still becomes argv[0] while program stays empty; a blank
      // line gives one empty string.
      command.argv.assign(1, std::string(line.substr(0, std::min(firstEnd, line.size()))));
      rest = line.substr(std::min(firstEnd, line.size()));
    }
  }
  for (std::string& arg : splitCommandLine(rest)) command.argv.push_back(std::move(arg));
  return command;
}

SpawnResult spawnProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory, int outputFd) {
  // posix_spawn wants pointers to writable characters; the copies supply them and must live until
  // the call returns.
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The new session stands for the new console the program would get on Windows.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // File actions run in the order added: outputFd has to be copied to 1 before the descriptors
  // from 3 up are closed.
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  SpawnResult result;
  result.error = ::posix_spawn(&result.pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn leaves the pid unspecified when it fails, so it is set to a known value.
  if (result.error != 0) result.pid = 0;
  return result;
}

std::optional<pid_t> createProcess(std::string_view commandLine) {
  ParsedCommand command = parseCommand(commandLine);
  if (command.program.empty()) return std::nullopt;
  SpawnResult started = spawnProcess(command.program, command.argv);
  if (started.error != 0) return std::nullopt;
  return started.pid;
}

}  // namespace win32
