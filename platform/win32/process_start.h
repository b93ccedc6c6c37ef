// Starting a process from a Windows-style command line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Splits arguments as the Windows C runtime does: blanks separate; double quotes group
// (a doubled quote inside quotes is a literal one); 2n backslashes before a quote give n
// and the quote groups, 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// The program and arguments that a command line names, as process creation with no
// application name reads it: a quoted first token is the program; an unquoted one is
// tried at every blank in turn ("/a/Mail Dir/p NO" tries "/a/Mail", then "/a/Mail Dir/p"),
// and the first that names an executable file wins. A name without a slash is looked
// up in the directory of the running program, the current directory and then PATH.
struct ParsedCommand {
  std::string program;             // the file to run ("" when none was found)
  std::vector<std::string> argv;   // argv[0] as written on the command line
};
ParsedCommand parseCommand(std::string_view commandLine);

// The executable file a program name names: a name with a slash as it is, one without
// looked up in the running program's directory, the current directory and PATH.
std::optional<std::filesystem::path> findExecutable(const std::string& name);

// Starts program with argv (argv[0] included) as createProcess starts a command line's
// program, in directory when one is given, its standard output going to outputFd when one
// is given. The child's pid, or the errno of the failure (a missing or non-executable file,
// a missing directory). Not waited for.
struct SpawnResult {
  pid_t pid = 0;
  int error = 0;
};
SpawnResult spawnProcess(const std::string& program, const std::vector<std::string>& argv,
                         const std::string& directory = {}, int outputFd = -1);

// CreateProcess: starts the command line's program in a new session, with this process's
// environment and current directory, standard input from /dev/null and no descriptors
// above 2 inherited. Not waited for. The child's pid, or nullopt when it cannot start.
std::optional<pid_t> createProcess(std::string_view commandLine);

}  // namespace win32
