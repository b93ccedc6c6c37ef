// The built scriptel program run as a user runs it: arguments, standard input, a working
// directory and settings, or a terminal; its output read while it runs, signals sent to it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scriptel::testing {

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output (with a terminal: everything the terminal showed)
  std::string err;
};

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> args{};  // after the program's name
    std::string program{};            // what to start; empty: the scriptel program
    std::string dir{};                // working directory; empty: the test's own
    std::vector<std::pair<std::string, std::string>> env{};  // settings added or replaced
    bool terminal = false;  // standard input, output and error on one pseudo-terminal
  };

  explicit ChildProcess(const Options& options);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kills a process still running

  void write(std::string_view text);
  void closeInput();
  // True once text has appeared on standard output (the terminal); false after limit.
  bool waitForOutput(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(20));
  void signal(int signo);
  // Closes the input, reads everything and waits for the end.
  ProcessResult wait();

 private:
  void readAvailable(int timeoutMs);

  bool terminal_ = false;
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, error_ = -1;
  ProcessResult result_;
};

// A private folder of small scripts for one test, with its own temporary directory (the
// TMPDIR of the runs it starts); removed with everything in it.
class ScriptFolder {
 public:
  ScriptFolder();
  ScriptFolder(const ScriptFolder&) = delete;
  ScriptFolder& operator=(const ScriptFolder&) = delete;
  ~ScriptFolder();

  const std::string& path() const noexcept { return path_; }
  std::string tmp() const { return path_ + "/tmp"; }
  // Writes the file (bytes as they are) and returns its full name.
  std::string write(const std::string& name, std::string_view text) const;
  std::string read(const std::string& name) const;
  // Runs from this folder with its temporary directory, and the settings given.
  ChildProcess::Options options(std::vector<std::string> args, bool terminal = false,
                                std::vector<std::pair<std::string, std::string>> env = {}) const;

 private:
  std::string path_;
};

// Runs the program to its end with the given standard input.
ProcessResult runScriptel(const ChildProcess::Options& options, std::string_view input = {});

// The program under test, as the build placed it.
const char* scriptelPath();

}  // namespace scriptel::testing
